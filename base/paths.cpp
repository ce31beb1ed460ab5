#include "base/paths.h"

namespace paths {

WideText ChangeExtension(WideView path, WideView extension) {
    const auto last = path.find_last_of(L".\\:");
    const bool hasExtension = last != WideView::npos && path[last] == L'.';
    WideText result(hasExtension ? path.substr(0, last) : path);
    result += extension;
    return result;
}

WideText DirectoryPart(WideView path) {
    const auto last = path.find_last_of(L"\\:");
    return last == WideView::npos ? WideText() : WideText(path.substr(0, last + 1));
}

std::vector<HoldingFolder> HoldingFolders(WideView folder) {
    if (!folder.empty() && folder.back() == L'\\') folder.remove_suffix(1);
    std::vector<HoldingFolder> holding;
    for (std::size_t end = folder.size(); end > 0;) {
        const auto slash = folder.rfind(L'\\', end - 1);
        if (slash == WideView::npos || slash + 1 == end) break;
        holding.push_back({WideText(folder.substr(0, slash + 1)),
                           WideText(folder.substr(slash + 1, end - slash - 1))});
        end = slash;
    }
    return holding;
}

WideText ExtendedLengthPath(WideView path) {
    // Below this length every file call takes the path as it is (CreateDirectory's limit is
    // 248, the lowest).
    constexpr std::size_t kPlainLimit = 248;
    if (path.size() < kPlainLimit || path.substr(0, 4) == L"\\\\?\\" ||
        path.substr(0, 4) == L"\\\\.\\") {
        return WideText(path);
    }
    if (path.substr(0, 2) == L"\\\\") return L"\\\\?\\UNC\\" + WideText(path.substr(2));
    const bool fullWithDrive = path.size() > 2 && path[1] == L':' && path[2] == L'\\';
    return fullWithDrive ? L"\\\\?\\" + WideText(path) : WideText(path);
}

WideText NetworkPathFromModulePath(WideView path) {
    // No full path starts so otherwise: a drive's has "X:", a network one "\\".
    if (path.substr(0, 4) == L"UNC\\") return L"\\" + WideText(path.substr(3));
    return WideText(path);
}

WideText NumberedName(WideView stem, std::uint32_t processId, unsigned attempt,
                      WideView extension) {
    WideText name(stem);
    AppendHex(name, processId, 8);
    if (attempt > 0) name += {L'-', static_cast<wchar_t>(L'0' + attempt % 10)};
    return name + WideText(extension);
}

}  // namespace paths
