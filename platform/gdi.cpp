#include "platform/win32.h"

namespace platform::gdi {

namespace {

// The exported function `name` of gdi32 as a `Call`; null where it is missing. user32 has
// loaded gdi32 before any window exists, so this is a lookup; a load only where it has not.
template <typename Call>
Call Find(const char* name) {
    HMODULE module = GetModuleHandleA("gdi32.dll");
    if (!module) module = LoadLibraryA("gdi32.dll");
    if (!module) return nullptr;
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

HFONT MakeFont(int height, const char* face) {
    const auto create = Find<decltype(&::CreateFontA)>("CreateFontA");
    if (!create) return nullptr;
    return create(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, face);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    const auto select = Find<decltype(&::SelectObject)>("SelectObject");
    return select ? select(dc, object) : nullptr;
}

void DeleteObject(HGDIOBJ object) {
    if (const auto remove = Find<decltype(&::DeleteObject)>("DeleteObject")) remove(object);
}

}  // namespace platform::gdi
