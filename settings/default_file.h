// The commented settings file written on a first run.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"

namespace settings {

// The 32 lines of the default settings file, without line ends.
std::vector<ByteText> DefaultLines();

}  // namespace settings
