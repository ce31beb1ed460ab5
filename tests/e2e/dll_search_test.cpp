// RestrictDllSearch where SetDefaultDllDirectories is missing (Windows 7 without its update,
// Vista, XP) or fails, and where it works. Wine always has the call, so the two lookups the
// program makes go through a stand-in GetProcAddress in this program's own imports: it hides
// SetDefaultDllDirectories or answers with a stand-in of it, and hands out a SetDllDirectoryW
// that records what it is given before calling the system's. Built for Windows and run under
// Wine (tests/e2e/CMakeLists.txt); the exit code is the number of failed cases.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system.h"
#include "tests/e2e/patch_import.h"

namespace {

enum class DefaultCall { Missing, Fails, Works };

using SetDllDirectoryCall = BOOL(WINAPI*)(LPCWSTR);
using GetProcAddressCall = FARPROC(WINAPI*)(HMODULE, LPCSTR);

GetProcAddressCall systemGetProcAddress;
DefaultCall defaultCall;
DWORD defaultFlags;  // what SetDefaultDllDirectories was asked, 0 when it was not called
int directoryCalls;
bool directoryNull;
std::wstring directory;

BOOL WINAPI SetDefaultDllDirectoriesStandIn(DWORD flags) {
    defaultFlags = flags;
    if (defaultCall == DefaultCall::Works) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL WINAPI RecordingSetDllDirectoryW(LPCWSTR path) {
    ++directoryCalls;
    directoryNull = path == nullptr;
    directory = path ? path : L"";
    const auto system = reinterpret_cast<SetDllDirectoryCall>(reinterpret_cast<void (*)()>(
        systemGetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDllDirectoryW")));
    return system(path);
}

template <typename Function>
FARPROC AsProc(Function function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

FARPROC WINAPI GetProcAddressStandIn(HMODULE module, LPCSTR name) {
    const bool byName = reinterpret_cast<DWORD_PTR>(name) > 0xFFFF;
    if (byName && std::strcmp(name, "SetDefaultDllDirectories") == 0) {
        if (defaultCall != DefaultCall::Missing) return AsProc(SetDefaultDllDirectoriesStandIn);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (byName && std::strcmp(name, "SetDllDirectoryW") == 0) {
        return AsProc(RecordingSetDllDirectoryW);
    }
    return systemGetProcAddress(module, name);
}

}  // namespace

int main() {
    constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
    systemGetProcAddress = reinterpret_cast<GetProcAddressCall>(patch_import(
        "kernel32.dll", "GetProcAddress", reinterpret_cast<DWORD_PTR>(GetProcAddressStandIn)));
    if (!systemGetProcAddress) {
        std::puts("FAIL: the program imports no GetProcAddress to stand in for");
        return 100;
    }
    const struct {
        const char* what;
        DefaultCall defaultCall;
        DWORD defaultFlags;     // what SetDefaultDllDirectories must be asked (0: not called)
        bool directoryDropped;  // SetDllDirectoryW(L"") called, once
    } cases[] = {
        {"SetDefaultDllDirectories missing", DefaultCall::Missing, 0, true},
        {"SetDefaultDllDirectories failing", DefaultCall::Fails, kSearchSystem32, true},
        {"SetDefaultDllDirectories working", DefaultCall::Works, kSearchSystem32, false},
    };
    int failed = 0;
    for (const auto& c : cases) {
        defaultCall = c.defaultCall;
        defaultFlags = 0;
        directoryCalls = 0;
        directoryNull = false;
        directory = L"unset";
        platform::RestrictDllSearch();
        // L"" drops the current folder from the search; a null pointer would put it back.
        const bool dropped = directoryCalls == 1 && !directoryNull && directory.empty();
        const bool ok =
            defaultFlags == c.defaultFlags && (c.directoryDropped ? dropped : directoryCalls == 0);
        const char* const given = directoryCalls == 0 ? "nothing"
                                  : directoryNull     ? "a null pointer"
                                  : directory.empty() ? "the empty string"
                                                      : "other text";
        std::printf(
            "%s: %s (SetDefaultDllDirectories asked 0x%lx; SetDllDirectoryW called %d "
            "times, last given %s)\n",
            c.what, ok ? "ok" : "FAIL", defaultFlags, directoryCalls, given);
        failed += !ok;
    }
    return failed;
}
