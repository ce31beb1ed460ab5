// The trial's report: what players get from the settings file on this machine, in the try's
// language, the players' messages quoted in French as they see them.
#pragma once

#include <optional>
#include <vector>

#include "app/stages.h"
#include "base/text.h"
#include "findings/findings.h"
#include "platform/trial.h"

// What the trial found, stage by stage as Vnt.exe runs them.
struct TrialFacts {
    WideText settingsPath;
    WideText encoding;
    WideText registryValue;                      // the root, key and value read, in words
    std::optional<InstallDirFound> installDir;   // none when the run stopped before it
    std::optional<WideText> box;                 // the error box players see
    WideText linkFileName;                       // the shortcut's file name, once saved
    WideText meantTarget;                        // the target the program composed
    std::optional<platform::SavedFields> saved;  // the shortcut as the shell reads it back
    bool targetExists = false;
    RemovalPlan removal = RemovalPlan::NotAsked;
    std::vector<findings::Finding> findings;  // refused first
};

struct TrialReport {
    WideText text;
    int exitCode;  // 0: players get the shortcut as meant; 1: they don't
};

TrialReport Report(const TrialFacts& facts);
