/* states.exe: the show states, the activation and the keyboard focus of a program's windows, as a
 * user meets them, and the keys and taskbar clicks a user gives them.
 *
 *   states.exe windows PID
 *   states.exe press VK
 *   states.exe taskbar PID CLASS
 *
 * windows prints one line per top-level window of process PID, in the order of the screen,
 * top=CLASS|VISIBLE|ICONIC|ZOOMED|OWNER_CLASS, then the windows of PID's thread that are active
 * and that have the keyboard focus (active=CLASS, focus=CLASS; empty when none), and
 * foreground=CLASS when the foreground window is one of PID's (else empty).
 *
 * press presses and releases the key VK (decimal) as the keyboard does (SendInput): the key
 * goes to whichever window has the keyboard focus, or nowhere.
 *
 * taskbar does what a taskbar's click on the button of PID's visible window of CLASS may do: it
 * restores that window when minimised and brings that window itself to the front
 * (SetForegroundWindow), whatever window it owns waits.
 *
 * Exit code: 0 success, 1 failure, 2 usage error. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static void class_of(HWND w, char* out, int size) {
    out[0] = '\0';
    if (w) GetClassNameA(w, out, size);
}

typedef struct {
    DWORD pid;
    DWORD thread;
    const char* cls; /* taskbar: the class looked for */
    HWND found;
} Search;

static BOOL CALLBACK put_top(HWND w, LPARAM lp) {
    Search* s = (Search*)lp;
    char cls[256], owner[256];
    DWORD pid = 0, thread = GetWindowThreadProcessId(w, &pid);

    if (pid != s->pid) return TRUE;
    s->thread = thread;
    class_of(w, cls, sizeof cls);
    class_of(GetWindow(w, GW_OWNER), owner, sizeof owner);
    printf("top=%s|%d|%d|%d|%s\n", cls, IsWindowVisible(w) ? 1 : 0, IsIconic(w) ? 1 : 0,
           IsZoomed(w) ? 1 : 0, owner);
    return TRUE;
}

static int cmd_windows(DWORD pid) {
    Search s = {pid, 0, NULL, NULL};
    GUITHREADINFO info;
    HWND front = GetForegroundWindow();
    DWORD front_pid = 0;
    char cls[256];

    EnumWindows(put_top, (LPARAM)&s);
    if (!s.thread) return 1;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(s.thread, &info)) return 1;
    class_of(info.hwndActive, cls, sizeof cls);
    printf("active=%s\n", cls);
    class_of(info.hwndFocus, cls, sizeof cls);
    printf("focus=%s\n", cls);
    GetWindowThreadProcessId(front, &front_pid);
    class_of(front_pid == pid ? front : NULL, cls, sizeof cls);
    printf("foreground=%s\n", cls);
    return 0;
}

static int cmd_press(WORD key) {
    INPUT keys[2];

    memset(keys, 0, sizeof keys);
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = key;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, keys, sizeof keys[0]) == 2 ? 0 : 1;
}

static BOOL CALLBACK find_shown(HWND w, LPARAM lp) {
    Search* s = (Search*)lp;
    char cls[256];
    DWORD pid = 0;

    GetWindowThreadProcessId(w, &pid);
    class_of(w, cls, sizeof cls);
    if (pid != s->pid || !IsWindowVisible(w) || strcmp(cls, s->cls)) return TRUE;
    s->found = w;
    return FALSE;
}

static int cmd_taskbar(DWORD pid, const char* cls) {
    Search s = {pid, 0, cls, NULL};

    EnumWindows(find_shown, (LPARAM)&s);
    if (!s.found) return 1;
    if (IsIconic(s.found)) ShowWindow(s.found, SW_RESTORE);
    return SetForegroundWindow(s.found) ? 0 : 1;
}

static BOOL parse(const char* text, DWORD* out) {
    char* end;
    unsigned long value = strtoul(text, &end, 10);

    if (!*text || *end || *text == '-') return FALSE;
    *out = value;
    return TRUE;
}

int main(int argc, char** argv) {
    const char* cmd = argc > 1 ? argv[1] : "";
    DWORD n;

    if (!strcmp(cmd, "windows") && argc == 3 && parse(argv[2], &n)) return cmd_windows(n);
    if (!strcmp(cmd, "press") && argc == 3 && parse(argv[2], &n)) return cmd_press((WORD)n);
    if (!strcmp(cmd, "taskbar") && argc == 4 && parse(argv[2], &n)) return cmd_taskbar(n, argv[3]);
    fputs("usage: states.exe windows PID | press VK | taskbar PID CLASS\n", stderr);
    return 2;
}
