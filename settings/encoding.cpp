#include "settings/encoding.h"

#include <cstdint>
#include <cstring>

namespace settings {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr wchar_t kReplacement = 0xFFFD;

bool HasHighByte(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// One step through UTF-8: the code point at the start of `bytes`, or, for an ill-formed
// sequence, the length of its longest start that could begin a character (at least one byte).
struct Utf8Step {
    bool valid;
    std::size_t length;
    std::uint32_t point;
};

Utf8Step NextUtf8(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {true, 1, lead};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return {false, 1, 0};
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    std::uint32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if (k == bytes.size()) return {false, k, 0};
        const auto next = static_cast<unsigned char>(bytes[k]);
        const bool inRange = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!inRange) return {false, k, 0};
        point = point << 6 | (next & 0x3F);
    }
    return {true, length, point};
}

// Writes a code point as UTF-16 code units (whatever the width of wchar_t); the units written.
std::size_t PutUtf16(std::uint32_t point, wchar_t* out) {
    if (point < 0x10000) {
        out[0] = static_cast<wchar_t>(point);
        return 1;
    }
    point -= 0x10000;
    out[0] = static_cast<wchar_t>(0xD800 + (point >> 10));
    out[1] = static_cast<wchar_t>(0xDC00 + (point & 0x3FF));
    return 2;
}

// The decoders below write at most one unit per byte read, and a unit only after the bytes it
// comes from were read: `out` may be the buffer whose end holds `bytes`.

std::size_t DecodeUtf8(std::string_view bytes, wchar_t* out) {
    std::size_t units = 0;
    while (!bytes.empty()) {
        const Utf8Step step = NextUtf8(bytes);
        bytes.remove_prefix(step.length);
        units +=
            step.valid ? PutUtf16(step.point, out + units) : PutUtf16(kReplacement, out + units);
    }
    return units;
}

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Up to the first NUL code unit; an odd last byte is half a unit.
std::size_t DecodeUtf16(std::string_view bytes, bool bigEndian, wchar_t* out) {
    const auto unitAt = [bytes, bigEndian](std::size_t i) -> std::uint32_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    const std::size_t count = bytes.size() / 2;
    std::size_t units = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = unitAt(i);
        if (unit == 0) return units;
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
            const std::uint32_t low = unitAt(++i);
            out[units++] = static_cast<wchar_t>(unit);
            out[units++] = static_cast<wchar_t>(low);
        } else {
            out[units++] = IsHighSurrogate(unit) || IsLowSurrogate(unit)
                               ? kReplacement
                               : static_cast<wchar_t>(unit);
        }
    }
    if (bytes.size() % 2 != 0) out[units++] = kReplacement;
    return units;
}

// Where a piece of ANSI text may end: after a byte below 0x40 (a control character, a blank, a
// digit or a sign such as "=" in every code page). The piece holds about `most` bytes, or runs
// on to the next such byte.
std::size_t PieceEnd(std::string_view text, std::size_t most) {
    if (text.size() <= most) return text.size();
    for (std::size_t end = most; end > 0; --end) {
        if (static_cast<unsigned char>(text[end - 1]) < 0x40) return end;
    }
    for (std::size_t end = most; end < text.size(); ++end) {
        if (static_cast<unsigned char>(text[end]) < 0x40) return end + 1;
    }
    return text.size();
}

// Piece by piece through a buffer of its own, as the conversion must not write over the bytes
// it reads.
std::size_t DecodeAnsi(std::string_view bytes, AnsiToWide ansiToWide, wchar_t* out) {
    constexpr std::size_t kPiece = 64 * 1024;
    WideText piece;
    std::size_t units = 0;
    while (!bytes.empty()) {
        const std::size_t end = PieceEnd(bytes, kPiece);
        piece.resize(end);
        const std::size_t count = ansiToWide(bytes.substr(0, end), piece.data());
        bytes.remove_prefix(end);
        std::memmove(out + units, piece.data(), count * sizeof(wchar_t));
        units += count;
    }
    return units;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const Utf8Step step = NextUtf8(bytes);
        if (!step.valid) return false;
        bytes.remove_prefix(step.length);
    }
    return true;
}

DetectedText DetectEncoding(std::string_view bytes) {
    for (const auto& [mark, encoding] :
         {std::pair{kUtf8Mark, TextEncoding::Utf8}, std::pair{kUtf16LeMark, TextEncoding::Utf16Le},
          std::pair{kUtf16BeMark, TextEncoding::Utf16Be}}) {
        if (bytes.substr(0, mark.size()) == mark) return {encoding, bytes.substr(mark.size())};
    }
    const std::string_view text = UpToNul(bytes);
    if (HasHighByte(text) && IsValidUtf8(text)) return {TextEncoding::Utf8, bytes};
    return {TextEncoding::Ansi, bytes};
}

WideText DecodeText(FileBytes bytes, AnsiToWide ansiToWide) {
    const DetectedText detected = DetectEncoding(bytes.view());
    WideText& text = bytes.Buffer();
    std::size_t units = 0;
    switch (detected.encoding) {
        case TextEncoding::Ansi:
            units = DecodeAnsi(UpToNul(detected.payload), ansiToWide, text.data());
            break;
        case TextEncoding::Utf8:
            units = DecodeUtf8(UpToNul(detected.payload), text.data());
            break;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            units = DecodeUtf16(detected.payload, detected.encoding == TextEncoding::Utf16Be,
                                text.data());
            break;
    }
    text.resize(units);
    return std::move(text);
}

}  // namespace settings
