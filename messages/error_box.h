// The error box's text: a message with its value filled in, and the "." rule.
#pragma once

#include "base/text.h"

namespace messages {

// `pattern` with its "%s" replaced by `value`.
inline WideText WithValue(WideView pattern, WideView value) {
    WideText text(pattern);
    const auto at = text.find(L"%s");
    if (at != WideText::npos) text.replace(at, 2, value);
    return text;
}

// The text of the error box: a "." is added unless the message is empty or ends in a character
// whose code is "." (0x2E) or lower, such as "'", ")" or a blank.
inline WideText TextShown(WideText message) {
    if (!message.empty() && message.back() > L'.') message += L'.';
    return message;
}

}  // namespace messages
