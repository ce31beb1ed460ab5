// libFuzzer target: the input bytes are a settings file. It is read as the program reads it
// (Settings::Load of the bytes, then every Lookup the program makes, in the program's order) and
// each value is fed to the rule that uses it. Properties that must hold for any file are checked; a
// broken one aborts, and libFuzzer keeps the input as a crash.
//
// The decoding is checked against a model written from its description: the encoding by the
// byte-order mark or else by a UTF-8 check of the text up to the first NUL; UTF-8 decoded a
// character at a time, an ill-formed sequence's longest start that some valid character begins
// with (at least one byte) becoming U+FFFD; UTF-16 by code units, a surrogate without its
// partner and an odd last byte becoming U+FFFD; the text ending at the first NUL. The ANSI code
// page is a Windows call: a double-byte stand-in takes its place (a byte of 0x81 or more leads
// and takes the next byte along), so that a character cut in two would show.
//
// The lines and the lookup are checked by a model over the decoded text, for the names the
// program asks for and for the name of every line, with the pieces of the reading at their
// usual size and at a size the input picks (down to one byte), and with a second comparer
// that also ignores a character, as a locale's may. The rules over the values then take them
// twice: as the program gets them, and as the same input read as UTF-16LE code units without
// any decoding (a leading mark skipped, an odd last byte dropped, the text ending at a U+0000),
// so that the rules also meet lone surrogates, which the decoding replaces.
//
// The registry and the program's own path are not here: the value of reg_open_key stands in
// for the install folder read from the registry, and the shortcut's target path for the
// program's path, so that both are path-shaped texts the input controls. What the two views of
// the registry hold is taken from the input's first byte.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/single_run.h"
#include "base/paths.h"
#include "base/text.h"
#include "cleanup/removal.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "messages/system_message.h"
#include "registry/rules.h"
#include "settings/encoding.h"
#include "settings/settings.h"
#include "shortcut/rules.h"
#include "tests/support/code_pages.h"
#include "tests/support/name_comparers.h"

