// The stages of the run sequence, in the order FormCreate calls them. Each takes what it uses
// and returns what it makes; FormCreate keeps the results in the unit state of Unit1. A stage
// raises a run failure when the run cannot go on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/text.h"
#include "registry/value.h"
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

// What the install folder stage found: the folder (empty when there is no such value), and
// where: what the read found and whether in the 64-bit view.
struct InstallDirFound {
    WideText dir;
    registry::ValueStatus status;
    bool in64BitView;
};
// Sets RegRootKey, RegKeyPath and RegValueName from the settings, in that order, and reads the
// install folder.
InstallDirFound InstallDirStage(const settings::Settings& settings);

// What the shortcut stage made of the settings, once the shortcut is saved.
struct SavedShortcut {
    WideText linkFileName;
    WideText iconFile;
    std::int32_t iconIndex;
    WideText targetPath;
};
// Composes the shortcut for the target in `installDir` and saves it in the desktop folder, or
// in `folder` where one is given (a trial's, never the desktop).
SavedShortcut ShortcutStage(const settings::Settings& settings, const WideText& installDir,
                            const std::optional<WideText>& folder = std::nullopt);

// True when the shortcut's target is a file: its path as the shell starts it, with its
// environment variables expanded (an install folder read as REG_EXPAND_SZ is kept as written).
bool TargetExists(const WideText& targetPath);

// Whether the removal goes ahead: asked for by end_del ("1" exactly), the install folder found,
// and the shortcut's target a file there; else why both files stay.
enum class RemovalPlan { NotAsked, NoInstallFolder, NoTarget, GoesAhead };
RemovalPlan PlanRemoval(const settings::Settings& settings, const WideText& installDir,
                        const WideText& targetPath);

// Has the program and then the settings file deleted when end_del is "1", `installDir` is not
// empty and the shortcut's `targetPath` is a file: by a command that runs once the program has
// ended, or, where that command can't be seen waiting for the end, neither.
void SelfRemovalStage(const settings::Settings& settings, const WideText& installDir,
                      const WideText& targetPath);
