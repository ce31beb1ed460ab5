#include <optional>

#include "app/run_failure.h"
#include "app/stages.h"
#include "base/paths.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "platform/system.h"
#include "settings/archive_folder.h"
#include "settings/default_file.h"

WideText SettingsPath() { return paths::ChangeExtension(platform::ProgramPath(), L".ini"); }

namespace {

// The default file's bytes, once written; nothing when a settings file appeared since the run
// looked: that one is the user's, and is loaded as if it had been there from the start.
std::optional<ByteText> WriteDefaultFile() {
    ByteText bytes = settings::JoinLines(settings::DefaultLines());
    switch (platform::WriteNewFile(SettingsPath(), AsView(bytes))) {
        case platform::WriteResult::Written:
            return bytes;
        case platform::WriteResult::AlreadyExists:
            return std::nullopt;
        case platform::WriteResult::CannotCreate:
            throw RunFailure(messages::WithValue(messages::kCannotCreate, SettingsPath()));
        case platform::WriteResult::ShortWrite:
            break;
    }
    throw RunFailure(messages::kShortWrite);
}

// A folder's path as a file call opens the folder itself: without its final "\", but for a
// drive's root.
WideText FolderToOpen(const WideText& folder) {
    const bool root = folder.size() == 3 && folder[1] == L':';
    return !root && !folder.empty() && folder.back() == L'\\' ? folder.substr(0, folder.size() - 1)
                                                              : folder;
}

// True when the program runs from inside an archive: its folder, or one that holds it, is named
// as an archiver names the folder it puts a program in to run it, and lies right inside the
// user's temporary folder. The two are compared by their identity on the disk, else by their
// long forms, so that a temporary folder given in its 8.3 form, or a program started by
// another drive letter, still counts.
bool StartedInsideArchive(const WideText& programFolder) {
    const WideText temporary = platform::TemporaryFolder();
    if (temporary.empty()) return false;
    const auto temporaryId = platform::IdentityOfFile(FolderToOpen(temporary));
    const WideText temporaryForm = platform::InCapitals(platform::LongPath(temporary));
    for (const auto& step : paths::HoldingFolders(programFolder)) {
        if (!settings::IsArchiverFolderName(step.name)) continue;
        const auto id = platform::IdentityOfFile(FolderToOpen(step.holder));
        if (id && temporaryId
                ? *id == *temporaryId
                : platform::InCapitals(platform::LongPath(step.holder)) == temporaryForm) {
            return true;
        }
    }
    return false;
}

// Started from inside an archive, the program stops with the box that says to extract the
// archive's files first: the settings file it holds is not beside the program, and a default
// one written there would be lost with the temporary folder.
void StopInsideArchive() {
    const WideText program = platform::LongPath(platform::ProgramPath());
    const WideText folder = paths::DirectoryPart(program);
    if (!StartedInsideArchive(folder)) return;
    throw RunFailure(messages::WithValue(messages::kInsideArchive, program.substr(folder.size())));
}

ByteText LoadedBytes() {
    auto content = platform::ReadSharedFile(SettingsPath());
    if (!content) throw RunFailure(messages::WithValue(messages::kCannotOpen, SettingsPath()));
    return std::move(*content);
}

}  // namespace

SettingsText SettingsStage() {
    if (!platform::FileExists(SettingsPath())) {
        StopInsideArchive();
        if (auto bytes = WriteDefaultFile()) return {std::move(*bytes), true};
    }
    return {LoadedBytes(), false};
}
