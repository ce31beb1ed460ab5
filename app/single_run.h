// One run per program file at a time: the name that a run of the program holds while it runs.
#pragma once

#include <cstdint>

#include "base/text.h"

// The name of the mutex of the program file at `pathInCapitals`, in this session's namespace:
// "Local\Vantrel-" and the 64-bit FNV-1a hash of the path's UTF-16 units in hexadecimal, as a
// path may be longer than a name can be.
inline WideText RunMutexName(WideView pathInCapitals) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const wchar_t c : pathInCapitals) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 0x100000001B3u;
    }
    WideText name = L"Local\\Vantrel-";
    AppendHex(name, hash, 16);
    return name;
}
