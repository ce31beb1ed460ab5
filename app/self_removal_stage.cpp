#include "app/stages.h"
#include "base/paths.h"
#include "cleanup/removal.h"
#include "platform/system.h"

namespace {

// How long the program waits for another program that holds its file for a moment.
constexpr unsigned kRenamePatienceMs = 3000;

// The program's folder as the hidden command's current folder: as it is, or else its short
// form; empty when neither fits.
WideText CommandFolder(const WideText& folder, const WideText& fileName) {
    if (cleanup::FitsAsCommandFolder(folder, fileName)) return folder;
    const WideText shortFolder = platform::ShortPath(folder);
    return cleanup::FitsAsCommandFolder(shortFolder, fileName) ? shortFolder : WideText();
}

}  // namespace

void SelfRemovalStage(const settings::Settings& settings) {
    if (!cleanup::RemovalRequested(settings.Lookup(L"end_del"))) return;
    // Everything is composed before the first change on disk, so that a lack of memory stops
    // the stage with both files in place.
    const WideText programPath = platform::ProgramPath();
    const WideText folder = paths::DirectoryPart(programPath);
    const WideText fileName = cleanup::RemovalFileName(platform::ProcessId());
    const WideText commandFolder = CommandFolder(folder, fileName);
    const WideText systemFolder = platform::SystemDirectory();
    // Where the command could not delete the program, both files stay.
    if (commandFolder.empty() || !cleanup::IsPlainSystemFolder(systemFolder)) return;
    const WideText interpreter = systemFolder + L"\\cmd.exe";
    WideText command = cleanup::RemovalCommandLine(systemFolder, fileName);
    const WideText programFile = paths::ExtendedLengthPath(programPath);
    const WideText renamedFile = paths::ExtendedLengthPath(folder + fileName);
    const WideText settingsFile = paths::ExtendedLengthPath(SettingsPath());

    // The program's removal is arranged first: its file renamed (a running program's file
    // may be, and no start can find it by its old name then) and the command that deletes it
    // started, held until the settings file is gone. Whatever fails, both files stay.
    if (!platform::RenameFile(programFile, renamedFile, kRenamePatienceMs)) return;
    platform::SuspendedProcess removal(interpreter, command, commandFolder);
    if (!removal.Started() || !platform::DeleteOwnFile(settingsFile)) {
        platform::RenameFile(renamedFile, programFile);
        return;  // the command, never run, ends with `removal`
    }
    removal.Resume();
}
