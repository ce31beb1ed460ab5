// The settings: the lines of the settings file and the lookup of a value by name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/text.h"

namespace settings {

// Case-insensitive comparison of two setting names under the user's locale.
using NamesEqual = bool (*)(WideView, WideView);

// Every line followed by CR LF, the last one included: the bytes of a file.
std::string JoinLines(const std::vector<std::string>& lines);

class Settings {
  public:
    explicit Settings(NamesEqual namesEqual) : namesEqual_(namesEqual) {}

    // Replaces the settings by the lines of `text`: CR LF, a lone LF and a lone CR each end a
    // line (LF then CR are two line ends); a line end at the very end does not start an extra
    // empty line. (The file's text ends at its first NUL: DecodeText stops there.)
    void Assign(WideText text);

    // The text after the first "=" of the first line whose name (the text before that "=")
    // equals `name`; empty when no line matches. Nothing is trimmed.
    WideText Lookup(WideView name) const;

  private:
    // A line as its place in text_, which stays valid when the settings are moved.
    struct Line {
        std::size_t start, length;
    };

    NamesEqual namesEqual_;
    WideText text_;
    std::vector<Line> lines_;
};

}  // namespace settings
