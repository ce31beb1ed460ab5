// Reading one string value from the registry.
#pragma once

#include <cstdint>

#include "registry/value.h"

namespace platform {

// Opens `keyPath` below `root` for reading (never creating it) and reads `valueName`, in the
// registry view of this 32-bit program or, with `in64BitView`, in the 64-bit view (the flag is
// ignored by 32-bit Windows, which has one view).
registry::StringValue ReadRegistryString(std::uint32_t root, const WideText& keyPath,
                                         const WideText& valueName, bool in64BitView);

}  // namespace platform
