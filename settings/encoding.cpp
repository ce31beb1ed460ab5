#include "settings/encoding.h"

#include <algorithm>
#include <cstdint>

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

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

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

// Where UTF-16 text ends: at its first NUL code unit, else with the bytes (an odd last byte
// included).
std::size_t Utf16End(std::string_view bytes, std::size_t begin) {
    for (std::size_t at = begin; at + 1 < bytes.size(); at += 2) {
        if (bytes[at] == 0 && bytes[at + 1] == 0) return at;
    }
    return bytes.size();
}

}  // namespace

TextDecoder::TextDecoder(std::string_view bytes, AnsiToWide ansiToWide, std::size_t pieceBytes)
    : ansiToWide_(ansiToWide), pieceBytes_(pieceBytes) {
    const DetectedText detected = DetectEncoding(bytes);
    encoding_ = detected.encoding;
    begin_ = bytes.size() - detected.payload.size();
    const bool utf16 = encoding_ == TextEncoding::Utf16Le || encoding_ == TextEncoding::Utf16Be;
    end_ = utf16 ? Utf16End(bytes, begin_) : begin_ + UpToNul(detected.payload).size();
}

std::size_t TextDecoder::DecodePiece(std::string_view bytes, std::size_t from,
                                     WideText& units) const {
    const std::string_view rest = bytes.substr(from, end_ - from);
    switch (encoding_) {
        case TextEncoding::Ansi: {
            const std::size_t end = PieceEnd(rest, pieceBytes_);
            units.resize(end);
            units.resize(ansiToWide_(rest.substr(0, end), units.data()));
            return from + end;
        }
        case TextEncoding::Utf8: {
            // Whole steps, so that no sequence is cut: a piece runs at most 3 bytes long.
            units.resize(std::min(rest.size(), pieceBytes_ + 3));
            std::size_t read = 0, count = 0;
            while (read < rest.size() && read < pieceBytes_) {
                const Utf8Step step = NextUtf8(rest.substr(read));
                read += step.length;
                count += PutUtf16(step.valid ? step.point : kReplacement, units.data() + count);
            }
            units.resize(count);
            return from + read;
        }
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            break;
    }
    const bool bigEndian = encoding_ == TextEncoding::Utf16Be;
    const auto unitAt = [rest, bigEndian](std::size_t at) -> std::uint32_t {
        const auto first = static_cast<unsigned char>(rest[at]);
        const auto second = static_cast<unsigned char>(rest[at + 1]);
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    // Whole pairs of surrogates; an odd last byte is half a unit.
    units.resize(std::min(rest.size(), pieceBytes_ + 2));
    std::size_t read = 0, count = 0;
    while (read < rest.size() && read < pieceBytes_) {
        if (rest.size() - read == 1) {
            units[count++] = kReplacement;
            ++read;
            continue;
        }
        const std::uint32_t unit = unitAt(read);
        read += 2;
        if (IsHighSurrogate(unit) && read + 2 <= rest.size() && IsLowSurrogate(unitAt(read))) {
            units[count++] = static_cast<wchar_t>(unit);
            units[count++] = static_cast<wchar_t>(unitAt(read));
            read += 2;
        } else {
            units[count++] = IsHighSurrogate(unit) || IsLowSurrogate(unit)
                                 ? kReplacement
                                 : static_cast<wchar_t>(unit);
        }
    }
    units.resize(count);
    return from + read;
}

WideText DecodeText(std::string_view bytes, AnsiToWide ansiToWide, std::size_t pieceBytes) {
    const TextDecoder decoder(bytes, ansiToWide, pieceBytes);
    WideText text, piece;
    for (std::size_t at = decoder.Begin(); at < decoder.End();) {
        at = decoder.DecodePiece(bytes, at, piece);
        text += piece;
    }
    return text;
}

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

}  // namespace settings
