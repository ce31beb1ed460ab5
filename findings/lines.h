// The settings file's lines as the program reads them, and the parts of a line: within the
// rules of this folder.
#pragma once

#include <algorithm>
#include <string_view>

#include "base/text.h"
#include "findings/findings.h"

namespace findings {

// Calls `each(number, text, bytes)` for every line of the file, split at CR LF, a lone LF or a
// lone CR (a line end at the very end starts no line); `bytes` is the line's ANSI bytes, empty
// for another encoding. Every ANSI code page has CR and LF as bytes of their own, never inside
// a character, so the bytes split into the same lines as the text.
template <typename Each>
void ForEachLine(const SettingsFile& file, Each each) {
    const WideView text = file.text;
    const std::string_view bytes = AsView(file.ansiBytes);
    std::size_t start = 0, byteStart = 0, number = 0;
    const auto nextEnd = [&](std::size_t from) {
        while (from < bytes.size() && bytes[from] != '\r' && bytes[from] != '\n') ++from;
        return from;
    };
    const auto pastEnd = [](auto view, std::size_t at) {
        return at + (view[at] == '\r' && at + 1 < view.size() && view[at + 1] == '\n' ? 2 : 1);
    };
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
        const std::size_t byteEnd = bytes.empty() ? 0 : nextEnd(byteStart);
        each(++number, text.substr(start, end - start),
             bytes.empty() ? std::string_view() : bytes.substr(byteStart, byteEnd - byteStart));
        if (end == text.size()) break;
        start = pastEnd(text, end);
        if (!bytes.empty() && byteEnd < bytes.size()) byteStart = pastEnd(bytes, byteEnd);
    }
}

inline WideText FromAnsi(std::string_view bytes, settings::AnsiToWide ansiToWide) {
    WideText units(bytes.size(), L'\0');
    units.resize(ansiToWide(bytes, units.data()));
    return units;
}

inline bool HasEquals(WideView line) { return line.find(L'=') != WideView::npos; }
inline WideView NameOf(WideView line) { return line.substr(0, line.find(L'=')); }
inline WideView ValueOf(WideView line) {
    const auto equals = line.find(L'=');
    return equals == WideView::npos ? WideView() : line.substr(equals + 1);
}

inline bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
inline WideView Trimmed(WideView text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

inline wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }
inline bool AsciiCaselessEqual(WideView a, WideView b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}
inline WideText AsciiUpper(WideView text) {
    WideText upper(text);
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z') c = c - L'a' + L'A';
    }
    return upper;
}

inline Line Copied(std::size_t number, WideView text, std::string_view bytes) {
    return {number, WideText(text), ByteText(bytes.data(), bytes.size())};
}

// The text as a finding quotes it: at most a few hundred characters, a longer one cut with "…"
// (a line may be millions of characters long).
inline WideText Excerpt(WideView text) {
    constexpr std::size_t kLongest = 300;
    return text.size() <= kLongest ? WideText(text)
                                   : WideText(text.substr(0, kLongest)) + L"\u2026";
}

// A count or a line number in decimal digits.
WideText Number(std::size_t value);

}  // namespace findings