// Aborts with the property that failed, so that libFuzzer reports the input.
#define FUZZ_CHECK(property)                                                              \
    do {                                                                                  \
        if (!(property)) {                                                                \
            std::fprintf(stderr, "property failed (line %d): %s\n", __LINE__, #property); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

namespace {

constexpr auto wnpos = WideView::npos;

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool StartsWith(WideView text, WideView start) { return text.substr(0, start.size()) == start; }

bool EndsWith(WideView text, WideView end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

template <typename Char>
Char AsciiLower(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
Char AsciiUpper(Char c) {
    return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

// The comparer of the unit tests: ASCII letters only (the program's follows the user's locale,
// which only the Wine tests can reach). For the UTF-16 reading, the same over code units.
template <typename View>
bool AsciiEqual(View a, View b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

WideText Widened(std::string_view ascii) { return WideText(ascii.begin(), ascii.end()); }

// The bytes as UTF-16LE code units, after a leading mark; an odd last byte is dropped.
WideText Utf16Units(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) bytes.remove_prefix(2);
    WideText units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return units;
}

// Well-formed UTF-8, by decoding: the lead byte's high bits give the length of a sequence,
// which must be complete; its code point must need that length (no overlong form), must not be
// a surrogate (U+D800 to U+DFFF) and must not pass U+10FFFF.
bool ModelValidUtf8(std::string_view bytes) {
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint32_t lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            length = 1, point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07;
        } else {
            return false;  // a continuation byte, or 0xF8 to 0xFF
        }
        if (bytes.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const std::uint32_t next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = point << 6 | (next & 0x3F);
        }
        if (point < kSmallest[length] || point > 0x10FFFF) return false;
        if (point >= 0xD800 && point <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

// The length of the UTF-8 sequence that `lead` begins, by its high bits; 0 for a byte that
// begins none (a continuation byte, or 0xF8 to 0xFF).
std::size_t ModelLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Some valid character begins with `start`: completed with the smallest or with the largest
// continuation bytes, it is valid (every byte after the second takes any of them, and the
// second's allowed range is one span).
bool BeginsACharacter(std::string_view start) {
    const std::size_t length = ModelLength(static_cast<unsigned char>(start[0]));
    if (length == 0 || start.size() > length) return false;
    for (const char fill : {'\x80', '\xBF'}) {
        if (ModelValidUtf8(std::string(start) + std::string(length - start.size(), fill))) {
            return true;
        }
    }
    return false;
}

void AppendUtf16(WideText& text, std::uint32_t point) {
    if (point < 0x10000) {
        text += static_cast<wchar_t>(point);
    } else {
        text += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
        text += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
}

// UTF-8 decoded a character at a time: the shortest valid sequence at each place is one
// character; where there is none, the longest start that begins some character (at least
// one byte) becomes U+FFFD.
WideText ModelUtf8(std::string_view bytes) {
    WideText text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t length = 1;
        while (length <= 4 && i + length <= bytes.size() &&
               !ModelValidUtf8(bytes.substr(i, length))) {
            ++length;
        }
        if (length <= 4 && i + length <= bytes.size()) {
            std::uint32_t point = static_cast<unsigned char>(bytes[i]) & (0xFF >> (length + 1));
            if (length == 1) point = static_cast<unsigned char>(bytes[i]);
            for (std::size_t k = 1; k < length; ++k) {
                point = point << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            }
            AppendUtf16(text, point);
            i += length;
            continue;
        }
        std::size_t start = 3;
        while (start > 1 &&
               !(i + start <= bytes.size() && BeginsACharacter(bytes.substr(i, start)))) {
            --start;
        }
        text += L'\uFFFD';
        i += start;
    }
    return text;
}

// UTF-16 code units, high or low byte first, up to the first U+0000: a high surrogate followed
// by a low one stays, every other surrogate becomes U+FFFD, and so does an odd last byte.
WideText ModelUtf16(std::string_view bytes, bool bigEndian) {
    std::vector<std::uint32_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t first = static_cast<unsigned char>(bytes[i]);
        const std::uint32_t second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(bigEndian ? first << 8 | second : second << 8 | first);
    }
    WideText text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t unit = units[i];
        if (unit == 0) return text;
        const bool high = unit >= 0xD800 && unit < 0xDC00, low = unit >= 0xDC00 && unit < 0xE000;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            text += static_cast<wchar_t>(unit);
            text += static_cast<wchar_t>(units[++i]);
        } else {
            text += high || low ? L'\uFFFD' : static_cast<wchar_t>(unit);
        }
    }
    if (bytes.size() % 2 != 0) text += L'\uFFFD';
    return text;
}

// The settings file's text by the description in encoding.h.
WideText ModelText(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        const std::string_view rest = bytes.substr(3);
        return ModelUtf8(rest.substr(0, rest.find('\0')));
    }
    if (StartsWith(bytes, "\xFF\xFE")) return ModelUtf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF")) return ModelUtf16(bytes.substr(2), true);
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    bool highByte = false;
    for (const char c : text) highByte |= static_cast<unsigned char>(c) >= 0x80;
    if (highByte && ModelValidUtf8(text)) return ModelUtf8(text);
    WideText wide(text.size(), L'\0');
    wide.resize(DoubleByte(text, wide.data()));
    return wide;
}

// The lines by the rule in settings.h, a character at a time: CR LF, LF and CR each end a
// line, and a line end at the very end starts no further line. A NUL ends the text (the
// decoded text holds none; the raw UTF-16 reading ends there).
template <typename Text>
std::vector<Text> ModelLines(const Text& text) {
    std::vector<Text> lines;
    Text line;
    bool lineStarted = false;
    for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            lineStarted = false;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
            lineStarted = true;
        }
    }
    if (lineStarted) lines.push_back(line);
    return lines;
}

// The value of `name` by the rule in settings.h: the first line whose text before its first
// "=" is the name (in any ASCII case, or by `equal`); its value is the rest of that line.
WideText ModelLookup(const std::vector<WideText>& lines, WideView name,
                     settings::NamesEqual equal = AsciiNamesEqual) {
    for (const WideText& line : lines) {
        const auto equals = line.find(L'=');
        if (equals != wnpos && equal(WideView(line).substr(0, equals), name)) {
            return line.substr(equals + 1);
        }
    }
    return {};
}

// The registry root by its name, any case, nothing trimmed.
std::uint32_t ModelRoot(WideView name) {
    const wchar_t* const names[] = {
        L"HKEY_CLASSES_ROOT",     L"HKEY_CURRENT_USER",   L"HKEY_LOCAL_MACHINE", L"HKEY_USERS",
        L"HKEY_PERFORMANCE_DATA", L"HKEY_CURRENT_CONFIG", L"HKEY_DYN_DATA"};
    for (std::uint32_t i = 0; i < 7; ++i) {
        if (AsciiNamesEqual(name, names[i])) return 0x80000000u + i;
    }
    return 0;
}

// DirectoryPart(path): a prefix of the path that is empty or ends in "\" or ":", with no "\"
// or ":" left after it.
void CheckDirectoryPart(WideView path, WideView directory) {
    FUZZ_CHECK(StartsWith(path, directory));
    FUZZ_CHECK(directory.empty() || directory.back() == L'\\' || directory.back() == L':');
    FUZZ_CHECK(path.find_first_of(L"\\:", directory.size()) == wnpos);
}

// The error box's text: the message itself, followed by at most one ".", and ending in a
// code unit of "." or lower; nothing is added to a message that already does.
void CheckShown(const WideText& message) {
    const WideText shown = messages::TextShown(message);
    FUZZ_CHECK(StartsWith(shown, message));
    FUZZ_CHECK(shown.size() <= message.size() + 1);
    if (shown.size() > message.size()) FUZZ_CHECK(shown.back() == L'.');
    if (!shown.empty()) FUZZ_CHECK(shown.back() <= L'.');
    if (message.empty() || message.back() <= L'.') FUZZ_CHECK(shown == message);
}

// A message with its "%s" replaced by the value, whatever code units the value holds (a "%s"
// in the value stays), then shown.
void CheckMessage(WideView pattern, WideView value) {
    const auto at = pattern.find(L"%s");
    FUZZ_CHECK(at != wnpos);
    const WideText message = messages::WithValue(pattern, value);
    FUZZ_CHECK(message == WideText(pattern.substr(0, at)) + WideText(value) +
                              WideText(pattern.substr(at + 2)));
    CheckShown(message);
}

bool ModelAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool ModelDriveStart(WideView path) {
    return path.size() >= 3 && ModelAsciiLetter(path[0]) && path[1] == L':' && path[2] == L'\\';
}

// A folder the removal's command can have as its current folder: a drive's folder ending in
// "\", which with the file's name makes at most 259 characters.
bool ModelFitsAsCommandFolder(WideView folder, std::size_t nameLength) {
    return ModelDriveStart(folder) && folder.back() == L'\\' && folder.size() + nameLength <= 259;
}

// A system folder the command line may name: a drive's path of ASCII letters, digits, blanks
// and \ : . _ - only.
bool ModelPlainSystemFolder(WideView folder) {
    if (!ModelDriveStart(folder)) return false;
    for (const wchar_t c : folder) {
        const bool plain = ModelAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L' ' ||
                           c == L'\\' || c == L':' || c == L'.' || c == L'_' || c == L'-';
        if (!plain) return false;
    }
    return true;
}

// A name Windows can create as a file of the desktop folder, by the description in rules.h and
// Windows' naming rules: no code unit below 0x20 (U+0000 included), none of < > : " / \ | ? *,
// and no device name. The device a name opens is named by its text before the first ".",
// without the blanks at its end (Windows drops them: "nul .txt" is the null device), in any
// ASCII letter case: CON, PRN, AUX, NUL, and COM or LPT with one digit, 0 to 9 or one of the
// superscripts 1, 2 and 3 that Windows reads as digits.
bool ModelPlainName(WideView name) {
    for (const wchar_t c : name) {
        if (c < 0x20) return false;
        for (const wchar_t reserved : {L'<', L'>', L':', L'"', L'/', L'\\', L'|', L'?', L'*'}) {
            if (c == reserved) return false;
        }
    }
    static const std::vector<WideText> devices = [] {
        std::vector<WideText> names = {L"CON", L"PRN", L"AUX", L"NUL"};
        for (const wchar_t* port : {L"COM", L"LPT"}) {
            for (const wchar_t digit : WideView(L"0123456789\u00B9\u00B2\u00B3")) {
                names.push_back(port + WideText(1, digit));
            }
        }
        return names;
    }();
    WideText base(name.substr(0, name.find(L'.')));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (const WideText& device : devices) {
        if (AsciiEqual(WideView(base), WideView(device))) return false;
    }
    return true;
}

// The path as Windows takes it past 260 characters: a path of 248 characters or more that is
// full (a drive, ":" and "\", or a network path "\\server\...") gets the "\\?\" prefix, a
// network path as "\\?\UNC\" and the path after its "\\". A shorter path, a relative one and
// one that already begins with "\\?\" or "\\.\" stay as they are.
WideText ModelExtendedLengthPath(WideView path) {
    if (path.size() < 248 || StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) {
        return WideText(path);
    }
    if (StartsWith(path, L"\\\\")) return WideText(L"\\\\?\\UNC\\") + WideText(path.substr(2));
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') {
        return WideText(L"\\\\?\\") + WideText(path);
    }
    return WideText(path);
}

void CheckExtendedLengthPath(WideView path) {
    const WideText extended = paths::ExtendedLengthPath(path);
    FUZZ_CHECK(extended == ModelExtendedLengthPath(path));
    const auto separator = path.find_last_of(L'\\');
    const WideView fileName = separator == wnpos ? path : path.substr(separator + 1);
    FUZZ_CHECK(EndsWith(extended, fileName));
}

// The run's name where the file gives no identity: the same for the same path, and always
// "Local\Vantrel-" and 16 hexadecimal digits in upper case, whatever the path's length.
void CheckRunMutexName(WideView pathInCapitals) {
    const WideText name = RunMutexName(std::nullopt, pathInCapitals);
    FUZZ_CHECK(name.size() == 30);
    FUZZ_CHECK(StartsWith(name, L"Local\\Vantrel-"));
    for (const wchar_t c : WideView(name).substr(14)) {
        FUZZ_CHECK((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'));
    }
    FUZZ_CHECK(RunMutexName(std::nullopt, WideText(pathInCapitals)) == name);
}

// The install folder's views: the 64-bit view is read only when the 32-bit view has no such
// key or value, whatever else its read found. `views` picks the 32-bit view's status.
void CheckRegistryViews(std::uint8_t views) {
    const auto status32 = static_cast<registry::ValueStatus>(views % 5);
    FUZZ_CHECK(registry::TryThe64BitView(status32) == (status32 == registry::ValueStatus::Missing));
}

// A setting's value by name.
using Feed = std::function<WideText(WideView)>;

// The stages of a run past the settings file, over values from `feed`.
void CheckStages(const Feed& feed, std::uint8_t registryViews) {
    // The install folder's stage: the value's name goes into its messages as UTF-16.
    const WideText valueName = feed(L"reg_sub_key");
    CheckMessage(messages::kWrongType, valueName);
    CheckMessage(messages::kReadFailed, valueName);
    const WideText installDir = feed(L"reg_open_key");
    CheckRegistryViews(registryViews);
    CheckExtendedLengthPath(installDir);

    // The shortcut's stage.
    shortcut::ShortcutSettings values;
    values.exe = feed(L"shortcut_exe");
    values.name = feed(L"shortcut_name");
    values.description = feed(L"shortcut_description");
    values.parameters = feed(L"shortcut_parameters");
    values.icon = feed(L"shortcut_icon");
    const shortcut::ShortcutTexts texts = shortcut::ComposeTexts(installDir, values);
    FUZZ_CHECK(StartsWith(texts.targetPath, installDir));
    FUZZ_CHECK(texts.targetPath == installDir + L"\\" + feed(L"shortcut_exe"));
    FUZZ_CHECK(texts.name == feed(L"shortcut_name"));
    FUZZ_CHECK(texts.linkFileName == L"\\" + texts.name + L".lnk");
    FUZZ_CHECK(texts.description == feed(L"shortcut_description"));
    FUZZ_CHECK(texts.arguments == feed(L"shortcut_parameters"));
    FUZZ_CHECK(texts.iconFile == feed(L"shortcut_icon"));
    // The working folder is the target's folder, which holds at least the install folder and
    // the "\" after it.
    CheckDirectoryPart(texts.targetPath, texts.workingDirectory);
    FUZZ_CHECK(texts.workingDirectory.size() > installDir.size());

    // The name check, against the model; a name it lets through keeps the shortcut in the
    // desktop folder: its file name holds no separator but the leading "\".
    const bool plain = shortcut::IsPlainFileName(texts.name);
    FUZZ_CHECK(plain == ModelPlainName(texts.name));
    if (plain) {
        FUZZ_CHECK(texts.linkFileName.find_first_of(L"\\/:", 1) == wnpos);
    } else {
        CheckMessage(messages::kBadName, texts.name);
    }
    CheckMessage(messages::kCannotSave, L"C:\\Users\\Vantrel\\Desktop" + texts.linkFileName);

    // A system message stands in for free text here: the description. The error box's rule
    // takes any text, one that ends in "." too, which no message of the program does.
    CheckShown(texts.description);
    const WideText trimmed = messages::TrimSystemMessage(texts.description);
    FUZZ_CHECK(StartsWith(texts.description, trimmed));
    for (const wchar_t c : WideView(texts.description).substr(trimmed.size())) {
        FUZZ_CHECK(c <= L' ' || c == L'.');
    }
    if (!trimmed.empty()) {
        FUZZ_CHECK(trimmed.back() > L' ' && trimmed.back() != L'.');
        CheckShown(trimmed);
    }

    // The icon, only asked for when shortcut_icon is set.
    const WideText& programPath = texts.targetPath;
    if (!texts.iconFile.empty()) {
        const WideText indexText = feed(L"shortcut_icon_index");
        if (!indexText.empty()) {
            if (const auto index = shortcut::ParseInteger(indexText)) {
                // The plain spellings of the same value read back as it.
                FUZZ_CHECK(shortcut::ParseInteger(Widened(std::to_string(*index))) == index);
                char hex[16];
                std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(*index));
                FUZZ_CHECK(shortcut::ParseInteger(Widened(hex)) == index);
                // Nothing follows the digits, which are ASCII.
                FUZZ_CHECK(WideView(L"0123456789abcdefABCDEF").find(indexText.back()) != wnpos);
                for (const wchar_t c : indexText) FUZZ_CHECK(c < 0x80);
            } else {
                CheckMessage(messages::kNotAnInteger, indexText);
            }
        }
        const WideText iconPath = feed(L"shortcut_icon_path");
        const auto which = shortcut::IconFolderFor(iconPath);
        const WideText folder = which == shortcut::IconFolder::InstallFolder   ? installDir
                                : which == shortcut::IconFolder::ProgramFolder ? programPath
                                                                               : WideText();
        const WideText location = shortcut::IconLocation(which, folder, texts.iconFile);
        FUZZ_CHECK(EndsWith(location, texts.iconFile));
        if (iconPath.empty()) {
            FUZZ_CHECK(which == shortcut::IconFolder::InstallFolder);
            FUZZ_CHECK(location == installDir + L"\\" + texts.iconFile);
        } else if (iconPath == L"this") {
            FUZZ_CHECK(which == shortcut::IconFolder::ProgramFolder);
            CheckDirectoryPart(
                programPath, WideView(location).substr(0, location.size() - texts.iconFile.size()));
        } else {
            FUZZ_CHECK(which == shortcut::IconFolder::AsWritten && location == texts.iconFile);
        }
    }

    // The settings file next to the program, the run's name, and the self-removal.
    const WideText settingsPath = paths::ChangeExtension(programPath, L".ini");
    FUZZ_CHECK(EndsWith(settingsPath, L".ini"));
    FUZZ_CHECK(paths::DirectoryPart(settingsPath) == paths::DirectoryPart(programPath));
    CheckDirectoryPart(programPath, paths::DirectoryPart(programPath));
    CheckMessage(messages::kCannotCreate, settingsPath);
    CheckMessage(messages::kCannotOpen, settingsPath);
    // The program capitalises its path by the system's rule; ASCII letters stand in for it.
    WideText capitals;
    for (const wchar_t c : programPath) capitals += AsciiUpper(c);
    CheckRunMutexName(capitals);
    CheckRunMutexName(programPath);
    // The removal's rules are checked on every path, so that the fuzzer need not find the
    // end_del line first. The program's folder reaches the command only as its current folder,
    // by the lengths the interpreter takes; a folder's text enters the command line only when
    // it is plain (here the registry key's text stands in for the system folder).
    const WideText endDel = feed(L"end_del");
    FUZZ_CHECK(cleanup::RemovalRequested(endDel) == (endDel == L"1"));
    const WideText fileName =
        cleanup::RemovalFileName(static_cast<std::uint32_t>(programPath.size()));
    FUZZ_CHECK(fileName.size() == 24 && StartsWith(fileName, L"Vnt-removal-") &&
               EndsWith(fileName, L".tmp"));
    const WideText folder = paths::DirectoryPart(programPath);
    FUZZ_CHECK(cleanup::FitsAsCommandFolder(folder, fileName) ==
               ModelFitsAsCommandFolder(folder, fileName.size()));
    FUZZ_CHECK(cleanup::IsPlainSystemFolder(installDir) == ModelPlainSystemFolder(installDir));
    for (const WideText& path : {programPath, settingsPath}) CheckExtendedLengthPath(path);
}

// The names the program asks for, and the name of each line (the first few hundred).
std::vector<WideText> NamesToLookUp(const std::vector<WideText>& lines) {
    std::vector<WideText> names = {
        L"reg_root_key",        L"reg_open_key",  L"reg_sub_key",
        L"shortcut_exe",        L"shortcut_name", L"shortcut_description",
        L"shortcut_parameters", L"shortcut_icon", L"shortcut_icon_path",
        L"shortcut_icon_index", L"end_del"};
    for (std::size_t i = 0; i < lines.size() && i < 300; ++i) {
        names.push_back(lines[i].substr(0, lines[i].find(L'=')));
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The encoding, by the rule in encoding.h: a mark first, else valid UTF-8 up to the first
    // NUL with a byte of 0x80 or more; the payload is the rest of the same bytes.
    FUZZ_CHECK(settings::IsValidUtf8(bytes) == ModelValidUtf8(bytes));
    const settings::DetectedText detected = settings::DetectEncoding(bytes);
    FUZZ_CHECK(detected.payload.data() + detected.payload.size() == bytes.data() + bytes.size());
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    bool highByte = false;
    for (const char c : text) highByte |= static_cast<unsigned char>(c) >= 0x80;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        FUZZ_CHECK(detected.encoding == settings::TextEncoding::Utf8 &&
                   detected.payload.size() == bytes.size() - 3);
    } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        FUZZ_CHECK(detected.encoding == (bytes[0] == '\xFF' ? settings::TextEncoding::Utf16Le
                                                            : settings::TextEncoding::Utf16Be) &&
                   detected.payload.size() == bytes.size() - 2);
    } else {
        const bool utf8 = highByte && ModelValidUtf8(text);
        FUZZ_CHECK(detected.encoding ==
                   (utf8 ? settings::TextEncoding::Utf8 : settings::TextEncoding::Ansi));
        FUZZ_CHECK(detected.payload.size() == bytes.size());
    }

    // The text, decoded a piece at a time: as the model reads it, with no NUL and never more
    // code units than bytes, whatever the size of the pieces.
    const WideText decoded = settings::DecodeText(bytes, DoubleByte);
    FUZZ_CHECK(decoded == ModelText(bytes));
    FUZZ_CHECK(decoded.find(L'\0') == wnpos && decoded.size() <= size);
    const std::size_t piece = size > 1 ? 1 + data[1] % 16 : 1;
    FUZZ_CHECK(settings::DecodeText(bytes, DoubleByte, DoubleByteLead, piece) == decoded);

    // The settings keep the bytes and find their lines in them again after a move.
    const std::vector<WideText> lines = ModelLines(decoded);
    settings::Settings loaded(AsciiNamesEqual, DoubleByte);
    loaded.Load(ByteText(bytes.begin(), bytes.end()));
    const settings::Settings settings = std::move(loaded);
    settings::Settings inPieces(NamesEqualIgnoringSoftHyphens, DoubleByte, DoubleByteLead, piece);
    inPieces.Load(ByteText(bytes.begin(), bytes.end()));
    for (const WideText& name : NamesToLookUp(lines)) {
        FUZZ_CHECK(settings.Lookup(name) == ModelLookup(lines, name));
        FUZZ_CHECK(inPieces.Lookup(name) ==
                   ModelLookup(lines, name, NamesEqualIgnoringSoftHyphens));
    }
    const auto lookup = [&settings](WideView name) { return settings.Lookup(name); };

    // The program passes only the value of reg_root_key to RootKeyFromName, but the rule takes
    // any text: checking every line and every value lets a root name anywhere in the input
    // reach it, not only one that follows the first "reg_root_key=".
    for (const WideText& line : lines) {
        FUZZ_CHECK(registry::RootKeyFromName(line) == ModelRoot(line));
        const auto equals = line.find(L'=');
        if (equals == wnpos) continue;
        const WideView value = WideView(line).substr(equals + 1);
        FUZZ_CHECK(registry::RootKeyFromName(value) == ModelRoot(value));
    }
    const WideText keyPath = lookup(L"reg_open_key");
    const WideView below = registry::KeyPathBelowRoot(keyPath);
    FUZZ_CHECK(below == (StartsWith(keyPath, L"\\") ? WideView(keyPath).substr(1) : keyPath));

    const std::uint8_t registryViews = size > 0 ? data[0] : 0;
    CheckStages(lookup, registryViews);

    const std::vector<WideText> unitLines = ModelLines(Utf16Units(bytes));
    CheckStages([&unitLines](WideView name) { return ModelLookup(unitLines, name); },
                registryViews);
    return 0;
}
