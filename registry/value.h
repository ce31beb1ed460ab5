// What reading one registry string value found.
#pragma once

#include "base/text.h"

namespace registry {

enum class ValueStatus {
    Found,       // a REG_SZ or REG_EXPAND_SZ value, taken up to its first NUL, never expanded
    Empty,       // the value exists with a size of 0
    Missing,     // no root, no key or no value of that name
    WrongType,   // a value of another type
    ReadFailed,  // the size was known but reading the data failed
};

struct StringValue {
    ValueStatus status;
    WideText text;
};

}  // namespace registry
