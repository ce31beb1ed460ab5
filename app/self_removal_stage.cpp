#include <vector>

#include "app/patience.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "base/paths.h"
#include "cleanup/removal.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "platform/system.h"

namespace {

// How long the program waits for another program that holds its file for a moment.
constexpr unsigned kRenamePatienceMs = 3000;

// The program's folder as the hidden command's current folder: as it is, or else its short
// form; empty when neither fits.
WideText CommandFolder(const WideText& folder, const WideText& shortFolder,
                       const WideText& fileName) {
    if (cleanup::FitsAsCommandFolder(folder, fileName)) return folder;
    return cleanup::FitsAsCommandFolder(shortFolder, fileName) ? shortFolder : WideText();
}

// A name the program's file may take, with what the command that deletes it needs.
struct RemovalName {
    WideText fileName;
    WideText renamedFile;    // the renamed program, in the form the file calls take
    WideText commandFolder;  // the command's current folder
    WideText shownPath;      // the renamed program as the user would look for it
};

// Every name to try, in order, each with a folder the command can be started in.
std::vector<RemovalName> RemovalNames(const WideText& folder) {
    std::vector<RemovalName> names;
    const WideText shortFolder = platform::ShortPath(folder);
    for (unsigned attempt = 0; attempt < cleanup::kRemovalNameTries; ++attempt) {
        WideText fileName = cleanup::RemovalFileName(platform::ProcessId(), attempt);
        WideText commandFolder = CommandFolder(folder, shortFolder, fileName);
        if (commandFolder.empty()) break;  // a later name is no shorter
        WideText renamedFile = paths::ExtendedLengthPath(folder + fileName);
        WideText shownPath = folder + fileName;
        names.push_back({std::move(fileName), std::move(renamedFile), std::move(commandFolder),
                         std::move(shownPath)});
    }
    return names;
}

}  // namespace

void SelfRemovalStage(const settings::Settings& settings, const WideText& installDir) {
    if (!cleanup::RemovalGoesAhead(settings.Lookup(L"end_del"), installDir)) return;
    // Everything is composed before the first change on disk, so that a lack of memory stops
    // the stage with both files in place.
    const WideText programPath = platform::ProgramPath();
    const WideText folder = paths::DirectoryPart(programPath);
    const std::vector<RemovalName> names = RemovalNames(folder);
    const WideText systemFolder = platform::SystemDirectory();
    // Where the command could not delete the program, both files stay.
    if (names.empty() || !cleanup::IsPlainSystemFolder(systemFolder)) return;
    const WideText interpreter = systemFolder + L"\\cmd.exe";
    std::vector<WideText> commands;
    std::vector<WideText> notRestored;
    for (const RemovalName& name : names) {
        commands.push_back(cleanup::RemovalCommandLine(systemFolder, name.fileName));
        notRestored.push_back(messages::WithValue(messages::kProgramNotRestored, name.shownPath));
    }
    const WideText programFile = paths::ExtendedLengthPath(programPath);
    const WideText settingsFile = paths::ExtendedLengthPath(SettingsPath());

    // The program's file is renamed first (a running program's file may be, and no start can
    // find it by its old name then), to the first name not taken by a file left from before.
    std::size_t chosen = 0;
    for (;; ++chosen) {
        if (chosen == names.size()) return;
        const auto renamed =
            RenamePatiently(programFile, names[chosen].renamedFile, kRenamePatienceMs);
        if (renamed == RenameResult::Renamed) break;
        if (renamed == RenameResult::Failed) return;
    }
    const RemovalName& name = names[chosen];
    // The command that deletes it then runs, waiting for this program's end; only then is the
    // settings file deleted. Whatever fails, the command is ended and the program gets its name
    // back, with the same patience: a scanner often opens a file just renamed.
    platform::SuspendedProcess removal(interpreter, commands[chosen], name.commandFolder);
    if (removal.Started() && removal.Resume() && platform::DeleteOwnFile(settingsFile)) {
        removal.HandOver();
        return;
    }
    if (RenamePatiently(name.renamedFile, programFile, kRenamePatienceMs) !=
        RenameResult::Renamed) {
        throw RunFailure(notRestored[chosen]);
    }
}
