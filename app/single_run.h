// One run per program file at a time: the name that a run of the program holds while it runs.
#pragma once

#include <cstdint>
#include <optional>

#include "base/file_id.h"
#include "base/text.h"

// The name of the mutex of the program file, in this session's namespace: "Local\Vantrel-" and
// the file's identity (its volume's serial in 8 hexadecimal digits, its index in 16), the same
// through every path that names the file (a second drive letter, the 8.3 form, "\\?\", a
// mapped drive and its network path). Where the file gives no identity, the 64-bit FNV-1a hash
// of `pathInCapitals` in 16 hexadecimal digits, as a path may be longer than a name can be.
inline WideText RunMutexName(const std::optional<FileId>& identity, WideView pathInCapitals) {
    WideText name = L"Local\\Vantrel-";
    if (identity) {
        AppendHex(name, identity->volume, 8);
        AppendHex(name, identity->index, 16);
        return name;
    }
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const wchar_t c : pathInCapitals) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 0x100000001B3u;
    }
    AppendHex(name, hash, 16);
    return name;
}
