// The rules that turn settings and the install folder into the shortcut's texts.
#pragma once

#include <cstdint>
#include <optional>

#include "base/text.h"

namespace shortcut {

// The icon index syntax: blanks, then a signed decimal in the 32-bit range, or one of the
// prefixes "$", "x", "X", "0x", "0X" and hexadecimal digits of a 32-bit pattern. Blanks, signs,
// prefixes and digits are ASCII: a digit of another script is no digit.
std::optional<std::int32_t> ParseInteger(WideView text);

// The settings the shortcut's texts are made of, as the file holds them.
struct ShortcutSettings {
    WideText exe;          // shortcut_exe
    WideText name;         // shortcut_name
    WideText description;  // shortcut_description
    WideText parameters;   // shortcut_parameters
    WideText icon;         // shortcut_icon
};

struct ShortcutTexts {
    WideText name;  // shortcut_name as written
    WideText targetPath;
    WideText linkFileName;  // "\" + name + ".lnk", joined to the desktop folder
    WideText description;
    WideText arguments;
    WideText iconFile;
    WideText workingDirectory;
};

// The texts for the target in `installDir`; no separator is added or removed.
ShortcutTexts ComposeTexts(WideView installDir, const ShortcutSettings& settings);

// A shortcut name must name a file in the desktop folder that Windows can create: no path, none
// of the characters < > : " / \ | ? * or the control characters, and no device name such as
// CON, NUL or COM1 (also with an extension, in any letter case). An empty name is allowed.
bool IsPlainFileName(WideView name);

// The folder the icon file lies in, by the value of shortcut_icon_path: empty, the install
// folder (read again for the icon); exactly "this", the program's own folder; anything else,
// none: shortcut_icon is taken as written.
enum class IconFolder { InstallFolder, ProgramFolder, AsWritten };
IconFolder IconFolderFor(WideView iconPathSetting);

// The icon's location: the install folder + "" + the icon file, the folder part of the
// program's path + the icon file, or the icon file alone. `folder` is the install folder or the
// program's path, as `which` names it; unused for AsWritten.
WideText IconLocation(IconFolder which, WideView folder, const WideText& iconFile);

}  // namespace shortcut
