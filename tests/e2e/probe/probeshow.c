/* probeshow.dll: the module of a hook that probe.exe sets on the main thread
 * of the program under test, which loads it there.
 *
 * Every window the program shows gets WM_WINDOWPOSCHANGED with
 * SWP_SHOWWINDOW, whether ShowWindow or SetWindowPos showed it.  The hook
 * counts those of the windows of one class in a section that every process
 * loading this DLL shares, so probe.exe reads the count after the run. */
#include <string.h>
#include <windows.h>

#define CLASS_MAX 256

typedef struct {
    char cls[CLASS_MAX];
    LONG shows;
} Watch;

static Watch watch __attribute__((section(".shared"), shared)) = {"", 0};

__declspec(dllexport) void probeshow_watch(const char* cls) {
    lstrcpynA(watch.cls, cls, sizeof watch.cls);
    watch.shows = 0;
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
