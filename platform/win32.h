// Inside the platform layer only: <windows.h> and owners for its handles and COM pointers.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "base/text.h"

namespace platform {

// Owns one handle and closes it with `Close` when it goes out of scope.
template <typename Handle, auto Close>
class Unique {
  public:
    Unique() = default;
    explicit Unique(Handle handle) : handle_(handle) {}
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() {
        if (handle_ != Handle{}) Close(handle_);
    }
    Handle get() const { return handle_; }
    Handle* put() { return &handle_; }  // for out-parameters; only on an empty owner
    // Takes `handle` in place of the one owned, which is closed.
    void reset(Handle handle = Handle{}) {
        if (handle_ != Handle{}) Close(handle_);
        handle_ = handle;
    }
    // Gives the handle up without closing it (one the system has closed already, say).
    Handle release() { return std::exchange(handle_, Handle{}); }
    explicit operator bool() const { return handle_ != Handle{}; }

  private:
    Handle handle_ = Handle{};
};

using UniqueHandle = Unique<HANDLE, CloseHandle>;
// CreateFile reports failure as INVALID_HANDLE_VALUE, the owners above as null.
inline HANDLE NullIfInvalid(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}
using UniqueKey = Unique<HKEY, RegCloseKey>;
using UniqueFont = Unique<HGDIOBJ, DeleteObject>;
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
    ~ComPtr() {
        if (pointer_) pointer_->Release();
    }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    void** put() { return reinterpret_cast<void**>(&pointer_); }
    explicit operator bool() const { return pointer_ != nullptr; }

    // Asks `source` for this interface; false when it does not have it.
    template <typename Source>
    bool QueryFrom(const ComPtr<Source>& source, const IID& iid) {
        return SUCCEEDED(source->QueryInterface(iid, put())) && pointer_;
    }

  private:
    Interface* pointer_ = nullptr;
};

// 8-bit text of `codePage` in UTF-16.
WideText ToWide(UINT codePage, std::string_view text);

// UTF-16 text in the ANSI code page; characters it lacks become its default character.
std::string WideToAnsi(const wchar_t* text, int length);

}  // namespace platform
