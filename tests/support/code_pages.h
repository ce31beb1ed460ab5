// Stand-ins for the Windows conversion from the ANSI code page, for tests and fuzz targets
// that run off Windows. Each writes at most one code unit per byte into `out`, as the real
// conversion does, and returns the count of units written.
#pragma once

#include <cstddef>
#include <string_view>

// Latin-1: each byte is the code unit of its value.
inline std::size_t Latin1(std::string_view ansi, wchar_t* out) {
    for (const char c : ansi) *out++ = static_cast<unsigned char>(c);
    return ansi.size();
}

// The lead bytes of DoubleByte below.
inline bool DoubleByteLead(unsigned char byte) { return byte >= 0x81; }

// A double-byte code page: a byte of 0x81 or more leads, and takes the next byte along (the
// unit 0x8000 + (lead - 0x80) * 0x100 + trail); a lead at the very end of what it is given
// becomes "?", as a character cut in two would.
inline std::size_t DoubleByte(std::string_view ansi, wchar_t* out) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ansi[i]);
        if (byte < 0x81) {
            out[units++] = byte;
        } else if (i + 1 == ansi.size()) {
            out[units++] = L'?';
        } else {
            out[units++] = 0x8000 + (byte - 0x80) * 0x100 + static_cast<unsigned char>(ansi[++i]);
        }
    }
    return units;
}

// The lead bytes of code page 932 (Shift JIS as Windows has it).
inline bool CodePage932Lead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Code page 932's shape: a lead byte of CodePage932Lead takes the next byte along, a byte from
// 0xA1 to 0xDF is a half-width katakana (U+FF61 on), any other byte stands for itself. A pair
// becomes the unit of its two bytes (0x82A0 for "\x82\xA0", hiragana A); a lead at the very
// end of what it is given becomes "?", as a character cut in two would.
inline std::size_t CodePage932(std::string_view ansi, wchar_t* out) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ansi[i]);
        if (!CodePage932Lead(byte)) {
            out[units++] = byte >= 0xA1 && byte <= 0xDF ? 0xFF61 + (byte - 0xA1) : byte;
        } else if (i + 1 == ansi.size()) {
            out[units++] = L'?';
        } else {
            out[units++] = byte << 8 | static_cast<unsigned char>(ansi[++i]);
        }
    }
    return units;
}
