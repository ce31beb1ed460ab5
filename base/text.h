// The program's text: UTF-16 (WideText), as Windows takes paths, registry strings and what the
// user reads on screen, and as the settings file's text is held once it is decoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Traits of their own make WideText a string type of which only the members used are compiled
// in: the library's prebuilt std::wstring would add about 30 KB to the static exe.
struct WideTraits : std::char_traits<wchar_t> {};
using WideText = std::basic_string<wchar_t, WideTraits>;
using WideView = std::basic_string_view<wchar_t, WideTraits>;

// Bytes, such as a file's, and the ANSI texts of the window code: a string type of its own
// traits too, as the prebuilt std::string would add about 18 KB.
struct ByteTraits : std::char_traits<char> {};
using ByteText = std::basic_string<char, ByteTraits>;
inline std::string_view AsView(const ByteText& text) { return {text.data(), text.size()}; }

// The last `digits` hexadecimal digits of `value`, in capitals, appended to `text`.
inline void AppendHex(WideText& text, std::uint64_t value, int digits) {
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kHex[(value >> shift) & 0xF];
}
