// The one way a stage reports that the run cannot go on: an exception carrying the message
// for the error box. Only the form-creation frame catches it.
#pragma once

#include <utility>

#include "base/text.h"

class RunFailure {
  public:
    explicit RunFailure(WideText message) : message_(std::move(message)) {}
    const WideText& message() const { return message_; }

  private:
    WideText message_;
};
