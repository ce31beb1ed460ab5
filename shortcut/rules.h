// The rules that turn settings and the install folder into the shortcut's texts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/registry_value.h"
#include "base/text.h"

namespace shortcut {

// The registry root named by `name` (letters a to z raised first, nothing trimmed), or 0. Only
// ASCII letters count: a letter of another script matches none of the names.
std::uint32_t RootKeyFromName(WideView name);

// The key path as it is opened below the root: one leading "\" dropped.
WideView KeyPathBelowRoot(WideView keyPath);

// The install folder's value as a 32-bit program sees it first (on 64-bit Windows, the 32-bit
// view of the registry); only when that view has no such key or value is it read from the
// 64-bit view, where a 64-bit installer writes. `read(true)` reads the 64-bit view.
RegistryString ReadPreferring32BitView(const std::function<RegistryString(bool)>& read);

// The icon index syntax: blanks, then a signed decimal in the 32-bit range, or one of the
// prefixes "$", "x", "X", "0x", "0X" and hexadecimal digits of a 32-bit pattern. Blanks, signs,
// prefixes and digits are ASCII: a digit of another script is no digit.
std::optional<std::int32_t> ParseInteger(WideView text);

// A setting's value by name.
using LookupFn = std::function<WideText(WideView)>;

struct ShortcutTexts {
    WideText name;  // shortcut_name as written
    WideText targetPath;
    WideText linkFileName;  // "\" + name + ".lnk", joined to the desktop folder
    WideText description;
    WideText arguments;
    WideText iconFile;
    WideText workingDirectory;
};

// The texts, looked up in their fixed order; no separator is added or removed.
ShortcutTexts ComposeTexts(WideView installDir, const LookupFn& lookup);

// A shortcut name must name a file in the desktop folder that Windows can create: no path, none
// of the characters < > : " / \ | ? * or the control characters, and no device name such as
// CON, NUL or COM1 (also with an extension, in any letter case). An empty name is allowed.
bool IsPlainFileName(WideView name);

// Where the icon is taken from, by the value of shortcut_icon_path: empty, the install folder
// (read again, hence the callback); exactly "this", the program's own folder; else as written.
WideText IconLocation(const WideText& iconFile, WideView iconPathSetting, WideView programPath,
                      const std::function<WideText()>& readInstallDir);

// A system message as shown: trailing blanks, control characters and periods removed.
WideText TrimSystemMessage(WideView text);

}  // namespace shortcut
