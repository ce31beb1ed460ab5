#include "settings/archive_folder.h"

namespace settings {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsHexDigit(wchar_t c) { return IsDigit(c) || (c >= L'a' && c <= L'f'); }
bool IsLetterOrDigit(wchar_t c) { return IsDigit(c) || (c >= L'a' && c <= L'z'); }

// The name with its letters A to Z in small letters: the file system takes either.
WideText InSmallLetters(WideView name) {
    WideText small(name);
    for (wchar_t& c : small) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return small;
}

// True when `text` is not empty and every character of it is one `allowed` takes.
template <typename Allowed>
bool OnlyOf(WideView text, Allowed allowed) {
    if (text.empty()) return false;
    for (const wchar_t c : text) {
        if (!allowed(c)) return false;
    }
    return true;
}

bool StartsWith(WideView text, WideView start) { return text.substr(0, start.size()) == start; }

// "temp1_vantrel.zip"
bool IsWindowsZipFolder(WideView name) {
    if (!StartsWith(name, L"temp")) return false;
    const auto underscore = name.find(L'_');
    if (underscore == WideView::npos || !OnlyOf(name.substr(4, underscore - 4), IsDigit)) {
        return false;
    }
    const WideView zip = name.substr(underscore + 1);
    constexpr WideView kZip = L".zip";
    return zip.size() > kZip.size() && zip.substr(zip.size() - kZip.size()) == kZip;
}

// "0f3c…-…_vantrel.zip.4a1"
bool IsNewerWindowsZipFolder(WideView name) {
    const auto underscore = name.find(L'_');
    if (underscore == WideView::npos ||
        !OnlyOf(name.substr(0, underscore), [](wchar_t c) { return IsHexDigit(c) || c == L'-'; })) {
        return false;
    }
    const WideView zip = name.substr(underscore + 1);
    constexpr WideView kZip = L".zip.";
    const auto at = zip.rfind(kZip);
    return at != WideView::npos && at > 0 && at + kZip.size() < zip.size();
}

}  // namespace

bool IsArchiverFolderName(WideView name) {
    const WideText small = InSmallLetters(name);
    const WideView folder = small;
    if (StartsWith(folder, L"7zo")) return OnlyOf(folder.substr(3), IsHexDigit);
    if (StartsWith(folder, L"rar$ex")) {
        return OnlyOf(folder.substr(6), [](wchar_t c) { return IsLetterOrDigit(c) || c == L'.'; });
    }
    return IsWindowsZipFolder(folder) || IsNewerWindowsZipFolder(folder);
}

}  // namespace settings
