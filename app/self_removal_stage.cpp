#include "app/Unit1.h"
#include "app/stages.h"
#include "base/paths.h"
#include "cleanup/removal.h"

namespace {

// Hands a path to the hidden command through a variable of its environment. Names the path's
// text could refer to are removed, so that no interpreter expands them inside it.
void HandOver(const wchar_t* variable, const WideText& path) {
    for (const auto& name : cleanup::VariablesNamedIn(path)) {
        if (name != cleanup::kProgramVariable && name != cleanup::kSettingsVariable) {
            platform::RemoveEnvironment(name);
        }
    }
    platform::SetEnvironment(variable, paths::ExtendedLengthPath(path));
}

}  // namespace

void SelfRemovalStage() {
    if (!cleanup::RemovalRequested(Settings.Lookup("end_del"))) return;
    const WideText settingsPath = SettingsPath();
    platform::DeleteFileQuietly(settingsPath);
    // A running program can't delete its own file: this attempt fails while it runs, and the
    // hidden command below deletes it once the program has ended.
    const WideText programPath = platform::ProgramPath();
    platform::DeleteFileQuietly(programPath);
    HandOver(cleanup::kProgramVariable, programPath);
    HandOver(cleanup::kSettingsVariable, settingsPath);
    platform::StartHidden(cleanup::RemovalCommandLine(platform::SystemDirectory()));
}
