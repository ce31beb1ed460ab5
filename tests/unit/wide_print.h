// Shows UTF-16 text in test failures: ASCII as it is, every other character as \uXXXX.
#pragma once

#include <cstdio>
#include <ostream>

#include "base/text.h"

inline void PrintTo(const WideText& text, std::ostream* out) {
    *out << "L\"";
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            *out << static_cast<char>(c);
        } else {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            *out << escaped;
        }
    }
    *out << '"';
}
