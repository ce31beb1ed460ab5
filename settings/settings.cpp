#include "settings/settings.h"

namespace settings {

namespace {

// Calls `take` with each line of `text`, in order (the rules of Settings::Assign).
template <typename Take>
void ForEachLine(WideView text, Take take) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
        take(text.substr(start, end - start));
        if (end == text.size()) return;
        // CR LF is one line end; LF then CR are two.
        const bool crLf = text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n';
        start = end + (crLf ? 2 : 1);
    }
}

}  // namespace

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void Settings::Assign(WideText text) {
    text_ = std::move(text);
    // Counted first, so that a large file's lines take no more room than they need.
    std::size_t count = 0;
    ForEachLine(text_, [&count](WideView) { ++count; });
    lines_.clear();
    lines_.reserve(count);
    ForEachLine(text_, [this](WideView line) {
        lines_.push_back({static_cast<std::size_t>(line.data() - text_.data()), line.size()});
    });
}

WideText Settings::Lookup(WideView name) const {
    for (const auto [start, length] : lines_) {
        const WideView line(text_.data() + start, length);
        const auto equals = line.find(L'=');
        if (equals != WideView::npos && namesEqual_(line.substr(0, equals), name)) {
            return WideText(line.substr(equals + 1));
        }
    }
    return {};
}

}  // namespace settings
