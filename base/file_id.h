// A file's identity on its machine, whatever path names it.
#pragma once

#include <cstdint>

// The volume's serial number and the file's index on that volume: two paths that differ only
// in letter case, in 8.3 and long forms, or in a doubled "\" name the same file.
struct FileId {
    std::uint32_t volume;
    std::uint64_t index;
    bool operator==(const FileId& other) const {
        return volume == other.volume && index == other.index;
    }
};
