// The encodings in which Notepad saves a settings file, and the file's text in UTF-16: decoded
// once, when the file is loaded, so that no value passes through a code page it does not come
// from.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/file_bytes.h"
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

// The text of a settings file in UTF-16, decoded in the buffer that holds its bytes, by the
// encoding DetectEncoding finds. The text ends at the first NUL: a NUL byte in ANSI and UTF-8,
// a NUL code unit in UTF-16. ANSI goes through `ansiToWide`, in pieces that end after a byte
// below 0x40, which no double-byte code page uses inside a character. An ill-formed sequence
// becomes U+FFFD: in UTF-8 its longest start that could begin a character (at least one byte),
// in UTF-16 a surrogate without its partner, or an odd last byte.
WideText DecodeText(FileBytes bytes, AnsiToWide ansiToWide);

}  // namespace settings
