// The stages of the run sequence, in the order FormCreate calls them. They read and write the
// unit state of Unit1 and raise a run failure when the run cannot go on.
#pragma once

#include "base/text.h"

// The program's path with the extension ".ini", computed afresh at each use.
WideText SettingsPath();

// Writes the default file when there is no settings file (true: the run ends here), else loads
// the file into Settings.
bool SettingsStage();

// Reads the value named by RegRootKey, RegKeyPath and RegValueName; empty when there is no
// such value.
WideText ReadInstallDir();

// Sets RegRootKey, RegKeyPath and RegValueName from the settings and reads the install folder.
WideText InstallDirStage();

// Composes the shortcut for the target in `installDir` and saves it in the desktop folder.
void ShortcutStage(const WideText& installDir);

// Deletes the settings file and the program when end_del is "1": both, or, where the
// program's removal can't be arranged, neither.
void SelfRemovalStage();
