#include <optional>
#include <vector>

#include "app/patience.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "base/paths.h"
#include "cleanup/removal.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "platform/process.h"
#include "platform/system.h"

namespace {

// How long the program waits for the command to show that it runs and waits for its end: the
// interpreter's start, on a busy machine with a scanner looking at it.
constexpr unsigned kCommandPatienceMs = 10000;

// The program's folder as the hidden command's current folder: as it is, or else its short
// form; empty when neither fits.
WideText CommandFolder(const WideText& folder, const WideText& shortFolder,
                       const WideText& fileName) {
    if (cleanup::FitsAsCommandFolder(folder, fileName)) return folder;
    return cleanup::FitsAsCommandFolder(shortFolder, fileName) ? shortFolder : WideText();
}

// A name the program's file may take, with the settings file's beside it and what the command
// that deletes them needs.
struct RemovalName {
    WideText fileName;
    WideText settingsName;
    WideText renamedFile;      // the renamed program, in the form the file calls take
    WideText renamedSettings;  // the renamed settings file, in the same form
    WideText commandFolder;    // the command's current folder
    WideText shownPath;        // the renamed program as the user would look for it
};

// Every name to try, in order, each with a folder the command can be started in.
std::vector<RemovalName> RemovalNames(const WideText& folder) {
    std::vector<RemovalName> names;
    const WideText shortFolder = platform::ShortPath(folder);
    for (unsigned attempt = 0; attempt < cleanup::kRemovalNameTries; ++attempt) {
        WideText fileName = cleanup::RemovalFileName(platform::ProcessId(), attempt);
        WideText settingsName = cleanup::RemovalSettingsName(platform::ProcessId(), attempt);
        // Both names are as long: the folder that fits one fits the other.
        WideText commandFolder = CommandFolder(folder, shortFolder, fileName);
        if (commandFolder.empty()) break;  // a later name is no shorter
        WideText renamedFile = paths::ExtendedLengthPath(folder + fileName);
        WideText renamedSettings = paths::ExtendedLengthPath(folder + settingsName);
        WideText shownPath = folder + fileName;
        names.push_back({std::move(fileName), std::move(settingsName), std::move(renamedFile),
                         std::move(renamedSettings), std::move(commandFolder),
                         std::move(shownPath)});
    }
    return names;
}

// The program's name back after a removal called off; where it can't come back, the run stops
// with the box that says where the program is.
void RestoreProgram(const WideText& programFile, const RemovalName& name,
                    const WideText& notRestored) {
    if (RenamePatiently(name.renamedFile, programFile, kFilePatienceMs) != RenameResult::Renamed) {
        throw RunFailure(notRestored);
    }
}

// The command that deletes the renamed files once this program has ended, started the best way
// the system allows, seen running and waiting for that end; nothing when it did not get there.
// It is terminated when the object ends, unless handed over.
void StartRemoval(std::optional<platform::CommandProcess>& removal, const WideText& interpreter,
                  WideText& command, const WideText& folder) {
    // Started inside a job that ends it with the program (a launcher's, which forbids leaving
    // it), the command would be ended before it deleted anything: it is not started there.
    const platform::OwnJob job = platform::JobOfThisProcess();
    const bool mayStayInJob =
        cleanup::OutlivesInsideJob(job.inJob, job.limitsKnown, job.limitFlags);
    const bool started = cleanup::StartCommand(
        platform::HandleListAvailable(), mayStayInJob, [&](const cleanup::CommandStart& way) {
            removal.emplace(interpreter, command, folder, way.breakaway, way.onlyItsHandles);
            return removal->Started();
        });
    // A command that ended at once, or was stopped before it could wait (a policy that disables
    // the interpreter, security software), did not take over.
    if (!started || !removal->Wrote(cleanup::kWaitingMark, kCommandPatienceMs)) removal.reset();
}

}  // namespace

bool TargetExists(const WideText& targetPath) {
    return platform::FileExists(platform::FullPath(platform::ExpandEnvironment(targetPath)));
}

RemovalPlan PlanRemoval(const settings::Settings& settings, const WideText& installDir,
                        const WideText& targetPath) {
    const WideText endDel = settings.Lookup(L"end_del");
    // The target is looked up only for a removal asked for.
    if (!cleanup::RemovalRequested(endDel)) return RemovalPlan::NotAsked;
    if (installDir.empty()) return RemovalPlan::NoInstallFolder;
    return cleanup::RemovalGoesAhead(endDel, installDir, TargetExists(targetPath))
               ? RemovalPlan::GoesAhead
               : RemovalPlan::NoTarget;
}

void SelfRemovalStage(const settings::Settings& settings, const WideText& installDir,
                      const WideText& targetPath) {
    if (PlanRemoval(settings, installDir, targetPath) != RemovalPlan::GoesAhead) return;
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
    std::vector<WideText> renamedFiles;
    for (const RemovalName& name : names) {
        commands.push_back(
            cleanup::RemovalCommandLine(systemFolder, name.fileName, name.settingsName));
        notRestored.push_back(messages::WithValue(messages::kProgramNotRestored, name.shownPath));
        renamedFiles.push_back(name.renamedFile);
    }
    const WideText programFile = paths::ExtendedLengthPath(programPath);
    const WideText settingsFile = paths::ExtendedLengthPath(SettingsPath());

    // The program's file is renamed first (a running program's file may be, and no start can
    // find it by its old name then), to the first name not taken by a file left from before,
    // with the settings file's name beside it free too.
    const auto renamed =
        RenameToFirstFree(programFile, renamedFiles, kFilePatienceMs, [&](std::size_t index) {
            return platform::EntryAtAsGiven(names[index].renamedSettings) == files::Entry::None;
        });
    if (!renamed) return;
    const std::size_t chosen = *renamed;
    const RemovalName& name = names[chosen];
    // Whatever fails from here on, the command is ended and the program gets its name back, with
    // the same patience (a scanner often opens a file just renamed), before anything is shown.
    try {
        // The command that deletes both runs and waits for this program's end; only then does
        // the settings file take its name for the command, which deletes it once the program's
        // file is gone. This program deletes nothing.
        std::optional<platform::CommandProcess> removal;
        StartRemoval(removal, interpreter, commands[chosen], name.commandFolder);
        if (removal && RenamePatiently(settingsFile, name.renamedSettings, kFilePatienceMs) ==
                           RenameResult::Renamed) {
            removal->HandOver();
            return;
        }
    } catch (...) {
        RestoreProgram(programFile, name, notRestored[chosen]);
        throw;
    }
    RestoreProgram(programFile, name, notRestored[chosen]);
}
