#include "platform/registry.h"

#include "platform/win32.h"

namespace platform {

namespace {

// Reads the data of a value whose size in bytes is known; the value may grow in between. A
// string need not end with a NUL, nor have an even size.
bool ReadData(HKEY key, const WideText& valueName, DWORD size, WideText& text) {
    for (;;) {
        // Room for a missing terminator, and for the half character of an odd size.
        WideText data(size / 2 + 2, L'\0');
        DWORD got = size;
        const LONG result = RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr,
                                             reinterpret_cast<BYTE*>(data.data()), &got);
        if (result == ERROR_MORE_DATA && got > size) {
            size = got;
            continue;
        }
        if (result != ERROR_SUCCESS) return false;
        data.resize(std::min<DWORD>(got, size) / 2);
        text = data.substr(0, data.find(L'\0'));
        return true;
    }
}

}  // namespace

registry::StringValue ReadRegistryString(std::uint32_t root, const WideText& keyPath,
                                         const WideText& valueName, bool in64BitView) {
    UniqueKey key;
    const REGSAM access = KEY_READ | (in64BitView ? KEY_WOW64_64KEY : 0);
    RegOpenKeyExW(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(root)), keyPath.c_str(), 0, access,
                  key.put());
    DWORD type = 0;
    DWORD size = 0;
    if (!key || RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
                    ERROR_SUCCESS) {
        return {registry::ValueStatus::Missing, {}};
    }
    if (size == 0) return {registry::ValueStatus::Empty, {}};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {registry::ValueStatus::WrongType, {}};
    WideText text;
    if (!ReadData(key.get(), valueName, size, text)) return {registry::ValueStatus::ReadFailed, {}};
    return {registry::ValueStatus::Found, std::move(text)};
}

}  // namespace platform
