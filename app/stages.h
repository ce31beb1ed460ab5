// The stages of the run sequence, in the order FormCreate calls them. Each takes what it uses
// and returns what it makes; FormCreate keeps the results in the unit state of Unit1. A stage
// raises a run failure when the run cannot go on.
#pragma once

#include <cstdint>
#include <string>

#include "base/text.h"
#include "settings/settings.h"

// The program's path with the extension ".ini", computed afresh at each use.
WideText SettingsPath();

// The bytes of the settings: the settings file's, or the default file's when there was none and
// the stage has just written it (then the run ends here).
struct SettingsText {
    ByteText bytes;
    bool defaultFileWritten;
};
SettingsText SettingsStage();

// Reads the value named by RegRootKey, RegKeyPath and RegValueName; empty when there is no
// such value.
WideText ReadInstallDir();

// What the shortcut stage made of the settings, once the shortcut is saved.
struct SavedShortcut {
    WideText linkFileName;
    WideText iconFile;
    std::int32_t iconIndex;
    WideText targetPath;
};
// Composes the shortcut for the target in `installDir` and saves it in the desktop folder.
SavedShortcut ShortcutStage(const settings::Settings& settings, const WideText& installDir);

// Has the program and then the settings file deleted when end_del is "1", `installDir` is not
// empty and the shortcut's `targetPath` is a file: by a command that runs once the program has
// ended, or, where that command can't be seen waiting for the end, neither.
void SelfRemovalStage(const settings::Settings& settings, const WideText& installDir,
                      const WideText& targetPath);
