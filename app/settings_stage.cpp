#include <optional>

#include "app/run_failure.h"
#include "app/stages.h"
#include "base/paths.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "platform/system.h"
#include "settings/default_file.h"
#include "settings/encoding.h"

WideText SettingsPath() { return paths::ChangeExtension(platform::ProgramPath(), L".ini"); }

namespace {

// The default file's text, once written; nothing when a settings file appeared since the run
// looked: that one is the user's, and is loaded as if it had been there from the start.
std::optional<WideText> WriteDefaultFile() {
    const std::string bytes = settings::JoinLines(settings::DefaultLines());
    WideText text(bytes.begin(), bytes.end());  // ASCII: a code unit per byte
    switch (platform::WriteNewFile(SettingsPath(), bytes)) {
        case platform::WriteResult::Written:
            return text;
        case platform::WriteResult::AlreadyExists:
            return std::nullopt;
        case platform::WriteResult::CannotCreate:
            throw RunFailure(WithValue(messages::kCannotCreate, SettingsPath()));
        case platform::WriteResult::ShortWrite:
            break;
    }
    throw RunFailure(messages::kShortWrite);
}

WideText LoadedText() {
    auto content = platform::ReadSharedFile(SettingsPath());
    if (!content) throw RunFailure(WithValue(messages::kCannotOpen, SettingsPath()));
    return settings::DecodeText(std::move(*content), platform::WideFromAnsi);
}

}  // namespace

SettingsText SettingsStage() {
    if (!platform::FileExists(SettingsPath())) {
        if (auto text = WriteDefaultFile()) return {std::move(*text), true};
    }
    return {LoadedText(), false};
}
