// Inside the platform layer only: <windows.h> and owners for its handles and COM pointers.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <windows.h>

#include <utility>

#include "base/text.h"
#include "platform/unique.h"

namespace platform {

// CreateFile reports failure as INVALID_HANDLE_VALUE, the owners (platform/unique.h) as null.
inline HANDLE NullIfInvalid(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// The calls of gdi32 that the form makes, looked up at their use (platform/gdi.cpp) instead of
// imported: under Wine an exe that imports gdi32 itself starts about 1 ms later (user32 loads
// it either way), and a run that shows nothing makes none of them.
namespace gdi {
// As CreateFontA with the system's defaults for all but the height and the face; null where
// gdi32 or the font is missing.
HFONT MakeFont(int height, const char* face);
// As SelectObject; null where gdi32 is missing.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
void DeleteObject(HGDIOBJ object);
}  // namespace gdi

using UniqueKey = Unique<HKEY, RegCloseKey>;
using UniqueFont = Unique<HGDIOBJ, gdi::DeleteObject>;
using UniqueWindow = Unique<HWND, DestroyWindow>;

// A window's device context, released when it goes out of scope.
class WindowDC {
  public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() { ReleaseDC(window_, dc_); }
    HDC get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};

// Owns one COM interface pointer.
template <typename Interface>
class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    // For an out-parameter, which overwrites the pointer: what was held is released first.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&pointer_);
    }
    void reset() {
        if (Interface* held = std::exchange(pointer_, nullptr)) held->Release();
    }
    explicit operator bool() const { return pointer_ != nullptr; }

    // Asks `source` for this interface; false when it does not have it.
    template <typename Source>
    bool QueryFrom(const ComPtr<Source>& source, const IID& iid) {
        return SUCCEEDED(source->QueryInterface(iid, put())) && pointer_;
    }

  private:
    Interface* pointer_ = nullptr;
};

}  // namespace platform
