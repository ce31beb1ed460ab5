/* probeshow.dll: the module of the hooks that probe.exe sets on the main
 * thread of the program under test, which loads it there.
 *
 * Every window the program shows gets WM_WINDOWPOSCHANGED with
 * SWP_SHOWWINDOW, whether ShowWindow or SetWindowPos showed it.  The hook
 * counts those of the windows of one class in a section that every process
 * loading this DLL shares, so probe.exe reads the count after the run.
 *
 * The CBT hook refuses the creation of every window of the refused class, as
 * a system out of resources would.
 *
 * Armed with a file, the DLL loaded into the program makes a file appear
 * just after the program's first look (GetFileAttributesW, through its
 * import table) at a name ending in ".ini" that is not there: a copy of the
 * armed file.  Armed with a registry key (below HKEY_LOCAL_MACHINE), it
 * deletes the value the program reads just before the program's first read
 * of its data (RegQueryValueExW with a buffer).  So the moment between a
 * program's check and its use, which an unzip, a sync client or an
 * uninstaller can hit by chance, is hit every time.
 *
 * Armed to see tries, the DLL makes the armed file once a rename of the
 * program's (MoveFileExW) was first refused because another program holds the
 * file: the program has been seen trying.  Armed to see starts, it records
 * how the program starts each other program (CreateProcessW): the last
 * start's program, command line, creation flags, startup flags and show
 * state, which probe.exe prints after the run. */
#include "probeshow.h"

#include <string.h>
#include <windows.h>

#include "../patch_import.h"

#define CLASS_MAX 256

typedef struct {
    char cls[CLASS_MAX];
    LONG shows;
    char refused[CLASS_MAX];
    int armed;           /* 0, or what the DLL does in the program: an ARM_ value */
    WCHAR arg[MAX_PATH]; /* the file that appears, the key whose value vanishes, the file made */
    DWORD armer;         /* the probe's process, which loads the DLL unarmed */
    Start start;
} Watch;

enum { ARM_APPEAR = 1, ARM_VANISH = 2, ARM_TRIES = 3, ARM_STARTS = 4 };

static Watch watch __attribute__((section(".shared"), shared)) = {"", 0, "", 0, L"", 0, {0}};

__declspec(dllexport) void probeshow_watch(const char* cls) {
    lstrcpynA(watch.cls, cls, sizeof watch.cls);
    watch.shows = 0;
}

__declspec(dllexport) void probeshow_refuse(const char* cls) {
    lstrcpynA(watch.refused, cls, sizeof watch.refused);
}

__declspec(dllexport) void probeshow_arm(int what, const WCHAR* arg) {
    lstrcpynW(watch.arg, arg, MAX_PATH);
    memset(&watch.start, 0, sizeof watch.start);
    watch.armed = what;
    watch.armer = GetCurrentProcessId();
}

__declspec(dllexport) LRESULT CALLBACK probeshow_cbt(int code, WPARAM wp, LPARAM lp) {
    char cls[CLASS_MAX];

    if (code == HCBT_CREATEWND && watch.refused[0] && GetClassNameA((HWND)wp, cls, sizeof cls) &&
        !strcmp(cls, watch.refused))
        return 1;
    return CallNextHookEx(NULL, code, wp, lp);
}

/* ---- the file that appears, the value that vanishes ---- */

