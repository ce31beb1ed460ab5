// The self-removal: deleting the program and then its settings file once the shortcut is saved.
//
// No text of the program's folder reaches the command interpreter's parser: the program renames
// its own file and its settings file, in their folder, to names of letters, digits, "-" and
// "."; the hidden command runs with that folder as its current folder (handed over by the
// process start, not in the command line) and deletes the names, relative: the program's file
// first, then, once it is gone, the settings file. The program deletes nothing itself, so a
// command stopped at any point leaves the settings wherever the program's file is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/paths.h"
#include "base/text.h"

namespace cleanup {

// Only the exact value "1" asks for the removal.
inline bool RemovalRequested(WideView endDel) { return endDel == L"1"; }

// The removal runs when it is asked for, the install folder was found and the shortcut's target
// is a file there. Without them (the game not installed yet, uninstalled with its registry key
// left, an edition whose program has another name) the shortcut saved starts nothing, and the
// program and its settings are what can make a working one once the game is there: both stay.
inline bool RemovalGoesAhead(WideView endDel, WideView installDir, bool targetExists) {
    return RemovalRequested(endDel) && !installDir.empty() && targetExists;
}

// How many names the program's file may try for its removal: a file of the first name may be
// left from an earlier run that had the same process id.
inline constexpr unsigned kRemovalNameTries = paths::kNumberedNameTries;

// The name the program's file takes for its removal at try `attempt` (0 to kRemovalNameTries-1):
// "Vnt-removal-", the process's id in eight hexadecimal digits, then from the second try "-" and
// the try's digit, then ".tmp" (24 characters, 26 from the second try). No other running program
// has that id; and with more than eight characters before the dot it is no short 8.3 name, so it
// never names another file through that file's short name.
WideText RemovalFileName(std::uint32_t processId, unsigned attempt = 0);

// The name the settings file takes beside the program's RemovalFileName: the same, with ".ini"
// in place of ".tmp".
WideText RemovalSettingsName(std::uint32_t processId, unsigned attempt = 0);

// The longest full path of a file that the command interpreter takes (MAX_PATH less the NUL).
inline constexpr std::size_t kLongestCommandPath = 259;

// True when `folder` (ending in "\") can be the current folder of the command that deletes
// `fileName` in it: a drive's folder ("X:\"), not a network path, which the interpreter does
// not take as its current folder, and `folder` + `fileName` no longer than kLongestCommandPath.
bool FitsAsCommandFolder(WideView folder, WideView fileName);

// True when the system folder's text (where the interpreter and its delay lie) means nothing to
// the interpreter's parser inside quotes: a drive's path made only of ASCII letters, digits,
// blanks and "\" ":" "." "_" "-". Anything else, and the removal is not started.
bool IsPlainSystemFolder(WideView systemFolder);

// What the command writes on its standard output once it runs, just before it waits for the
// program's end: the program lets the command take over only after it has read this. Another
// text (a policy's "the command prompt has been disabled" notice, say) is no such sign.
inline constexpr std::string_view kWaitingMark = "VNT-WAITING";

// The command line of the interpreter (started as `systemFolder`\cmd.exe, in the program's
// folder) that deletes `programName` and then `settingsName` there once the program has ended.
// It writes kWaitingMark, then reads its standard input to its end: the program holds the other
// end of that pipe, which closes when the program ends, so no try comes before the end, with or
// without a delay program. Then it tries up to 30 times, about a second apart (the system's
// ping; where ping can't run, a count of the interpreter's own): to delete the program's file
// while it is there, and once it is gone, the settings file, until both are gone. A settings
// file is never deleted while the program's file stays. /D: no AutoRun command of the registry
// runs first; /E:ON /V:OFF: the loop, "set /p" and "else" need command extensions, and no "!"
// may be read as delayed expansion, whatever the registry sets for every interpreter.
WideText RemovalCommandLine(WideView systemFolder, WideView programName, WideView settingsName);

// How the command is started: breaking away from the job the program runs in (a launcher's job
// may end every process in it when the launcher ends), and inheriting only its own pipe ends
// (not every inheritable handle the program was given, such as a launcher's output pipe).
struct CommandStart {
    bool breakaway;
    bool onlyItsHandles;
};

// The job limits that decide whether a process started inside the job outlives it
// (JOBOBJECT_BASIC_LIMIT_INFORMATION's LimitFlags).
inline constexpr std::uint32_t kSilentBreakawayOk = 0x00001000;  // none of its starts stays in it
inline constexpr std::uint32_t kKillOnJobClose = 0x00002000;     // its processes end with it

// True when a command started inside the program's job may outlive the program: the program runs
// in no job, or in one that lets its starts leave by themselves or does not end its processes
// when it closes (a launcher may still end them, as it may end any process). A job whose limits
// the system does not give counts as one that ends them.
inline bool OutlivesInsideJob(bool inJob, bool limitsKnown, std::uint32_t limitFlags) {
    if (!inJob) return true;
    if (!limitsKnown) return false;
    return (limitFlags & kSilentBreakawayOk) || !(limitFlags & kKillOnJobClose);
}

// Tries `start` (CommandStart -> bool: started) the ways the system may take, best first, until
// one starts: a job that forbids breaking away refuses those that break away, a system without
// the list of handles to inherit (XP) has no use for those that need it, and where a command
// started inside the job would end with it (`mayStayInJob` false) none starts it there. True
// when one started.
template <typename Start>
bool StartCommand(bool handleListAvailable, bool mayStayInJob, Start start) {
    constexpr CommandStart kWays[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const CommandStart& way : kWays) {
        if (way.onlyItsHandles && !handleListAvailable) continue;
        if (!way.breakaway && !mayStayInJob) continue;
        if (start(way)) return true;
    }
    return false;
}

}  // namespace cleanup
