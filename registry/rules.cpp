#include "registry/rules.h"

#include <array>

namespace registry {

namespace {

constexpr std::array<WideView, 7> kRootNames = {
    L"HKEY_CLASSES_ROOT",     L"HKEY_CURRENT_USER",   L"HKEY_LOCAL_MACHINE", L"HKEY_USERS",
    L"HKEY_PERFORMANCE_DATA", L"HKEY_CURRENT_CONFIG", L"HKEY_DYN_DATA"};

}  // namespace

std::uint32_t RootKeyFromName(WideView name) {
    WideText upper(name);
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    for (std::uint32_t i = 0; i < kRootNames.size(); ++i) {
        if (upper == kRootNames[i]) return 0x80000000u + i;
    }
    return 0;
}

WideView RootKeyName(std::uint32_t root) {
    const std::uint32_t index = root - 0x80000000u;
    return index < kRootNames.size() ? kRootNames[index] : WideView();
}

WideView KeyPathBelowRoot(WideView keyPath) {
    if (!keyPath.empty() && keyPath.front() == L'\\') keyPath.remove_prefix(1);
    return keyPath;
}

bool TryThe64BitView(ValueStatus in32BitView) { return in32BitView == ValueStatus::Missing; }

}  // namespace registry
