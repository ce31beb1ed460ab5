// libFuzzer target: shortcut::ParseInteger against a model of the syntax as the users are told
// it, written from that description and not from the code. The input bytes are the text of
// shortcut_icon_index. Any disagreement aborts, and libFuzzer keeps the input.
//
// The syntax: blanks (spaces only); then "-" or "+" or nothing, and decimal digits with a value
// in the signed 32-bit range (a leading 0 is no octal); or one of "$", "x", "X", "0x", "0X" and
// hexadecimal digits of either case whose value fits in 32 bits, taken as a signed 32-bit
// pattern. Nothing may follow the digits, and a sign or a prefix needs digits.
//
// Where the code multiplies digit by digit against a limit, the model compares digit strings:
// leading zeros dropped, then by length and lexicographically against the largest allowed
// value, and only then converts them with the C library.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "shortcut/rules.h"

namespace {

constexpr std::string_view kDecimalDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";

// At least one character, and only characters of `digits`.
bool OnlyDigits(std::string_view text, std::string_view digits) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (digits.find(c) == std::string_view::npos) return false;
    }
    return true;
}

// The digits without their leading zeros ("0" for zero), letters in upper case, so that two
// of them compare like their values when their lengths are equal.
std::string Significant(std::string_view digits) {
    const auto first = digits.find_first_not_of('0');
    std::string text(first == std::string_view::npos ? std::string_view("0")
                                                     : digits.substr(first));
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// `digits` (from Significant) is at most `largest` (written the same way).
bool AtMost(const std::string& digits, std::string_view largest) {
    if (digits.size() != largest.size()) return digits.size() < largest.size();
    return digits <= largest;
}

std::optional<std::int32_t> Model(std::string_view text) {
    const auto start = text.find_first_not_of(' ');
    const std::string_view body = start == std::string_view::npos ? "" : text.substr(start);

    // A text that begins with a prefix can't be a decimal any more: no decimal holds "$", "x"
    // or "X" (so "0x1" is hexadecimal, and "0x" alone is invalid).
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (body.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = body.substr(prefix.size());
        if (!OnlyDigits(digits, kHexDigits)) return std::nullopt;
        const std::string value = Significant(digits);
        if (!AtMost(value, "FFFFFFFF")) return std::nullopt;
        const auto pattern = static_cast<std::uint32_t>(std::strtoull(value.c_str(), nullptr, 16));
        return static_cast<std::int32_t>(pattern);
    }

    std::string_view digits = body;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    if (!OnlyDigits(digits, kDecimalDigits)) return std::nullopt;
    const std::string magnitude = Significant(digits);
    if (!AtMost(magnitude, negative ? "2147483648" : "2147483647")) return std::nullopt;
    const std::int64_t value = std::strtoll(magnitude.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(negative ? -value : value);
}

// The text with its bytes outside printable ASCII as \xNN, for the report of a disagreement.
std::string Printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    return shown;
}

std::string Describe(const std::optional<std::int32_t>& value) {
    return value ? std::to_string(*value) : "invalid";
}

// The text as the settings give it, UTF-16, read from the input two ways: each byte as the
// code unit of its value, and pairs of bytes as UTF-16LE units (which reach units such as
// U+0131 or U+FF11, whose low byte is an ASCII digit).
std::vector<WideText> Readings(std::string_view bytes) {
    WideText latin1, units;
    for (const char c : bytes) latin1 += static_cast<wchar_t>(static_cast<unsigned char>(c));
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return {latin1, units};
}

// For the model, which reads bytes: a unit outside ASCII is a byte no syntax accepts.
std::string Narrowed(WideView text) {
    std::string narrow;
    for (const wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '\x80';
    return narrow;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const WideText& text : Readings({reinterpret_cast<const char*>(data), size})) {
        const std::string narrow = Narrowed(text);
        const auto expected = Model(narrow);
        const auto actual = shortcut::ParseInteger(text);
        if (actual != expected) {
            std::fprintf(stderr, "ParseInteger(\"%s\") is %s, the syntax says %s\n",
                         Printable(narrow).c_str(), Describe(actual).c_str(),
                         Describe(expected).c_str());
            std::abort();
        }
    }
    return 0;
}
