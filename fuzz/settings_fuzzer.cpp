// libFuzzer target: the input bytes are a settings file. It is read as the program reads it
// (Settings::Assign of the text, then every Lookup the program makes, in the program's order)
// and each value is fed to the rule that uses it; SplitLines is checked on the same bytes.
// Properties that must hold for any file are checked; a broken one aborts, and libFuzzer keeps
// the input as a crash.
//
// The program converts a file saved as UTF-8 or UTF-16 to ANSI (a Windows call) before the
// split; here the detection of the encoding is checked, and the lines are split from the bytes
// as they are, which is the program's path for an ANSI file.
//
// The rules over UTF-16 text (the shortcut's texts, the name check, the messages, the paths,
// the removal's variables, the run's name) take their values twice:
// - the ANSI values turned into UTF-16 by a stand-in for the Windows conversion, Latin-1: each
//   byte becomes the code unit of the same value. The rules only look at code units, and this
//   keeps every byte apart (0xB9, 0xB2 and 0xB3 are the superscript digits, as in code page
//   1252);
// - the same input read as UTF-16LE code units (two bytes each, the low one first; a leading
//   mark skipped, an odd last byte dropped), split into lines and looked up as the settings
//   are but by code units, so that the rules also see units beyond 0xFF, lone surrogates
//   included. As a NUL byte ends the settings text, a U+0000 ends this one: no value holds it,
//   as no value of the program does. The few rules that read ANSI text get these values
//   narrowed, a unit above 0xFF becoming "?" as in Windows' conversion to ANSI.
//
// The registry and the program's own path are not here: the value of reg_open_key stands in
// for the install folder read from the registry, and the shortcut's target path for the
// program's path, so that both are path-shaped texts the input controls. What the two views of
// the registry hold is taken from the input's first byte.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "app/run_failure.h"
#include "app/single_run.h"
#include "base/paths.h"
#include "base/registry_value.h"
#include "base/text.h"
#include "cleanup/removal.h"
#include "settings/encoding.h"
#include "settings/settings.h"
#include "shortcut/rules.h"

