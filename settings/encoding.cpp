#include "settings/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace settings {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr wchar_t kReplacement = 0xFFFD;

// True when the eight bytes at `at` are all ASCII. Eight bytes at a time: a settings file may
// be tens of megabytes, most of it ASCII.
bool AsciiWordAt(std::string_view bytes, std::size_t at) {
    if (at + 8 > bytes.size()) return false;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    return (word & 0x8080808080808080u) == 0;
}

bool HasHighByte(std::string_view bytes) {
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        if (!AsciiWordAt(bytes, at)) return true;
    }
    for (; at < bytes.size(); ++at) {
        if (static_cast<unsigned char>(bytes[at]) >= 0x80) return true;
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

// The code point of a well-formed two-byte sequence at `at` (U+0080 to U+07FF, the letters of
// most scripts), else 0: the common case of NextUtf8, taken in one step.
inline std::uint32_t TwoByteCharacter(std::string_view bytes, std::size_t at) {
    if (at + 1 >= bytes.size()) return 0;
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const auto next = static_cast<unsigned char>(bytes[at + 1]);
    if (lead < 0xC2 || lead > 0xDF || (next & 0xC0) != 0x80) return 0;
    return (lead & 0x1Fu) << 6 | (next & 0x3Fu);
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
// digit or a sign such as "=" in every code page). The piece holds about `most` bytes; where
// they hold no such byte, it ends after the whole characters that `leadBytes` tells (a lead
// byte takes the next byte along, as the conversion does), else runs on to the next low byte.
std::size_t PieceEnd(std::string_view text, std::size_t most, const bool* leadBytes) {
    if (text.size() <= most) return text.size();
    for (std::size_t end = most; end > 0; --end) {
        if (static_cast<unsigned char>(text[end - 1]) < 0x40) return end;
    }
    if (leadBytes) {
        std::size_t end = 0;
        while (end < most) end += leadBytes[static_cast<unsigned char>(text[end])] ? 2 : 1;
        return std::min(end, text.size());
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

TextDecoder::TextDecoder(std::string_view bytes, AnsiToWide ansiToWide, IsLeadByte isLeadByte,
                         std::size_t pieceBytes)
    : ansiToWide_(ansiToWide), pieceBytes_(pieceBytes), leads_(isLeadByte != nullptr) {
    for (int byte = 0; leads_ && byte < 256; ++byte) leadBytes_[byte] = isLeadByte(byte);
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
            const std::size_t end = PieceEnd(rest, pieceBytes_, leads_ ? leadBytes_ : nullptr);
            units.resize(end);
            units.resize(ansiToWide_(rest.substr(0, end), units.data()));
            return from + end;
        }
        case TextEncoding::Utf8: {
            // Whole steps, so that no sequence is cut: a piece runs at most 7 bytes long.
            units.resize(std::min(rest.size(), pieceBytes_ + 7));
            std::size_t read = 0, count = 0;
            while (read < rest.size() && read < pieceBytes_) {
                if (AsciiWordAt(rest, read)) {
                    for (const std::size_t end = read + 8; read < end;)
                        units[count++] = rest[read++];
                    continue;
                }
                if (static_cast<unsigned char>(rest[read]) < 0x80) {
                    units[count++] = rest[read++];
                    continue;
                }
                if (const std::uint32_t point = TwoByteCharacter(rest, read)) {
                    units[count++] = static_cast<wchar_t>(point);
                    read += 2;
                    continue;
                }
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
    const auto* const data = reinterpret_cast<const unsigned char*>(rest.data());
    const auto unitAt = [data, bigEndian](std::size_t at) -> std::uint32_t {
        return bigEndian ? data[at] << 8 | data[at + 1] : data[at + 1] << 8 | data[at];
    };
    // Whole pairs of surrogates; an odd last byte is half a unit.
    units.resize(std::min(rest.size(), pieceBytes_ + 2));
    wchar_t* const out = units.data();
    const std::size_t size = rest.size();
    std::size_t read = 0, count = 0;
    while (read < size && read < pieceBytes_) {
        if (size - read == 1) {
            out[count++] = kReplacement;
            ++read;
            continue;
        }
        const std::uint32_t unit = unitAt(read);
        read += 2;
        if (unit < 0xD800 || unit > 0xDFFF) {
            out[count++] = static_cast<wchar_t>(unit);
        } else if (IsHighSurrogate(unit) && read + 2 <= size && IsLowSurrogate(unitAt(read))) {
            out[count++] = static_cast<wchar_t>(unit);
            out[count++] = static_cast<wchar_t>(unitAt(read));
            read += 2;
        } else {
            out[count++] = kReplacement;
        }
    }
    units.resize(count);
    return from + read;
}

WideText DecodeText(std::string_view bytes, AnsiToWide ansiToWide, IsLeadByte isLeadByte,
                    std::size_t pieceBytes) {
    const TextDecoder decoder(bytes, ansiToWide, isLeadByte, pieceBytes);
    WideText text, piece;
    for (std::size_t at = decoder.Begin(); at < decoder.End();) {
        at = decoder.DecodePiece(bytes, at, piece);
        text += piece;
    }
    return text;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        if (AsciiWordAt(bytes, at)) {
            at += 8;
            continue;
        }
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        if (TwoByteCharacter(bytes, at)) {
            at += 2;
            continue;
        }
        const Utf8Step step = NextUtf8(bytes.substr(at));
        if (!step.valid) return false;
        at += step.length;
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
