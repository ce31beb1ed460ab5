// Stand-ins for the locale's comparison of setting names, for tests and fuzz targets that run
// off Windows (the program's own follows the user's locale, which only the Wine tests reach).
#pragma once

#include <cstddef>

#include "base/text.h"

// Letter case ignored, ASCII letters only.
inline bool AsciiNamesEqual(WideView a, WideView b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// As a locale's comparison may ignore a character: U+00AD (a soft hyphen) left out, and ASCII
// letter case ignored.
inline bool NamesEqualIgnoringSoftHyphens(WideView a, WideView b) {
    WideText left, right;
    for (const wchar_t c : a) {
        if (c != 0xAD) left += c;
    }
    for (const wchar_t c : b) {
        if (c != 0xAD) right += c;
    }
    return AsciiNamesEqual(left, right);
}