// Aborts with the property that failed, so that libFuzzer reports the input.
#define FUZZ_CHECK(property)                                                              \
    do {                                                                                  \
        if (!(property)) {                                                                \
            std::fprintf(stderr, "property failed (line %d): %s\n", __LINE__, #property); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

namespace {

constexpr auto npos = std::string_view::npos;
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
bool AsciiNamesEqual(std::string_view a, std::string_view b) { return AsciiEqual(a, b); }

// The stand-in for the ANSI to UTF-16 conversion: each byte as the code unit of its value.
WideText Latin1(std::string_view bytes) {
    WideText wide;
    for (const char c : bytes) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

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

// UTF-16 text for a rule that reads ANSI: a unit above 0xFF becomes "?".
std::string Narrowed(WideView text) {
    std::string narrow;
    for (const wchar_t c : text) narrow += c <= 0xFF ? static_cast<char>(c) : '?';
    return narrow;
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

// The lines by the rule in settings.h, a character at a time: CR LF, LF and CR each end a
// line, a NUL ends the text, and a line end at the very end starts no further line. The
// UTF-16 reading is split the same way, by code units.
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

// The value of `name` by the rule in settings.h. No name the program asks for holds "=", so
// the first line that is the name (in any case), "=" and a value is the one whose text before
// its first "=" is the name. The value is then a suffix of that line.
template <typename Text>
Text ModelLookup(const std::vector<Text>& lines, std::string_view name) {
    const Text wanted(name.begin(), name.end());
    for (const Text& line : lines) {
        if (line.size() > wanted.size() && line[wanted.size()] == '=' &&
            AsciiEqual(line.substr(0, wanted.size()), wanted)) {
            return line.substr(wanted.size() + 1);
        }
    }
    return {};
}

// The registry root by its name, any case, nothing trimmed.
std::uint32_t ModelRoot(std::string_view name) {
    const char* const names[] = {
        "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
        "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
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
    const WideText shown = TextShown(message);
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
    const WideText message = WithValue(pattern, value);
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

// The run's name: the same for the same path, and always "Local\Vantrel-" and 16 hexadecimal
// digits in upper case, whatever the path's length.
void CheckRunMutexName(WideView pathInCapitals) {
    const WideText name = RunMutexName(pathInCapitals);
    FUZZ_CHECK(name.size() == 30);
    FUZZ_CHECK(StartsWith(name, L"Local\\Vantrel-"));
    for (const wchar_t c : WideView(name).substr(14)) {
        FUZZ_CHECK((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'));
    }
    FUZZ_CHECK(RunMutexName(WideText(pathInCapitals)) == name);
}

// The install folder read from the two views of the registry: the 32-bit view first, the
// 64-bit one only when the 32-bit view has no such key or value, and then its result as it is.
// `views` picks the status of each view among the five, in their order.
void CheckRegistryViews(std::uint8_t views, const WideText& in32, const WideText& in64) {
    const auto status32 = static_cast<RegistryStatus>(views % 5);
    const auto status64 = static_cast<RegistryStatus>(views / 5 % 5);
    const auto held = [](RegistryStatus status, const WideText& text) {
        return RegistryString{status, status == RegistryStatus::Found ? text : WideText()};
    };
    std::vector<bool> asked;
    const RegistryString value = shortcut::ReadPreferring32BitView([&](bool in64BitView) {
        asked.push_back(in64BitView);
        return in64BitView ? held(status64, in64) : held(status32, in32);
    });
    const bool missing = status32 == RegistryStatus::Missing;
    FUZZ_CHECK(asked == (missing ? std::vector<bool>{false, true} : std::vector<bool>{false}));
    const RegistryString expected = missing ? held(status64, in64) : held(status32, in32);
    FUZZ_CHECK(value.status == expected.status && value.text == expected.text);
}

// A setting's value by name, as the rules over ANSI text read it and as UTF-16.
struct Feed {
    std::function<std::string(std::string_view)> ansi;
    std::function<WideText(std::string_view)> wide;
};

// The stages of a run past the settings file, over values from `feed`.
void CheckStages(const Feed& feed, std::uint8_t registryViews) {
    // The install folder's stage: the value's name goes into its messages as UTF-16.
    const WideText valueName = feed.wide("reg_sub_key");
    CheckMessage(messages::kWrongType, valueName);
    CheckMessage(messages::kReadFailed, valueName);
    const WideText installDir = feed.wide("reg_open_key");
    CheckRegistryViews(registryViews, installDir, valueName);
    CheckExtendedLengthPath(installDir);

    // The shortcut's stage: the texts are looked up in their fixed order.
    std::vector<std::string> asked;
    const shortcut::ShortcutTexts texts =
        shortcut::ComposeTexts(installDir, [&](std::string_view name) {
            asked.emplace_back(name);
            return feed.wide(name);
        });
    FUZZ_CHECK(
        (asked == std::vector<std::string>{"shortcut_exe", "shortcut_name", "shortcut_description",
                                           "shortcut_parameters", "shortcut_icon"}));
    FUZZ_CHECK(StartsWith(texts.targetPath, installDir));
    FUZZ_CHECK(texts.targetPath == installDir + L"\\" + feed.wide("shortcut_exe"));
    FUZZ_CHECK(texts.name == feed.wide("shortcut_name"));
    FUZZ_CHECK(texts.linkFileName == L"\\" + texts.name + L".lnk");
    FUZZ_CHECK(texts.description == feed.wide("shortcut_description"));
    FUZZ_CHECK(texts.arguments == feed.wide("shortcut_parameters"));
    FUZZ_CHECK(texts.iconFile == feed.wide("shortcut_icon"));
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
    const WideText trimmed = shortcut::TrimSystemMessage(texts.description);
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
        const std::string indexText = feed.ansi("shortcut_icon_index");
        if (!indexText.empty()) {
            if (const auto index = shortcut::ParseInteger(indexText)) {
                // The plain spellings of the same value read back as it.
                FUZZ_CHECK(shortcut::ParseInteger(std::to_string(*index)) == index);
                char hex[16];
                std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(*index));
                FUZZ_CHECK(shortcut::ParseInteger(hex) == index);
                // Nothing follows the digits.
                FUZZ_CHECK(std::string_view("0123456789abcdefABCDEF").find(indexText.back()) !=
                           npos);
            } else {
                CheckMessage(messages::kNotAnInteger, feed.wide("shortcut_icon_index"));
            }
        }
        const std::string iconPath = feed.ansi("shortcut_icon_path");
        int reads = 0;
        const WideText location =
            shortcut::IconLocation(texts.iconFile, iconPath, programPath, [&] {
                ++reads;
                return installDir;
            });
        FUZZ_CHECK(EndsWith(location, texts.iconFile));
        if (iconPath.empty()) {
            FUZZ_CHECK(reads == 1 && location == installDir + L"\\" + texts.iconFile);
        } else if (iconPath == "this") {
            FUZZ_CHECK(reads == 0);
            CheckDirectoryPart(
                programPath, WideView(location).substr(0, location.size() - texts.iconFile.size()));
        } else {
            FUZZ_CHECK(reads == 0 && location == texts.iconFile);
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
    const std::string endDel = feed.ansi("end_del");
    FUZZ_CHECK(cleanup::RemovalRequested(endDel) == (endDel == "1"));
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The encoding, by the rule in encoding.h: a mark first, then valid UTF-8 with a byte of
    // 0x80 or more; the payload is the rest of the same bytes.
    FUZZ_CHECK(settings::IsValidUtf8(bytes) == ModelValidUtf8(bytes));
    const settings::DetectedText detected = settings::DetectEncoding(bytes);
    FUZZ_CHECK(detected.payload.data() + detected.payload.size() == bytes.data() + bytes.size());
    bool highByte = false;
    for (const char c : bytes) highByte |= static_cast<unsigned char>(c) >= 0x80;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        FUZZ_CHECK(detected.encoding == settings::TextEncoding::Utf8 &&
                   detected.payload.size() == bytes.size() - 3);
    } else if (StartsWith(bytes, "\xFF\xFE")) {
        FUZZ_CHECK(detected.encoding == settings::TextEncoding::Utf16Le &&
                   detected.payload.size() == bytes.size() - 2);
    } else {
        const bool utf8 = highByte && ModelValidUtf8(bytes);
        FUZZ_CHECK(detected.encoding ==
                   (utf8 ? settings::TextEncoding::Utf8 : settings::TextEncoding::Ansi));
        FUZZ_CHECK(detected.payload.size() == bytes.size());
    }

    // Reading the lines: views into the input, in order, without line ends.
    const std::vector<std::string_view> views = settings::SplitLines(bytes);
    const char* after = bytes.data();
    for (const std::string_view line : views) {
        FUZZ_CHECK(line.data() >= after && line.data() + line.size() <= bytes.data() + size);
        FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == npos);
        after = line.data() + line.size();
    }
    const std::vector<std::string> lines(views.begin(), views.end());
    FUZZ_CHECK(lines == ModelLines(std::string(bytes)));
    // The default file is written with JoinLines and read back with the same split.
    const std::string joined = settings::JoinLines(lines);
    const std::vector<std::string_view> again = settings::SplitLines(joined);
    FUZZ_CHECK(std::vector<std::string>(again.begin(), again.end()) == lines);

    // The settings keep the whole text and find their lines in it again after a move.
    settings::Settings loaded(AsciiNamesEqual);
    loaded.Assign(std::string(bytes));
    const settings::Settings file = std::move(loaded);
    FUZZ_CHECK(file.Text() == bytes);
    FUZZ_CHECK(file.LineCount() == lines.size());
    const auto lookup = [&file, &lines](std::string_view name) {
        std::string value = file.Lookup(name);
        FUZZ_CHECK(value == ModelLookup(lines, name));
        return value;
    };

    // The program passes only the value of reg_root_key to RootKeyFromName, but the rule takes
    // any text: checking every line and every value lets a root name anywhere in the input
    // reach it, not only one that follows the first "reg_root_key=".
    for (const std::string_view line : views) {
        FUZZ_CHECK(shortcut::RootKeyFromName(line) == ModelRoot(line));
        const auto equals = line.find('=');
        if (equals == npos) continue;
        const std::string_view value = line.substr(equals + 1);
        FUZZ_CHECK(shortcut::RootKeyFromName(value) == ModelRoot(value));
    }
    const std::string rootName = lookup("reg_root_key");
    FUZZ_CHECK(shortcut::RootKeyFromName(rootName) == ModelRoot(rootName));
    const std::string keyPath = lookup("reg_open_key");
    const std::string_view below = shortcut::KeyPathBelowRoot(keyPath);
    FUZZ_CHECK(below == (StartsWith(keyPath, "\\") ? keyPath.substr(1) : keyPath));

    const std::uint8_t registryViews = size > 0 ? data[0] : 0;
    CheckStages({lookup, [&lookup](std::string_view name) { return Latin1(lookup(name)); }},
                registryViews);

    const std::vector<WideText> unitLines = ModelLines(Utf16Units(bytes));
    const auto wideLookup = [&unitLines](std::string_view name) {
        return ModelLookup(unitLines, name);
    };
    CheckStages(
        {[&wideLookup](std::string_view name) { return Narrowed(wideLookup(name)); }, wideLookup},
        registryViews);
    return 0;
}
