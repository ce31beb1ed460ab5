#include "shortcut/check.h"

#include <algorithm>
#include <utility>

#include "base/paths.h"

namespace shortcut {

namespace {

// The path with each run of "\" as one (the two that begin a network path kept) and without a
// final "\" unless it is all that follows a drive or the root.
WideText Folded(WideView path) {
    const std::size_t start = path.substr(0, 2) == L"\\\\" ? 2 : 0;
    WideText folded(path.substr(0, start));
    for (const wchar_t c : path.substr(start)) {
        if (c == L'\\' && folded.size() > start && folded.back() == L'\\') continue;
        folded += c;
    }
    const std::size_t size = folded.size();
    const bool root = folded == L"\\" || (size >= 2 && folded[size - 2] == L':');
    if (size > start && folded.back() == L'\\' && !root) folded.pop_back();
    return folded;
}

bool SameFile(const PathForms& meant, const PathForms& read) {
    return std::any_of(meant.begin(), meant.end(), [&](const PathForm& m) {
        return m.file && std::any_of(read.begin(), read.end(),
                                     [&](const PathForm& r) { return r.file == m.file; });
    });
}

bool SameText(const PathForms& meant, const PathForms& read) {
    return std::any_of(meant.begin(), meant.end(), [&](const PathForm& m) {
        return std::any_of(read.begin(), read.end(), [&](const PathForm& r) {
            return Folded(m.capitals) == Folded(r.capitals);
        });
    });
}

bool Exists(const PathForms& forms) {
    return std::any_of(forms.begin(), forms.end(), [](const PathForm& f) { return f.file; });
}

// A program is started by a path, and in a folder, of at most 259 characters (MAX_PATH less its
// terminator; a folder's counted with its final "\"): a longer one starts nothing.
constexpr std::size_t kLongestStartPath = 259;

bool Startable(const PathForms& forms, bool folder) {
    return std::any_of(forms.begin(), forms.end(), [folder](const PathForm& f) {
        const bool slashToAdd = folder && (f.capitals.empty() || f.capitals.back() != L'\\');
        return f.capitals.size() + (slashToAdd ? 1 : 0) <= kLongestStartPath;
    });
}

bool KeptOrCutShort(WideView meant, WideView read) {
    return read.size() <= meant.size() && meant.substr(0, read.size()) == read;
}

}  // namespace

bool SamePlace(const PathForms& meant, const PathForms& read) {
    if (meant.empty() || read.empty()) return meant.empty() && read.empty();
    return Exists(meant) ? SameFile(meant, read) : SameText(meant, read);
}

LostFields Compare(const LinkFacts& meant, const LinkFacts& read) {
    LostFields lost;
    lost.target = !SamePlace(meant.target, read.target) || !Startable(meant.target, false) ||
                  !Startable(read.target, false);
    lost.workingDirectory = !SamePlace(meant.workingDirectory, read.workingDirectory) ||
                            !Startable(meant.workingDirectory, true) ||
                            !Startable(read.workingDirectory, true);
    lost.arguments = meant.arguments != read.arguments;
    lost.description = !KeptOrCutShort(meant.description, read.description);
    lost.icon =
        !SamePlace(meant.iconLocation, read.iconLocation) || meant.iconIndex != read.iconIndex;
    return lost;
}

namespace {

WideText ShortTemporaryName(unsigned attempt) {
    return L"Vnt-" + WideText(1, static_cast<wchar_t>(L'0' + attempt)) + L".tmp";
}

}  // namespace

std::vector<WideText> TemporaryLinkNames(std::uint32_t processId, std::size_t desktopLength,
                                         std::size_t linkPathLength) {
    const auto fits = [desktopLength](const WideText& name) {
        return desktopLength + 1 + name.size() <= kLongestLinkPath;
    };
    std::vector<WideText> names;
    std::vector<WideText> longNames;
    for (unsigned attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        WideText longName = paths::NumberedName(L"Vnt-shortcut-", processId, attempt, L".tmp");
        WideText shortName = ShortTemporaryName(attempt);
        if (fits(longName)) {
            names.push_back(longName);
        } else if (fits(shortName)) {
            names.push_back(std::move(shortName));
        }
        longNames.push_back(std::move(longName));
    }
    if (names.empty() && linkPathLength > kLongestLinkPath) return longNames;
    return names;
}

}  // namespace shortcut
