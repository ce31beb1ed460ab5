#include "shortcut/rules.h"

#include <algorithm>
#include <array>

#include "base/paths.h"

namespace shortcut {

namespace {

// Only ASCII counts: a digit or letter of another script is no digit.
int DigitValue(wchar_t c, int base) {
    int value = 99;
    if (c >= L'0' && c <= L'9') value = c - L'0';
    if (c >= L'a' && c <= L'f') value = c - L'a' + 10;
    if (c >= L'A' && c <= L'F') value = c - L'A' + 10;
    return value < base ? value : -1;
}

// Digits only, at least one, with the value at most `limit`.
std::optional<std::uint64_t> ParseDigits(WideView digits, int base, std::uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        if (value > limit) return std::nullopt;
    }
    return value;
}

std::size_t HexPrefixLength(WideView text) {
    if (text.substr(0, 2) == L"0x" || text.substr(0, 2) == L"0X") return 2;
    if (!text.empty() && (text[0] == L'$' || text[0] == L'x' || text[0] == L'X')) return 1;
    return 0;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(WideView text) {
    text.remove_prefix(std::min(text.find_first_not_of(L' '), text.size()));
    if (const auto prefix = HexPrefixLength(text)) {
        const auto pattern = ParseDigits(text.substr(prefix), 16, 0xFFFFFFFFu);
        if (!pattern) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*pattern));
    }
    const bool negative = !text.empty() && text[0] == L'-';
    if (!text.empty() && (text[0] == L'-' || text[0] == L'+')) text.remove_prefix(1);
    const auto magnitude = ParseDigits(text, 10, negative ? 0x80000000u : 0x7FFFFFFFu);
    if (!magnitude) return std::nullopt;
    const auto value = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

ShortcutTexts ComposeTexts(WideView installDir, const ShortcutSettings& settings) {
    ShortcutTexts texts;
    texts.targetPath = WideText(installDir) + L"\\" + settings.exe;
    texts.name = settings.name;
    texts.linkFileName = L"\\" + texts.name + L".lnk";
    texts.description = settings.description;
    texts.arguments = settings.parameters;
    texts.iconFile = settings.icon;
    texts.workingDirectory = paths::DirectoryPart(texts.targetPath);
    return texts;
}

namespace {

wchar_t UpperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; }

// CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (also with the superscript digits 1 to 3,
// which Windows takes for the same devices), in any letter case.
bool IsDeviceName(WideView stem) {
    WideText upper;
    for (const wchar_t c : stem) upper += UpperAscii(c);
    for (const WideView device : {L"CON", L"PRN", L"AUX", L"NUL"}) {
        if (upper == device) return true;
    }
    if (upper.size() != 4) return false;
    const WideView port = WideView(upper).substr(0, 3);
    const wchar_t digit = upper[3];
    const bool isDigit = (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' ||
                         digit == L'\u00B2' || digit == L'\u00B3';
    return isDigit && (port == L"COM" || port == L"LPT");
}

}  // namespace

bool IsPlainFileName(WideView name) {
    for (const wchar_t c : name) {
        if (c < 0x20 || WideView(L"<>:\"/\\|?*").find(c) != WideView::npos) {
            return false;
        }
    }
    // Windows takes the name up to its first "." without its trailing blanks: "con .txt" is
    // the console too.
    WideView stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    return !IsDeviceName(stem);
}

IconFolder IconFolderFor(WideView iconPathSetting) {
    if (iconPathSetting.empty()) return IconFolder::InstallFolder;
    return iconPathSetting == L"this" ? IconFolder::ProgramFolder : IconFolder::AsWritten;
}

WideText IconLocation(IconFolder which, WideView folder, const WideText& iconFile) {
    switch (which) {
        case IconFolder::InstallFolder:
            return WideText(folder) + L"\\" + iconFile;
        case IconFolder::ProgramFolder:
            return paths::DirectoryPart(folder) + iconFile;
        case IconFolder::AsWritten:
            break;
    }
    return iconFile;
}

}  // namespace shortcut
