#include "findings/lines.h"

namespace findings {

WideText Number(std::size_t value) {
    WideText digits;
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

SettingsFile ReadSettingsFile(std::string_view bytes, const Reading& reading) {
    const settings::DetectedText detected = settings::DetectEncoding(bytes);
    SettingsFile file{detected.encoding,
                      detected.payload.size() != bytes.size(),
                      settings::DecodeText(bytes, reading.ansiToWide),
                      {}};
    if (detected.encoding == settings::TextEncoding::Ansi) {
        const std::string_view text = bytes.substr(0, bytes.find('\0'));
        file.ansiBytes.assign(text.data(), text.size());
    }
    return file;
}

std::optional<Line> LineOf(const SettingsFile& file, WideView name,
                           settings::NamesEqual namesEqual) {
    std::optional<Line> found;
    ForEachLine(file, [&](std::size_t number, WideView text, std::string_view bytes) {
        if (!found && HasEquals(text) && namesEqual(NameOf(text), name)) {
            found = Copied(number, text, bytes);
        }
    });
    return found;
}

WideText Describe(const Finding& finding) {
    if (finding.line != 0) {
        return L"line " + Number(finding.line) + L" (" + Shown(finding.lineText) + L"): " +
               finding.text;
    }
    if (!finding.setting.empty()) return L"no line " + finding.setting + L"=: " + finding.text;
    return finding.text;
}

WideText Shown(WideView text) {
    WideText shown;
    for (const wchar_t c : text) {
        if (c < 0x20 || c == 0x7F) {
            shown += L"\\x";
            AppendHex(shown, c, 2);
        } else {
            shown += c;
        }
    }
    return shown;
}

WideText EncodingName(const SettingsFile& file, unsigned codePage) {
    switch (file.encoding) {
        case settings::TextEncoding::Utf8:
            return file.byteOrderMark ? L"UTF-8 with a byte-order mark"
                                      : L"UTF-8 without a byte-order mark";
        case settings::TextEncoding::Utf16Le:
            return L"UTF-16 little-endian";
        case settings::TextEncoding::Utf16Be:
            return L"UTF-16 big-endian";
        case settings::TextEncoding::Ansi:
            break;
    }
    return L"ANSI, read here in code page " + Number(codePage);
}

}  // namespace findings
