/* faults.dll: what the system rarely does, made to happen in the program under test.
 *
 * faulty.exe loads this DLL into the program (through a hook on its main thread, before its
 * window is made) after arming it with one fault and a number, kept in a section that every
 * process loading the DLL shares.  In the program, the DLL points the program's imports of one
 * function at its own:
 *
 *   read N     ReadFile reads at most N bytes the first time, then fails (a disk or a network
 *              file that stops answering part-way).
 *   resume     ResumeThread fails.
 *   hold N     MoveFileExW, once it renamed a file to a "Vnt-removal-" name, opens the renamed
 *              file without delete sharing for N milliseconds, as a scanner that looks at a
 *              file just renamed.
 *   late N     ResumeThread resumes, then the program waits N milliseconds: a program that ends
 *              later than the command it started.
 *   nomem      once MoveFileExW has renamed a file to a "Vnt-removal-" name, the program's next
 *              malloc, calloc or realloc fails: the memory runs out for a moment while the
 *              program's file has its temporary name. */
#include <string.h>
#include <windows.h>

#include "patch_import.h"

enum { FAULT_NONE, FAULT_READ, FAULT_RESUME, FAULT_HOLD, FAULT_LATE, FAULT_NOMEM };

typedef struct {
    int fault;
    DWORD number;
    DWORD armer; /* faulty.exe, which loads the DLL unarmed */
} Armed;

static Armed armed __attribute__((section(".shared"), shared)) = {FAULT_NONE, 0, 0};

__declspec(dllexport) int faults_arm(const char* fault, DWORD number) {
    static const char* const names[] = {"", "read", "resume", "hold", "late", "nomem"};
    for (int i = 1; i < (int)(sizeof names / sizeof names[0]); i++) {
        if (!strcmp(fault, names[i])) {
            armed.fault = i;
            armed.number = number;
            armed.armer = GetCurrentProcessId();
            return 1;
        }
    }
    return 0;
}

__declspec(dllexport) LRESULT CALLBACK faults_hook(int code, WPARAM wp, LPARAM lp) {
    return CallNextHookEx(NULL, code, wp, lp);
}

typedef BOOL(WINAPI* ReadFn)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
typedef DWORD(WINAPI* ResumeFn)(HANDLE);
typedef BOOL(WINAPI* MoveFn)(LPCWSTR, LPCWSTR, DWORD);
static ReadFn real_read;
static ResumeFn real_resume;
static MoveFn real_move;
static LONG reads;

static BOOL WINAPI read_then_fail(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got,
                                  LPOVERLAPPED overlapped) {
    if (InterlockedIncrement(&reads) > 1) {
        if (got) *got = 0;
        SetLastError(ERROR_NETNAME_DELETED);
        return FALSE;
    }
    return real_read(file, buffer, size < armed.number ? size : armed.number, got, overlapped);
}

static DWORD WINAPI resume_fails(HANDLE thread) {
    (void)thread;
    SetLastError(ERROR_ACCESS_DENIED);
    return (DWORD)-1;
}

static DWORD WINAPI resume_then_wait(HANDLE thread) {
    DWORD count = real_resume(thread);
    Sleep(armed.number);
    return count;
}

static DWORD WINAPI close_later(LPVOID handle) {
    Sleep(armed.number);
    CloseHandle(handle);
    return 0;
}

static BOOL WINAPI move_then_hold(LPCWSTR from, LPCWSTR to, DWORD flags) {
    BOOL moved = real_move(from, to, flags);
    if (moved && wcsstr(to, L"Vnt-removal-")) {
        HANDLE held = CreateFileW(to, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(CreateThread(NULL, 0, close_later, held, 0, NULL));
    }
    return moved;
}

typedef void* (*MallocFn)(size_t);
typedef void* (*CallocFn)(size_t, size_t);
typedef void* (*ReallocFn)(void*, size_t);
static MallocFn real_malloc;
static CallocFn real_calloc;
static ReallocFn real_realloc;
static volatile LONG memory_gone;

static BOOL WINAPI move_then_no_memory(LPCWSTR from, LPCWSTR to, DWORD flags) {
    BOOL moved = real_move(from, to, flags);
    if (moved && wcsstr(to, L"Vnt-removal-")) InterlockedCompareExchange(&memory_gone, 1, 0);
    return moved;
}

/* True for the one allocation that fails. */
static int fails_now(void) { return InterlockedCompareExchange(&memory_gone, 2, 1) == 1; }

static void* malloc_or_none(size_t size) { return fails_now() ? NULL : real_malloc(size); }

static void* calloc_or_none(size_t count, size_t size) {
    return fails_now() ? NULL : real_calloc(count, size);
}

static void* realloc_or_none(void* block, size_t size) {
    return fails_now() ? NULL : real_realloc(block, size);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH || GetCurrentProcessId() == armed.armer) return TRUE;
    switch (armed.fault) {
        case FAULT_READ:
            real_read = (ReadFn)patch_import("kernel32.dll", "ReadFile", (DWORD_PTR)read_then_fail);
            break;
        case FAULT_RESUME:
            real_resume =
                (ResumeFn)patch_import("kernel32.dll", "ResumeThread", (DWORD_PTR)resume_fails);
            break;
        case FAULT_HOLD:
            real_move =
                (MoveFn)patch_import("kernel32.dll", "MoveFileExW", (DWORD_PTR)move_then_hold);
            break;
        case FAULT_NOMEM:
            real_move =
                (MoveFn)patch_import("kernel32.dll", "MoveFileExW", (DWORD_PTR)move_then_no_memory);
            real_malloc = (MallocFn)patch_import("msvcrt.dll", "malloc", (DWORD_PTR)malloc_or_none);
            real_calloc = (CallocFn)patch_import("msvcrt.dll", "calloc", (DWORD_PTR)calloc_or_none);
            real_realloc =
                (ReallocFn)patch_import("msvcrt.dll", "realloc", (DWORD_PTR)realloc_or_none);
            break;
        case FAULT_LATE:
            real_resume =
                (ResumeFn)patch_import("kernel32.dll", "ResumeThread", (DWORD_PTR)resume_then_wait);
            break;
    }
    return TRUE;
}
