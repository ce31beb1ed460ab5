/* faults.dll: what the system rarely does, made to happen in the program under test.
 *
 * faulty.exe loads this DLL into the program (through a hook on its main thread, before its
 * window is made) after arming it with one fault and a number, kept in a section that every
 * process loading the DLL shares.  In the program, the DLL points the program's imports of one
 * function at its own:
 *
 *   read N     ReadFile reads at most N bytes the first time, then fails (a disk or a network
 *              file that stops answering part-way).
 *   hold N     MoveFileExW, once it renamed a file to a "Vnt-removal-" name, opens the renamed
 *              file without delete sharing for N milliseconds, as a scanner that looks at a
 *              file just renamed.
 *   late N     CreateProcessW starts the process, then the program waits N milliseconds: a
 *              program that ends later than the command it started.
 *   killed     CreateProcessW starts the process, then the program is ended at once (Task
 *              Manager, a launcher that ends it), before it could do anything more.
 *   windows    CreateProcessW as Windows' (Vista on) answers where Wine's is more lenient: an
 *              extended start (EXTENDED_STARTUPINFO_PRESENT) whose size is not STARTUPINFOEXW's
 *              is refused with ERROR_INVALID_PARAMETER, and a start with a list of handles to
 *              inherit (PROC_THREAD_ATTRIBUTE_HANDLE_LIST, seen through the program's look-up of
 *              UpdateProcThreadAttribute) passes on only those: no other inheritable handle,
 *              and no standard handle that the list does not name. QueryInformationJobObject
 *              of the program's own job gives the limit flags the launcher set (launcher.c
 *              passes them on in VNT_JOB_LIMITS), which Wine's gives back as none.
 *   unmade     CreateWindowExA makes no button (the system has no memory left for it), so that
 *              the window the button belongs in fails its WM_CREATE; that window then gets
 *              WM_DESTROY before its creation returns, as Windows sends it (Wine 8 does not).
 *   scan N     CoCreateInstance first opens each shortcut file the program saved under a
 *              temporary name on the desktop ("Vnt-*.tmp") that it has not opened yet, for
 *              reading and with read sharing only, and closes it N milliseconds later: a
 *              scanner that looks at every file just written, which the program reads back
 *              through a new link object.
 *   nomem      once MoveFileExW has renamed a file to a "Vnt-removal-" name, the program's next
 *              malloc, calloc or realloc fails: the memory runs out for a moment while the
 *              program's file has its temporary name.
 *   measure    while a window of the program handles WM_SHOWWINDOW (the form sizes its label
 *              to its caption then), every malloc, calloc or realloc of the program fails. */
#include <stdlib.h>
#include <string.h>
#include <windows.h>
// windows.h first: the shell header needs its types.
#include <shlobj.h>

#include "patch_import.h"

enum {
    FAULT_NONE,
    FAULT_READ,
    FAULT_HOLD,
    FAULT_LATE,
    FAULT_UNMADE,
    FAULT_SCAN,
    FAULT_NOMEM,
    FAULT_KILLED,
    FAULT_WINDOWS,
    FAULT_MEASURE
};

typedef struct {
    int fault;
    DWORD number;
    DWORD armer; /* faulty.exe, which loads the DLL unarmed */
} Armed;

static Armed armed __attribute__((section(".shared"), shared)) = {FAULT_NONE, 0, 0};

