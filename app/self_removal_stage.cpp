#include "app/Unit1.h"
#include "app/stages.h"
#include "base/paths.h"
#include "cleanup/removal.h"

namespace {

// Hands both paths to the hidden command through variables of its environment. The names the
// paths' text could refer to are removed first, so that no interpreter expands them inside the
// paths; the two variables are set after that, whatever the paths hold.
void HandOver(const WideText& programPath, const WideText& settingsPath) {
    for (const WideText* path : {&programPath, &settingsPath}) {
        for (const auto& name : cleanup::VariablesNamedIn(*path)) platform::RemoveEnvironment(name);
    }
    platform::SetEnvironment(cleanup::kProgramVariable, paths::ExtendedLengthPath(programPath));
    platform::SetEnvironment(cleanup::kSettingsVariable, paths::ExtendedLengthPath(settingsPath));
}

}  // namespace

void SelfRemovalStage() {
    if (!cleanup::RemovalRequested(Settings.Lookup(L"end_del"))) return;
    // What the stage composes comes before the first deletion, so that a lack of memory stops
    // it with both files in place.
    const WideText settingsPath = SettingsPath();
    const WideText programPath = platform::ProgramPath();
    const WideText systemDirectory = platform::SystemDirectory();
    const WideText command = cleanup::RemovalCommandLine(systemDirectory);
    HandOver(programPath, settingsPath);
    platform::DeleteFileQuietly(settingsPath);
    // A running program can't delete its own file: this attempt fails while it runs, and the
    // hidden command deletes it once the program has ended.
    platform::DeleteFileQuietly(programPath);
    // Started in the system folder, so that it does not keep the program's folder in use.
    platform::StartHidden(command, systemDirectory);
}
