// Path rules shared by the settings file, the shortcut and the self-removal.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text.h"

namespace paths {

// A folder that holds another, and the name of the folder inside it on the way there.
struct HoldingFolder {
    WideText holder;  // ends in "\"
    WideText name;
};

// The folders that hold `folder` (a full path, with or without its final "\"), the nearest
// first: for "C:\a\b" they are "C:\a\" (with "b" inside) and "C:\" (with "a").
std::vector<HoldingFolder> HoldingFolders(WideView folder);

// Replaces the extension of `path` (from its last "." that comes after every "\" and ":")
// by `extension`, or appends `extension` when the file name has none.
WideText ChangeExtension(WideView path, WideView extension);

// The path up to and including its last "\" or ":"; empty when it has neither.
WideText DirectoryPart(WideView path);

// The path in the form Windows takes at any length: a full path of 248 characters or more (the
// lowest limit of the file calls, CreateDirectory's; most take up to 259) gets the "\\?\"
// prefix ("\\?\UNC\" for a network path); a shorter one, a relative one or one that already
// has a prefix is returned as it is.
WideText ExtendedLengthPath(WideView path);

// A program's own path as the system gave it, with the "UNC\server\share\…" that Wine 8 gives
// for a program started from "\\server\share\…" read as that network path; any other path is
// returned as it is.
WideText NetworkPathFromModulePath(WideView path);

// How many numbered names a program's file may try: a file or folder under a name may be left
// from an earlier run that had the same process id, or be another program's.
inline constexpr unsigned kNumberedNameTries = 10;

// The file name a program's file takes at try `attempt` (0 to kNumberedNameTries-1) of a name of
// its own: `stem`, the process's id in eight hexadecimal digits, then from the second try "-" and
// the try's digit, then `extension`. No other running program has that id.
WideText NumberedName(WideView stem, std::uint32_t processId, unsigned attempt, WideView extension);

}  // namespace paths
