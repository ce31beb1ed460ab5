// The encodings in which Notepad saves a settings file, and its text in UTF-16, decoded a piece
// at a time from the bytes as read, so that no value passes through a code page it does not
// come from and a large file is held only once.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

namespace settings {

enum class TextEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct DetectedText {
    TextEncoding encoding;
    std::string_view payload;  // the bytes after a byte-order mark
};

// A byte-order mark decides: EF BB BF is UTF-8, FF FE UTF-16LE, FE FF UTF-16BE. A file without
// one is UTF-8 when its text up to the first NUL is valid UTF-8 holding a byte of 0x80 or more;
// every other file is ANSI, exactly as written.
DetectedText DetectEncoding(std::string_view bytes);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// Converts ANSI text of whole characters into `out`, which has room for one code unit per byte,
// and returns the number of units written (MultiByteToWideChar with the ANSI code page).
using AnsiToWide = std::size_t (*)(std::string_view ansi, wchar_t* out);
// True for a byte that leads a double-byte character in the ANSI code page (IsDBCSLeadByte).
using IsLeadByte = bool (*)(unsigned char byte);

// The text of a settings file in UTF-16, by the encoding DetectEncoding finds, a piece at a
// time. The text ends at the first NUL: a NUL byte in ANSI and UTF-8, a NUL code unit in
// UTF-16. An ill-formed sequence becomes U+FFFD: in UTF-8 its longest start that could begin a
// character (at least one byte), in UTF-16 a surrogate without its partner, or an odd last
// byte. ANSI goes through `ansiToWide`, in pieces that end after a byte below 0x40, which no
// double-byte code page uses inside a character. A piece never cuts a character, so the text
// is the same whichever piece the reading starts from.
class TextDecoder {
  public:
    // The decoder of an empty text.
    TextDecoder() = default;
    // About the bytes a piece takes: enough that a call per piece costs nothing, few enough
    // that a piece's units are a small buffer.
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    // The decoder of `bytes`, which every call below is given again (it holds no view of them,
    // so that their owner may move them). The tests take small pieces, to meet their ends.
    // `isLeadByte`, where given, lets an ANSI piece end inside a long run of bytes of 0x40 or
    // more, after a whole character; without it, such a piece runs on to the next low byte.
    TextDecoder(std::string_view bytes, AnsiToWide ansiToWide, IsLeadByte isLeadByte = nullptr,
                std::size_t pieceBytes = kPieceBytes);

    // Where the text begins (after the mark) and ends, as offsets into the bytes.
    std::size_t Begin() const { return begin_; }
    std::size_t End() const { return end_; }

    // Decodes the piece that begins at offset `from` (Begin, or what an earlier call returned)
    // into `units`, replacing what they held; returns where the next piece begins (End after
    // the last).
    std::size_t DecodePiece(std::string_view bytes, std::size_t from, WideText& units) const;

  private:
    AnsiToWide ansiToWide_ = nullptr;
    TextEncoding encoding_ = TextEncoding::Ansi;
    std::size_t pieceBytes_ = kPieceBytes;
    bool leads_ = false;  // whether leadBytes_ tells the lead bytes
    bool leadBytes_[256] = {};
    std::size_t begin_ = 0, end_ = 0;
};

// The whole text at once, piece after piece.
WideText DecodeText(std::string_view bytes, AnsiToWide ansiToWide, IsLeadByte isLeadByte = nullptr,
                    std::size_t pieceBytes = TextDecoder::kPieceBytes);

}  // namespace settings
