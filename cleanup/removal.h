// The self-removal: deleting the settings file and the program once the shortcut is saved.
//
// No text of the program's folder reaches the command interpreter's parser: the program renames
// its own file, in its folder, to a name of letters, digits, "-" and "."; the hidden command
// runs with that folder as its current folder (handed over by the process start, not in the
// command line) and deletes the name, relative.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace cleanup {

// Only the exact value "1" asks for the removal.
inline bool RemovalRequested(WideView endDel) { return endDel == L"1"; }

// The name the program's file takes for its removal: "Vnt-removal-", the process's id in eight
// hexadecimal digits, ".tmp" (24 characters). No other running program has that id; and with
// more than eight characters before the dot it is no short 8.3 name, so it never names another
// file through that file's short name.
WideText RemovalFileName(std::uint32_t processId);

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

// The command line of the interpreter (started as `systemFolder`\cmd.exe, in the program's
// folder) that deletes `fileName` there once the program has ended: about once a second, for
// about 30 seconds, until the file is gone. /D: no AutoRun command of the registry runs first.
WideText RemovalCommandLine(WideView systemFolder, WideView fileName);

}  // namespace cleanup
