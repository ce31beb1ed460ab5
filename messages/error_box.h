// The error box's text: a message with its value filled in, and the "." rule.
#pragma once

#include <initializer_list>

#include "base/text.h"

namespace messages {

// `pattern` with each "%s" replaced by the next of `values`, in order; a "%s" inside a value
// is text, and a "%s" left without a value stays.
inline WideText WithValues(WideView pattern, std::initializer_list<WideView> values) {
    WideText text;
    std::size_t from = 0;
    for (const WideView value : values) {
        const auto at = pattern.find(L"%s", from);
        if (at == WideView::npos) break;
        text.append(pattern.substr(from, at - from)).append(value);
        from = at + 2;
    }
    return text.append(pattern.substr(from));
}

// `pattern` with its "%s" replaced by `value`.
inline WideText WithValue(WideView pattern, WideView value) { return WithValues(pattern, {value}); }

// The text of the error box: a "." is added unless the message is empty or ends in a character
// whose code is "." (0x2E) or lower, such as "'", ")" or a blank.
inline WideText TextShown(WideText message) {
    if (!message.empty() && message.back() > L'.') message += L'.';
    return message;
}

}  // namespace messages
