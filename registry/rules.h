// The registry value that holds the install folder: the root named in the settings, the key
// path below it, and which view of the registry is read.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "registry/value.h"

namespace registry {

// The registry root named by `name` (letters a to z raised first, nothing trimmed), or 0. Only
// ASCII letters count: a letter of another script matches none of the names.
std::uint32_t RootKeyFromName(WideView name);

// The name of a root that RootKeyFromName gives; empty for 0.
WideView RootKeyName(std::uint32_t root);

// The key path as it is opened below the root: one leading "\" dropped.
WideView KeyPathBelowRoot(WideView keyPath);

// The install folder's value is read as a 32-bit program sees it first (on 64-bit Windows, the
// 32-bit view of the registry); only when that view has no such key or value, given what its
// read found, is it read again in the 64-bit view, where a 64-bit installer writes.
bool TryThe64BitView(ValueStatus in32BitView);

}  // namespace registry
