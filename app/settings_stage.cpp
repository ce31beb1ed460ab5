#include <optional>

#include "app/run_failure.h"
#include "app/stages.h"
#include "base/paths.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "platform/system.h"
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

ByteText LoadedBytes() {
    auto content = platform::ReadSharedFile(SettingsPath());
    if (!content) throw RunFailure(messages::WithValue(messages::kCannotOpen, SettingsPath()));
    return std::move(*content);
}

}  // namespace

SettingsText SettingsStage() {
    if (!platform::FileExists(SettingsPath())) {
        if (auto bytes = WriteDefaultFile()) return {std::move(*bytes), true};
    }
    return {LoadedBytes(), false};
}
