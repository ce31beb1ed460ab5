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
    Settings.Assign(settings::JoinLines(settings::DefaultLines()));
    switch (platform::WriteNewFile(SettingsPath(), Settings.Text())) {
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

// The file as ANSI text, whichever of Notepad's encodings it was saved in.
std::string AnsiText(std::string bytes) {
    const auto detected = settings::DetectEncoding(bytes);
    switch (detected.encoding) {
        case settings::TextEncoding::Utf8:
            return platform::AnsiFromUtf8(detected.payload);
        case settings::TextEncoding::Utf16Le:
            return platform::AnsiFromUtf16Le(detected.payload);
        default:
            return bytes;  // moved: a large file is not held twice
    }
}

void Load() {
    auto content = platform::ReadSharedFile(SettingsPath());
    if (!content) throw RunFailure(WithValue(messages::kCannotOpen, SettingsPath()));
    Settings.Assign(AnsiText(std::move(*content)));
}

}  // namespace

bool SettingsStage() {
    if (!platform::FileExists(SettingsPath()) && WriteDefaultFile()) return true;
    Load();
    return false;
}