typedef DWORD(WINAPI* AttributesFn)(LPCWSTR);
typedef LONG(WINAPI* QueryFn)(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
static AttributesFn real_attributes;
static QueryFn real_query;
static LONG happened;

static BOOL names_ini(LPCWSTR path) {
    size_t n = lstrlenW(path);
    return n >= 4 && !lstrcmpiW(path + n - 4, L".ini");
}

static DWORD WINAPI attributes_then_appear(LPCWSTR path) {
    DWORD attributes = real_attributes(path);

    if (attributes == INVALID_FILE_ATTRIBUTES && names_ini(path) &&
        !InterlockedExchange(&happened, 1))
        CopyFileW(watch.arg, path, TRUE);
    return attributes;
}

static LONG WINAPI value_vanishes_then_query(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type,
                                             LPBYTE data, LPDWORD size) {
    HKEY writable;

    if (data && !InterlockedExchange(&happened, 1) &&
        !RegOpenKeyExW(HKEY_LOCAL_MACHINE, watch.arg, 0, KEY_SET_VALUE, &writable)) {
        RegDeleteValueW(writable, name);
        RegCloseKey(writable);
    }
    return real_query(key, name, reserved, type, data, size);
}

/* ---- the tries seen, the starts recorded ---- */

typedef BOOL(WINAPI* MoveFn)(LPCWSTR, LPCWSTR, DWORD);
typedef BOOL(WINAPI* CreateFn)(LPCWSTR, LPWSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                               DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);
static MoveFn real_move;
static CreateFn real_create;

static BOOL WINAPI move_seen(LPCWSTR from, LPCWSTR to, DWORD flags) {
    BOOL moved = real_move(from, to, flags);
    DWORD error = GetLastError();

    if (!moved && error == ERROR_SHARING_VIOLATION && !InterlockedExchange(&happened, 1)) {
        HANDLE made = CreateFileW(watch.arg, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
        SetLastError(error); /* the program reads it */
    }
    return moved;
}

static BOOL WINAPI create_recorded(LPCWSTR application, LPWSTR command,
                                   LPSECURITY_ATTRIBUTES process, LPSECURITY_ATTRIBUTES thread,
                                   BOOL inherit, DWORD creation, LPVOID environment, LPCWSTR folder,
                                   LPSTARTUPINFOW startup, LPPROCESS_INFORMATION started) {
    Start* s = &watch.start;

    lstrcpynW(s->application, application ? application : L"", MAX_PATH);
    lstrcpynW(s->command, command ? command : L"", START_TEXT_MAX);
    lstrcpynW(s->folder, folder ? folder : L"", MAX_PATH);
    s->creation = creation;
    s->inherit = inherit;
    s->environment = environment != NULL;
    s->startupFlags = startup ? startup->dwFlags : 0;
    s->show = startup ? startup->wShowWindow : 0;
    InterlockedIncrement(&s->count);
    return real_create(application, command, process, thread, inherit, creation, environment,
                       folder, startup, started);
}

__declspec(dllexport) const Start* probeshow_start(void) { return &watch.start; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH || GetCurrentProcessId() == watch.armer) return TRUE;
    if (watch.armed == ARM_APPEAR)
        real_attributes = (AttributesFn)patch_import("kernel32.dll", "GetFileAttributesW",
                                                     (DWORD_PTR)attributes_then_appear);
    else if (watch.armed == ARM_VANISH)
        real_query = (QueryFn)patch_import("advapi32.dll", "RegQueryValueExW",
                                           (DWORD_PTR)value_vanishes_then_query);
    else if (watch.armed == ARM_TRIES)
        real_move = (MoveFn)patch_import("kernel32.dll", "MoveFileExW", (DWORD_PTR)move_seen);
    else if (watch.armed == ARM_STARTS)
        real_create =
            (CreateFn)patch_import("kernel32.dll", "CreateProcessW", (DWORD_PTR)create_recorded);
    return TRUE;
}

__declspec(dllexport) LONG probeshow_count(void) { return watch.shows; }

/* WH_CALLWNDPROC: sees each message sent to a window of the hooked thread. */
__declspec(dllexport) LRESULT CALLBACK probeshow_hook(int code, WPARAM wp, LPARAM lp) {
    const CWPSTRUCT* m = (const CWPSTRUCT*)lp;
    char cls[CLASS_MAX];

    if (code == HC_ACTION && m->message == WM_WINDOWPOSCHANGED &&
        (((const WINDOWPOS*)m->lParam)->flags & SWP_SHOWWINDOW) &&
        GetClassNameA(m->hwnd, cls, sizeof cls) && !strcmp(cls, watch.cls))
        InterlockedIncrement(&watch.shows);
    return CallNextHookEx(NULL, code, wp, lp);
}