__declspec(dllexport) int faults_arm(const char* fault, DWORD number) {
    static const char* const names[] = {"",      "read",   "hold",    "late",   "unmade",
                                        "scan",  "nomem",  "killed",  "windows", "measure"};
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
typedef BOOL(WINAPI* MoveFn)(LPCWSTR, LPCWSTR, DWORD);
typedef HRESULT(WINAPI* CreateFn)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
static ReadFn real_read;
static MoveFn real_move;
static CreateFn real_create;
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

typedef BOOL(WINAPI* CreateProcessFn)(LPCWSTR, LPWSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                                      BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW,
                                      LPPROCESS_INFORMATION);
static CreateProcessFn real_create_process;

static BOOL WINAPI start_then_wait(LPCWSTR application, LPWSTR command,
                                   LPSECURITY_ATTRIBUTES process, LPSECURITY_ATTRIBUTES thread,
                                   BOOL inherit, DWORD flags, LPVOID environment, LPCWSTR folder,
                                   LPSTARTUPINFOW startup, LPPROCESS_INFORMATION started) {
    BOOL made = real_create_process(application, command, process, thread, inherit, flags,
                                    environment, folder, startup, started);
    if (made) Sleep(armed.number);
    return made;
}

static BOOL WINAPI start_then_end(LPCWSTR application, LPWSTR command,
                                  LPSECURITY_ATTRIBUTES process, LPSECURITY_ATTRIBUTES thread,
                                  BOOL inherit, DWORD flags, LPVOID environment, LPCWSTR folder,
                                  LPSTARTUPINFOW startup, LPPROCESS_INFORMATION started) {
    BOOL made = real_create_process(application, command, process, thread, inherit, flags,
                                    environment, folder, startup, started);
    if (made) TerminateProcess(GetCurrentProcess(), 1);
    return made;
}

/* ---- windows: CreateProcessW as Windows answers an extended start ---- */

#define EXTENDED_STARTUP 0x00080000u /* EXTENDED_STARTUPINFO_PRESENT */
#define HANDLE_LIST 0x00020002u      /* PROC_THREAD_ATTRIBUTE_HANDLE_LIST */
#define MAX_LISTED 16

typedef struct {
    STARTUPINFOW StartupInfo;
    void* lpAttributeList;
} StartupEx; /* STARTUPINFOEXW */

typedef BOOL(WINAPI* UpdateFn)(void*, DWORD, DWORD_PTR, void*, SIZE_T, void*, SIZE_T*);
typedef FARPROC(WINAPI* LookUpFn)(HMODULE, LPCSTR);
static UpdateFn real_update;
static LookUpFn real_look_up;
static void* listed_in; /* the attribute list that names the handles below */
static HANDLE listed[MAX_LISTED];
static int listed_count;

static BOOL WINAPI update_and_record(void* list, DWORD flags, DWORD_PTR attribute, void* value,
                                     SIZE_T size, void* previous, SIZE_T* returned) {
    BOOL updated = real_update(list, flags, attribute, value, size, previous, returned);
    if (updated && attribute == HANDLE_LIST && size / sizeof(HANDLE) <= MAX_LISTED) {
        listed_in = list;
        listed_count = (int)(size / sizeof(HANDLE));
        memcpy(listed, value, listed_count * sizeof(HANDLE));
    }
    return updated;
}

static FARPROC WINAPI look_up(HMODULE module, LPCSTR name) {
    FARPROC found = real_look_up(module, name);
    if (found && !IS_INTRESOURCE(name) && !strcmp(name, "UpdateProcThreadAttribute")) {
        real_update = (UpdateFn)(void (*)(void))found;
        return (FARPROC)(void (*)(void))update_and_record;
    }
    return found;
}

static int is_listed(HANDLE handle) {
    for (int i = 0; i < listed_count; i++)
        if (listed[i] == handle) return 1;
    return 0;
}

typedef BOOL(WINAPI* QueryJobFn)(HANDLE, JOBOBJECTINFOCLASS, LPVOID, DWORD, LPDWORD);
static QueryJobFn real_query_job;

static BOOL WINAPI query_job_as_windows(HANDLE job, JOBOBJECTINFOCLASS what, LPVOID info,
                                        DWORD size, LPDWORD returned) {
    BOOL answered = real_query_job(job, what, info, size, returned);
    char flags[16];
    DWORD n = GetEnvironmentVariableA("VNT_JOB_LIMITS", flags, sizeof flags);
    if (answered && !job && n && n < sizeof flags &&
        (what == JobObjectBasicLimitInformation || what == JobObjectExtendedLimitInformation))
        ((JOBOBJECT_BASIC_LIMIT_INFORMATION*)info)->LimitFlags = strtoul(flags, NULL, 16);
    return answered;
}

static BOOL WINAPI start_as_windows(LPCWSTR application, LPWSTR command,
                                    LPSECURITY_ATTRIBUTES process, LPSECURITY_ATTRIBUTES thread,
                                    BOOL inherit, DWORD flags, LPVOID environment, LPCWSTR folder,
                                    LPSTARTUPINFOW startup, LPPROCESS_INFORMATION started) {
    if (!(flags & EXTENDED_STARTUP))
        return real_create_process(application, command, process, thread, inherit, flags,
                                   environment, folder, startup, started);
    if (startup->cb != sizeof(StartupEx)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    StartupEx* extended = (StartupEx*)startup;
    if (!inherit || !extended->lpAttributeList || extended->lpAttributeList != listed_in)
        return real_create_process(application, command, process, thread, inherit, flags,
                                   environment, folder, startup, started);
    /* A plain start of Wine's, with every inheritable handle the list does not name made
       uninheritable meanwhile, and no standard handle it does not name. */
    STARTUPINFOW plain = extended->StartupInfo;
    plain.cb = sizeof plain;
    if (plain.dwFlags & STARTF_USESTDHANDLES) {
        if (!is_listed(plain.hStdInput)) plain.hStdInput = NULL;
        if (!is_listed(plain.hStdOutput)) plain.hStdOutput = NULL;
        if (!is_listed(plain.hStdError)) plain.hStdError = NULL;
    }
    static HANDLE hidden[4096];
    int hidden_count = 0;
    for (DWORD_PTR value = 4; value < 0x10000 && hidden_count < 4096; value += 4) {
        HANDLE handle = (HANDLE)value;
        DWORD info;
        if (is_listed(handle) || !GetHandleInformation(handle, &info) ||
            !(info & HANDLE_FLAG_INHERIT))
            continue;
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
        hidden[hidden_count++] = handle;
    }
    BOOL made =
        real_create_process(application, command, process, thread, inherit,
                            flags & ~EXTENDED_STARTUP, environment, folder, &plain, started);
    DWORD error = GetLastError();
    for (int i = 0; i < hidden_count; i++)
        SetHandleInformation(hidden[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetLastError(error);
    return made;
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

/* ---- unmade: a window whose creation fails, and WM_DESTROY as Windows sends it ---- */

typedef HWND(WINAPI* CreateWindowFn)(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU,
                                     HINSTANCE, LPVOID);
static CreateWindowFn real_create_window;
static HHOOK creation_hook;
static const char procedure_property[] = "faults.procedure";

static HWND WINAPI create_window_but_button(DWORD exstyle, LPCSTR cls, LPCSTR title, DWORD style,
                                            int x, int y, int width, int height, HWND parent,
                                            HMENU menu, HINSTANCE instance, LPVOID param) {
    if (!IS_INTRESOURCE(cls) && !lstrcmpiA(cls, "BUTTON")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    return real_create_window(exstyle, cls, title, style, x, y, width, height, parent, menu,
                              instance, param);
}

/* Windows destroys a window whose WM_CREATE gave -1 by DestroyWindow, which sends WM_DESTROY
   before the creation returns; Wine 8 sends it only WM_NCDESTROY. The error stays as the
   failure left it. (Wine's WH_CALLWNDPROCRET hook reads 0 as the result of every WM_CREATE:
   the window's procedure is wrapped instead.) */
static LRESULT CALLBACK destroyed_when_create_fails(HWND window, UINT message, WPARAM wp,
                                                    LPARAM lp) {
    WNDPROC procedure = (WNDPROC)(DWORD_PTR)GetPropA(window, procedure_property);
    LRESULT result = CallWindowProcA(procedure, window, message, wp, lp);
    if (message == WM_CREATE && result == -1) {
        DWORD error = GetLastError();
        CallWindowProcA(procedure, window, WM_DESTROY, 0, 0);
        SetLastError(error);
    }
    if (message == WM_NCDESTROY) RemovePropA(window, procedure_property);
    return result;
}

/* The procedure that the program's top-level windows go through (subclass_created). */
static WNDPROC wrapping_procedure;

/* Each top-level window of the program's own classes goes through wrapping_procedure. */
static LRESULT CALLBACK subclass_created(int code, WPARAM wp, LPARAM lp) {
    const CREATESTRUCTA* created = code == HCBT_CREATEWND ? ((CBT_CREATEWNDA*)lp)->lpcs : NULL;
    if (created && created->hInstance == GetModuleHandleA(NULL) && !(created->style & WS_CHILD)) {
        HWND window = (HWND)wp;
        SetPropA(window, procedure_property, (HANDLE)GetWindowLongPtrA(window, GWLP_WNDPROC));
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)wrapping_procedure);
    }
    return CallNextHookEx(creation_hook, code, wp, lp);
}

static void arm_unmade(HINSTANCE instance) {
    real_create_window = (CreateWindowFn)patch_import("user32.dll", "CreateWindowExA",
                                                      (DWORD_PTR)create_window_but_button);
    wrapping_procedure = destroyed_when_create_fails;
    creation_hook = SetWindowsHookExA(WH_CBT, subclass_created, instance, GetCurrentThreadId());
}

/* Opens the temporary shortcut files on the desktop not opened before, each held for
 * armed.number milliseconds. */
static void scan_desktop(void) {
    static wchar_t seen[16][MAX_PATH];
    static int seen_count;
    wchar_t desktop[MAX_PATH], pattern[MAX_PATH + 16], path[2 * MAX_PATH];
    if (FAILED(SHGetFolderPathW(NULL, CSIDL_DESKTOPDIRECTORY, NULL, 0, desktop))) return;
    wsprintfW(pattern, L"%s\\Vnt-*.tmp", desktop);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        int known = 0;
        for (int i = 0; i < seen_count; i++) known |= !lstrcmpiW(seen[i], found.cFileName);
        if (known || seen_count == 16 || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        lstrcpynW(seen[seen_count++], found.cFileName, MAX_PATH);
        wsprintfW(path, L"%s\\%s", desktop, found.cFileName);
        HANDLE held = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(CreateThread(NULL, 0, close_later, held, 0, NULL));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

static HRESULT WINAPI scan_then_create(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                                       LPVOID* out) {
    scan_desktop();
    return real_create(clsid, outer, context, iid, out);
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

/* measure: the count of WM_SHOWWINDOW messages being handled. */
static volatile LONG showing;

/* True for an allocation that fails: nomem's one, or measure's while a window is shown. */
static int fails_now(void) {
    return showing > 0 || InterlockedCompareExchange(&memory_gone, 2, 1) == 1;
}

static void* malloc_or_none(size_t size) { return fails_now() ? NULL : real_malloc(size); }

static void* calloc_or_none(size_t count, size_t size) {
    return fails_now() ? NULL : real_calloc(count, size);
}

static void* realloc_or_none(void* block, size_t size) {
    return fails_now() ? NULL : real_realloc(block, size);
}

static LRESULT CALLBACK no_memory_while_shown(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    WNDPROC procedure = (WNDPROC)(DWORD_PTR)GetPropA(window, procedure_property);
    int shown = message == WM_SHOWWINDOW && wp;
    if (shown) InterlockedIncrement(&showing);
    LRESULT result = CallWindowProcA(procedure, window, message, wp, lp);
    if (shown) InterlockedDecrement(&showing);
    if (message == WM_NCDESTROY) RemovePropA(window, procedure_property);
    return result;
}

static void patch_allocations(void) {
    real_malloc = (MallocFn)patch_import("msvcrt.dll", "malloc", (DWORD_PTR)malloc_or_none);
    real_calloc = (CallocFn)patch_import("msvcrt.dll", "calloc", (DWORD_PTR)calloc_or_none);
    real_realloc = (ReallocFn)patch_import("msvcrt.dll", "realloc", (DWORD_PTR)realloc_or_none);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH || GetCurrentProcessId() == armed.armer) return TRUE;
    switch (armed.fault) {
        case FAULT_READ:
            real_read = (ReadFn)patch_import("kernel32.dll", "ReadFile", (DWORD_PTR)read_then_fail);
            break;
        case FAULT_HOLD:
            real_move =
                (MoveFn)patch_import("kernel32.dll", "MoveFileExW", (DWORD_PTR)move_then_hold);
            break;
        case FAULT_NOMEM:
            real_move =
                (MoveFn)patch_import("kernel32.dll", "MoveFileExW", (DWORD_PTR)move_then_no_memory);
            patch_allocations();
            break;
        case FAULT_MEASURE:
            patch_allocations();
            wrapping_procedure = no_memory_while_shown;
            creation_hook =
                SetWindowsHookExA(WH_CBT, subclass_created, instance, GetCurrentThreadId());
            break;
        case FAULT_LATE:
        case FAULT_KILLED:
            real_create_process = (CreateProcessFn)patch_import(
                "kernel32.dll", "CreateProcessW",
                (DWORD_PTR)(armed.fault == FAULT_LATE ? start_then_wait : start_then_end));
            break;
        case FAULT_WINDOWS:
            real_create_process = (CreateProcessFn)patch_import("kernel32.dll", "CreateProcessW",
                                                                (DWORD_PTR)start_as_windows);
            real_look_up =
                (LookUpFn)patch_import("kernel32.dll", "GetProcAddress", (DWORD_PTR)look_up);
            real_query_job = (QueryJobFn)patch_import("kernel32.dll", "QueryInformationJobObject",
                                                      (DWORD_PTR)query_job_as_windows);
            break;
        case FAULT_UNMADE:
            arm_unmade(instance);
            break;
        case FAULT_SCAN:
            real_create = (CreateFn)patch_import("ole32.dll", "CoCreateInstance",
                                                 (DWORD_PTR)scan_then_create);
            break;
    }
    return TRUE;
}
