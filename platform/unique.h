// The owner of one handle, for the platform's own types and for the kernel handles that objects
// of its interface hold (without <windows.h>, which only the platform layer includes).
#pragma once

#include <utility>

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

// CloseHandle, for a kernel object's handle (a HANDLE is a void*).
void CloseKernelHandle(void* handle);
using UniqueHandle = Unique<void*, CloseKernelHandle>;

}  // namespace platform
