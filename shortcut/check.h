// Whether a shortcut read back from its file starts what was meant: the rule that lets a saved
// shortcut take its name on the desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/file_id.h"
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

// The file name a shortcut is saved under, in the desktop folder, until its file has been read
// back: "Vnt-shortcut-" and the process id in 8 hexadecimal digits, with the extension ".tmp".
WideText TemporaryLinkName(std::uint32_t processId);

}  // namespace shortcut
