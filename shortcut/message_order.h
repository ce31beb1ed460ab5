// The order in which the system's text for an error code is asked for.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace shortcut {

inline constexpr std::uint32_t kUserDefaultLanguage = 0x0400;  // LANG_USER_DEFAULT
// Language 0: the system's own fallback order (the thread's, the user's, the system's
// language, then English).
inline constexpr std::uint32_t kAnyLanguage = 0;

// The system's text for a code: in the user's default language, or, when that language has no
// text (an English Windows with French formats has no French message table), in the first
// language that has one. `format(language)` gives the text in that language, empty when none.
template <typename Format>
WideText SystemMessageInOrder(Format format) {
    WideText text = format(kUserDefaultLanguage);
    return text.empty() ? format(kAnyLanguage) : text;
}

}  // namespace shortcut
