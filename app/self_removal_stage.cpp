#include "app/Unit1.h"
#include "app/stages.h"
#include "cleanup/removal.h"

void SelfRemovalStage() {
    if (!cleanup::RemovalRequested(Settings.Lookup("end_del"))) return;
    platform::DeleteFileQuietly(SettingsPath());
    // A running program can't delete its own file: this attempt fails while it runs, and the
    // hidden command below deletes it once the program has ended.
    const std::string programPath = platform::ProgramPath();
    platform::DeleteFileQuietly(programPath);
    for (const auto& name : cleanup::VariablesNamedIn(programPath)) {
        if (name != cleanup::kPathVariable) platform::RemoveEnvironment(name);
    }
    platform::SetEnvironment(cleanup::kPathVariable, programPath);
    platform::StartHidden(cleanup::RemovalCommandLine(platform::SystemDirectory()));
}
