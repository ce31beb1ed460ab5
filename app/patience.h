// File calls tried again while another program holds the file for a moment (a virus scanner
// looking at a file just written or renamed, Explorer reading a shortcut's icon, the indexer, a
// sync client); which failures are worth waiting for is files::WorthWaiting.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/file_errors.h"
#include "base/text.h"

// How long a file call waits for another program to let go of the file.
inline constexpr unsigned kFilePatienceMs = 3000;

// platform::MoveOnto, tried again while its failure is worth waiting for, replacing what lies
// at `to`, for up to `patienceMs` milliseconds.
files::SystemError MovePatiently(const WideText& from, const WideText& to, unsigned patienceMs);

// platform::RemoveFile, tried again in the same way.
files::SystemError RemovePatiently(const WideText& path, unsigned patienceMs);

enum class RenameResult { Renamed, NameTaken, Failed };

// platform::RenameFile, tried again in the same way. NameTaken: something is under the new name
// (files::NameTaken). Allocates nothing, as the self-removal's calls must not.
RenameResult RenamePatiently(const WideText& from, const WideText& to, unsigned patienceMs);

// Renames `from` to the first of `names` (paths as platform::RenameFile takes them) that is not
// taken, trying only those that `usable` (an index -> bool) lets, each with RenamePatiently's
// patience. The index of the new name; nothing when none was free or a rename failed otherwise.
template <typename Usable>
std::optional<std::size_t> RenameToFirstFree(const WideText& from,
                                             const std::vector<WideText>& names,
                                             unsigned patienceMs, Usable usable) {
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (!usable(index)) continue;
        const RenameResult renamed = RenamePatiently(from, names[index], patienceMs);
        if (renamed == RenameResult::Renamed) return index;
        if (renamed == RenameResult::Failed) break;
    }
    return std::nullopt;
}
