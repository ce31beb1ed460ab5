// Whether a shortcut read back from its file starts what was meant: the rule that lets a saved
// shortcut take its name on the desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/file_id.h"
#include "base/paths.h"
#include "base/text.h"

namespace shortcut {

// One form of a path as the file system sees it: the full path in capitals, and the file or
// folder it names where one exists.
struct PathForm {
    WideText capitals;
    std::optional<FileId> file;
};

// The forms one path text stands for: as written and, where it holds environment variables,
// expanded (a shell may store and give back either). None for an empty text.
using PathForms = std::vector<PathForm>;

// A shortcut's fields, as set on the link object or as read back from the saved file.
struct LinkFacts {
    PathForms target;
    PathForms workingDirectory;
    WideText arguments;
    WideText description;
    PathForms iconLocation;
    std::int32_t iconIndex = 0;
};

// The fields of a saved shortcut that would not start, or show, what was meant.
struct LostFields {
    bool target = false;
    bool workingDirectory = false;
    bool arguments = false;
    bool description = false;
    bool icon = false;
    bool Any() const { return target || workingDirectory || arguments || description || icon; }
};

// Two paths are the same place when a form of the meant path names an existing file and a form
// of the path read names that same file (so letter case, 8.3 and long forms all pass); where no
// form of the meant path exists, when two forms have the same full path ignoring letter case,
// with each run of "\" taken as one and a final "\" left out. An empty path is only the same as
// an empty one.
bool SamePlace(const PathForms& meant, const PathForms& read);

// Compares what was read back with what was meant. Target, working folder and icon location are
// paths (SamePlace); a target or working folder is lost too where its path, as meant or as read,
// is longer than a program can be started by or in (259 characters, a folder's with its final
// "\"): Wine starts no program of a longer path, not even by its short form, and Windows' shell
// gives a target back in its long form. The arguments must be the same to the letter, as a cut-off
// argument starts the game with other options; the description may be kept cut short, as Windows
// keeps at most 1023 characters of one and it starts nothing; the icon's index must be the same.
LostFields Compare(const LinkFacts& meant, const LinkFacts& read);

// The longest path that Windows' link object saves a shortcut at and loads it from (MAX_PATH
// less its terminator): it takes the path into a buffer of MAX_PATH characters.
inline constexpr std::size_t kLongestLinkPath = 259;

// How many temporary names a save may try: a file or folder under a name may be left from an
// earlier run that was killed, or be another program's.
inline constexpr unsigned kTemporaryNameTries = paths::kNumberedNameTries;

// The file names, in the desktop folder (a path of `desktopLength` characters, to which "\" and
// the name are joined), that a shortcut is saved under until its file has been read back, in the
// order they are tried, one for each try: "Vnt-shortcut-", the process id in 8 hexadecimal
// digits, from the second try "-" and the try's digit, then ".tmp" (25 characters, 27 from the
// second try); where that path would be longer than kLongestLinkPath, "Vnt-", the try's digit
// and ".tmp" (9 characters); a try where neither fits has no name. None at all where the
// shortcut's own path (`linkPathLength` characters) fits but no temporary one does: the shortcut
// is then saved straight onto its name. Where not even its own path fits, the long names, as
// nothing fits.
std::vector<WideText> TemporaryLinkNames(std::uint32_t processId, std::size_t desktopLength,
                                         std::size_t linkPathLength);

}  // namespace shortcut
