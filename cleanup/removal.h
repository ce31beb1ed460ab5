// The self-removal: deleting the settings file and the program once the shortcut is saved.
#pragma once

#include <string_view>
#include <vector>

#include "base/text.h"

namespace cleanup {

// The environment variables that hand the program's path and the settings file's path to the
// command interpreter.
inline constexpr wchar_t kProgramVariable[] = L"VNT_REMOVE_PATH";
inline constexpr wchar_t kSettingsVariable[] = L"VNT_REMOVE_SETTINGS";

// Only the exact value "1" asks for the removal.
inline bool RemovalRequested(WideView endDel) { return endDel == L"1"; }

// The hidden command that deletes the program once it has ended: about once a second, for
// about 30 seconds, until the file is gone; then it deletes the settings file once more, in
// case a start in the meantime wrote a new one. The paths come from the two variables with
// delayed expansion, whose values Windows' interpreter never expands again.
WideText RemovalCommandLine(WideView systemDirectory);

// The names that the path's text could refer to as %NAME% or !NAME! (the text between two
// consecutive "%" or "!", and its part before a ":"). Wine's interpreter expands such names
// even inside an expanded value, so they must not be defined for the hidden command.
std::vector<WideText> VariablesNamedIn(WideView path);

}  // namespace cleanup
