// The rules that turn settings and the install folder into the shortcut's texts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shortcut {

// The registry root named by `name` (letters a to z raised first, nothing trimmed), or 0.
std::uint32_t RootKeyFromName(std::string_view name);

// The key path as it is opened below the root: one leading "\" dropped.
std::string_view KeyPathBelowRoot(std::string_view keyPath);

// The icon index syntax: blanks, then a signed decimal in the 32-bit range, or one of the
// prefixes "$", "x", "X", "0x", "0X" and hexadecimal digits of a 32-bit pattern.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// Settings value by name.
using LookupFn = std::function<std::string(std::string_view)>;

struct ShortcutTexts {
    std::string name;  // shortcut_name as written
    std::string targetPath;
    std::string linkFileName;  // "\" + name + ".lnk", joined to the desktop folder
    std::string description;
    std::string arguments;
    std::string iconFile;
    std::string workingDirectory;
};

// The texts, looked up in their fixed order; no separator is added or removed.
ShortcutTexts ComposeTexts(std::string_view installDir, const LookupFn& lookup);

// A shortcut name must name a file in the desktop folder, not a path.
bool IsPlainFileName(std::string_view name);

// Where the icon is taken from, by the value of shortcut_icon_path: empty, the install folder
// (read again, hence the callback); exactly "this", the program's own folder; else as written.
std::string IconLocation(const std::string& iconFile, std::string_view iconPathSetting,
                         std::string_view programPath,
                         const std::function<std::string()>& readInstallDir);

// A system message as shown: trailing blanks, control characters and periods removed.
std::string TrimSystemMessage(std::string_view text);

}  // namespace shortcut
