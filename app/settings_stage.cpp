#include "app/Unit1.h"
#include "app/messages.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "base/paths.h"
#include "platform/system.h"
#include "settings/default_file.h"
#include "settings/encoding.h"

WideText SettingsPath() { return paths::ChangeExtension(platform::ProgramPath(), L".ini"); }

namespace {

// False when a settings file appeared since the run looked: that one is the user's, and is
// loaded as if it had been there from the start.
bool WriteDefaultFile() {
    const std::string bytes = settings::JoinLines(settings::DefaultLines());
    Settings.Assign(WideText(bytes.begin(), bytes.end()));  // ASCII: a code unit per byte
    switch (platform::WriteNewFile(SettingsPath(), bytes)) {
        case platform::WriteResult::Written:
            return true;
        case platform::WriteResult::AlreadyExists:
            return false;
        case platform::WriteResult::CannotCreate:
            throw RunFailure(WithValue(messages::kCannotCreate, SettingsPath()));
        case platform::WriteResult::ShortWrite:
            break;
    }
    throw RunFailure(messages::kShortWrite);
}

void Load() {
    auto content = platform::ReadSharedFile(SettingsPath());
    if (!content) throw RunFailure(WithValue(messages::kCannotOpen, SettingsPath()));
    Settings.Assign(settings::DecodeText(std::move(*content), platform::WideFromAnsi));
}

}  // namespace

bool SettingsStage() {
    if (!platform::FileExists(SettingsPath()) && WriteDefaultFile()) return true;
    Load();
    return false;
}
