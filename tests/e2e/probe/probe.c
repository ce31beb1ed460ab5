/* probe.exe: reads and drives the windows of the program under test.
 *
 *   probe.exe msgbox TIMEOUT_MS [ok|none]
 *   probe.exe window CLASS TITLE TIMEOUT_MS
 *   probe.exe click CLASS TITLE BUTTON_TEXT TIMEOUT_MS
 *   probe.exe close CLASS TITLE TIMEOUT_MS
 *   probe.exe gone CLASS TITLE TIMEOUT_MS
 *   probe.exe start SHOWSTATE EXE_PATH [ARGS...]
 *   probe.exe shows CLASS TIMEOUT_MS EXE_PATH [ARGS...]
 *   probe.exe refuse CLASS TIMEOUT_MS EXE_PATH [ARGS...]
 *   probe.exe appear FILE TIMEOUT_MS EXE_PATH [ARGS...]
 *   probe.exe vanish KEY TIMEOUT_MS EXE_PATH [ARGS...]
 *   probe.exe toplevel PID
 *   probe.exe quiet TIMEOUT_MS EXE_NAME...
 *   probe.exe late READY_FILE GO_FILE TIMEOUT_MS EXE_PATH [ARGS...]
 *   probe.exe tries FILE TIMEOUT_MS EXE_PATH [ARGS...]
 *   probe.exe starts TIMEOUT_MS EXE_PATH [ARGS...]
 *
 * shows runs the program, waits until it ends and reports how many times it
 * showed a window of CLASS (shows=N, counted by a hook in the program, see
 * probeshow.c), then the program's exit_code=N.  refuse runs it the same way
 * while the creation of every window of CLASS fails; appear while a copy of
 * FILE appears at the first settings path it finds missing, just after it
 * looked; vanish while the value it reads first vanishes from KEY (below
 * HKEY_LOCAL_MACHINE) just before it reads the data (see probeshow.c); each
 * reports exit_code=N.
 *
 * tries runs the program the same way and makes FILE once a rename of the
 * program's was first refused because another program holds the file: the
 * program has been seen trying.  starts runs it and reports, after its
 * exit_code=N, how it started other programs: start_count=N, and of the last
 * start start_application, start_command, start_folder (texts),
 * start_creation and start_startup_flags (hexadecimal), start_inherit and
 * start_environment (0 or 1: handles inherited, an environment of its own),
 * start_show (the show state).
 *
 * toplevel lists the top-level windows of process PID, as the taskbar reads
 * them: top=HWND|CLASS|TITLE|VISIBLE|OWNER_HWND|EXSTYLE|WIDTH,HEIGHT (HWND and
 * OWNER_HWND in hexadecimal, OWNER_HWND 0 when unowned).
 *
 * quiet waits until no process of the session runs from a file named one of
 * EXE_NAMEs (compared without case, e.g. cmd.exe); at the deadline it reports
 * each one still running (running=NAME) and exits with 1.
 *
 * late creates the program's process suspended, as a start that Windows has
 * made but that has not run yet; it then creates READY_FILE, waits until
 * GO_FILE exists, lets the program run and reports its exit_code=N.
 *
 * Output: key=value lines on stdout, window texts in UTF-8 (read with
 * GetWindowTextW, whatever the code page) with only \ CR LF escaped
 * (\\ \r \n) so that every fact stays on one line.  An empty CLASS matches any class.
 * Exit code: 0 success, 1 timeout or not found, 2 usage error. */
#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
/* after windows.h */
#include <tlhelp32.h>

#include "probeshow.h"

#define POLL_MS 20
#define TEXT_MAX 65536
#define REMOTE_WAIT_MS 5000 /* for each thread run inside the target */
#define MSGBOX_TEXT_ID 0xFFFF
#define MSGBOX_ICON_ID 0x14      /* Windows */
#define WINE_MSGBOX_ICON_ID 1088 /* Wine's template keeps this static even without an icon */

static void put_text(const char* s) {
    for (; *s; s++) {
        if (*s == '\\')
            fputs("\\\\", stdout);
        else if (*s == '\r')
            fputs("\\r", stdout);
        else if (*s == '\n')
            fputs("\\n", stdout);
        else
            putchar(*s);
    }
}

static void put(const char* key, const char* text) {
    printf("%s=", key);
    put_text(text);
    putchar('\n');
}

/* A window's text in UTF-8, asked of the window itself (an edit control of another process
 * keeps its text where only WM_GETTEXT reaches it). */
static void text_utf8(HWND w, char* out, int size) {
    static WCHAR wide[TEXT_MAX];
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXT, TEXT_MAX, (LPARAM)wide, SMTO_ABORTIFHUNG, 5000,
                             &length)) {
        length = (DWORD_PTR)GetWindowTextW(w, wide, TEXT_MAX);
    }
    out[WideCharToMultiByte(CP_UTF8, 0, wide, (int)length, out, size - 1, NULL, NULL)] = '\0';
}

static int fail(const char* what) {
    put("error", what);
    return 1;
}

/* ---- finding top-level windows ---- */

typedef struct {
    const char* cls;   /* "" matches any class */
    const char* title; /* NULL matches any title */
    HWND first;
    int count;
} Match;

static BOOL CALLBACK match_top(HWND w, LPARAM lp) {
    Match* m = (Match*)lp;
    char buf[TEXT_MAX];

    if (!IsWindowVisible(w)) return TRUE;
    GetClassNameA(w, buf, sizeof buf);
    if (m->cls[0] && strcmp(buf, m->cls)) return TRUE;
    GetWindowTextA(w, buf, sizeof buf);
    if (m->title && strcmp(buf, m->title)) return TRUE;
    if (!m->count++) m->first = w;
    return TRUE;
}

static Match find_top(const char* cls, const char* title) {
    Match m = {cls, title, NULL, 0};
    EnumWindows(match_top, (LPARAM)&m);
    return m;
}

static HWND wait_top(const char* cls, const char* title, DWORD timeout) {
    DWORD start = GetTickCount();

    for (;;) {
        HWND w = find_top(cls, title).first;
        if (w || GetTickCount() - start >= timeout) return w;
        Sleep(POLL_MS);
    }
}

/* Waits until w is destroyed or hidden. */
static BOOL wait_closed(HWND w, DWORD timeout) {
    DWORD start = GetTickCount();

    while (IsWindow(w) && IsWindowVisible(w)) {
        if (GetTickCount() - start >= timeout) return FALSE;
        Sleep(POLL_MS);
    }
    return TRUE;
}

/* ---- facts shared by msgbox and window ---- */

static void put_owner_and_pid(HWND w) {
    HWND owner = GetWindow(w, GW_OWNER);
    char cls[256] = "", title[TEXT_MAX] = "";
    DWORD pid = 0;

    if (owner) {
        GetClassNameA(owner, cls, sizeof cls);
        text_utf8(owner, title, sizeof title);
    }
    put("owner_class", cls);
    put("owner_title", title);
    GetWindowThreadProcessId(w, &pid);
    printf("pid=%lu\n", pid);
}

static BOOL has_class(HWND w, const char* cls) {
    char buf[256];
    GetClassNameA(w, buf, sizeof buf);
    return !lstrcmpiA(buf, cls);
}

/* ---- msgbox ---- */

typedef struct {
    char text[TEXT_MAX];
    int icon;
} BoxParts;

static BOOL CALLBACK find_box_parts(HWND w, LPARAM lp) {
    BoxParts* p = (BoxParts*)lp;
    /* Only the low word: DLGTEMPLATEEX stores the id -1 as 0xFFFFFFFF. */
    WORD id = LOWORD(GetDlgCtrlID(w));
    DWORD_PTR icon = 0;

    if (!has_class(w, "Static")) return TRUE;
    if (id == MSGBOX_TEXT_ID)
        text_utf8(w, p->text, sizeof p->text);
    else if (id == MSGBOX_ICON_ID || id == WINE_MSGBOX_ICON_ID) {
        SendMessageTimeoutA(w, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 1000, &icon);
        p->icon |= icon != 0;
    }
    return TRUE;
}

static BOOL CALLBACK put_button(HWND w, LPARAM lp) {
    char text[TEXT_MAX];
    (void)lp;
    if (has_class(w, "Button")) {
        text_utf8(w, text, sizeof text);
        put("button", text);
    }
    return TRUE;
}

static BOOL CALLBACK has_ok(HWND w, LPARAM lp) {
    if (has_class(w, "Button") && GetDlgCtrlID(w) == IDOK) *(BOOL*)lp = TRUE;
    return TRUE;
}

/* Waits until a new box is laid out: its text is in place and its OK button made. */
static BOOL wait_laid_out(HWND box, DWORD timeout) {
    DWORD start = GetTickCount();

    for (;;) {
        BoxParts parts = {"", 0};
        BOOL ok = FALSE;

        EnumChildWindows(box, find_box_parts, (LPARAM)&parts);
        EnumChildWindows(box, has_ok, (LPARAM)&ok);
        if (parts.text[0] && ok) return TRUE;
        if (!IsWindow(box) || GetTickCount() - start >= timeout) return FALSE;
        Sleep(POLL_MS);
    }
}

static int cmd_msgbox(DWORD timeout, BOOL press_ok) {
    HWND box = wait_top("#32770", NULL, timeout);
    BoxParts parts = {"", 0};
    char caption[TEXT_MAX];

    if (!box) return fail("no message box");
    if (!wait_laid_out(box, timeout)) return fail("message box not laid out");
    printf("count=%d\n", find_top("#32770", NULL).count);
    text_utf8(box, caption, sizeof caption);
    put("caption", caption);
    EnumChildWindows(box, find_box_parts, (LPARAM)&parts);
    put("text", parts.text);
    EnumChildWindows(box, put_button, 0);
    printf("icon=%d\n", parts.icon);
    put_owner_and_pid(box);
    if (!press_ok) return 0;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(box, IDOK));
    if (!wait_closed(box, timeout)) return fail("message box still open");
    puts("closed=1");
    return 0;
}

/* ---- fonts, read inside the target by probefont.dll ---- */

/* probefont.c's ProbeFontArgs comes first; the DLL path follows for LoadLibraryA. */
typedef struct {
    HWND top;
    char out[MAX_PATH];
    char dll[MAX_PATH];
} RemoteBlock;

/* Runs fn(arg) on a new thread in proc and returns whether it ended in time. */
static BOOL call_remote(HANDLE proc, uintptr_t fn, uintptr_t arg, DWORD* exit_code) {
    HANDLE t = CreateRemoteThread(proc, NULL, 0, (LPTHREAD_START_ROUTINE)fn, (void*)arg, 0, NULL);
    BOOL ended;

    if (!t) return FALSE;
    ended =
        WaitForSingleObject(t, REMOTE_WAIT_MS) == WAIT_OBJECT_0 && GetExitCodeThread(t, exit_code);
    CloseHandle(t);
    return ended;
}

/* kernel32 is mapped at the same address in every process, so its exports are too. */
static uintptr_t kernel32_proc(const char* name) {
    return (uintptr_t)GetProcAddress(GetModuleHandleA("kernel32.dll"), name);
}

static BOOL fill_block(RemoteBlock* b, HWND top) {
    char tmp[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, b->dll, sizeof b->dll);
    char* slash = strrchr(b->dll, '\\');

    if (!n || n >= sizeof b->dll || !slash ||
        slash - b->dll + sizeof "\\probefont.dll" > sizeof b->dll)
        return FALSE;
    strcpy(slash, "\\probefont.dll");
    b->top = top;
    return GetTempPathA(sizeof tmp, tmp) && GetTempFileNameA(tmp, "pf", 0, b->out);
}

static void print_file(const char* path) {
    FILE* f = fopen(path, "rb");
    char line[4096];

    if (!f) return;
    while (fgets(line, sizeof line, f)) fputs(line, stdout);
    fclose(f);
}

/* Loads the DLL into proc, runs its dump there and unloads it; returns what failed or NULL. */
static const char* dump_in(HANDLE proc, const RemoteBlock* b, uintptr_t dump_offset) {
    RemoteBlock* rb =
        VirtualAllocEx(proc, NULL, sizeof *rb, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    const char* err = NULL;
    DWORD base = 0, rc = 0;

    if (!rb) return "VirtualAllocEx";
    if (!WriteProcessMemory(proc, rb, b, sizeof *b, NULL))
        err = "WriteProcessMemory";
    else if (!call_remote(proc, kernel32_proc("LoadLibraryA"), (uintptr_t)rb->dll, &base) || !base)
        err = "LoadLibraryA in target";
    else if (!call_remote(proc, base + dump_offset, (uintptr_t)rb, &rc))
        return "probefont_dump did not finish"; /* it may still use the DLL and rb: keep both */
    else if (rc)
        err = "probefont_dump could not write its file";
    if (base) call_remote(proc, kernel32_proc("FreeLibrary"), base, &rc);
    VirtualFreeEx(proc, rb, 0, MEM_RELEASE);
    return err;
}

static const char* report_fonts(HWND top) {
    RemoteBlock b = {0};
    DWORD pid = 0;
    HMODULE local;
    FARPROC dump;
    HANDLE proc;
    const char* err;

    if (!fill_block(&b, top)) return "temp or dll path";
    /* Loaded here only to learn the export's offset from the module base. */
    local = LoadLibraryA(b.dll);
    dump = local ? GetProcAddress(local, "probefont_dump") : NULL;
    GetWindowThreadProcessId(top, &pid);
    proc = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                           PROCESS_VM_READ | PROCESS_VM_WRITE,
                       FALSE, pid);
    if (!dump)
        err = "probefont.dll not loadable here";
    else if (!proc)
        err = "OpenProcess";
    else
        err = dump_in(proc, &b, (uintptr_t)dump - (uintptr_t)local);
    if (!err) print_file(b.out);
    DeleteFileA(b.out);
    if (proc) CloseHandle(proc);
    if (local) FreeLibrary(local);
    return err;
}

/* ---- window ---- */

static BOOL CALLBACK put_child(HWND w, LPARAM lp) {
    char cls[256], text[TEXT_MAX];
    RECT r;
    (void)lp;

    GetClassNameA(w, cls, sizeof cls);
    text_utf8(w, text, sizeof text);
    GetWindowRect(w, &r);
    MapWindowPoints(NULL, GetAncestor(w, GA_PARENT), (POINT*)&r, 2);
    printf("child=%s|", cls);
    put_text(text);
    printf("|%d|%ld,%ld,%ld,%ld|%d\n", GetDlgCtrlID(w), r.left, r.top, r.right - r.left,
           r.bottom - r.top, IsWindowVisible(w) ? 1 : 0);
    return TRUE;
}

static int cmd_window(const char* cls, const char* title, DWORD timeout) {
    HWND w = wait_top(cls, title, timeout);
    RECT c, r;
    const char* err;

    if (!w) return fail("window not found");
    GetClientRect(w, &c);
    GetWindowRect(w, &r);
    printf("hwnd=0x%08lx\n", (unsigned long)(uintptr_t)w);
    printf("style=0x%08lx\n", (unsigned long)GetWindowLongA(w, GWL_STYLE));
    printf("exstyle=0x%08lx\n", (unsigned long)GetWindowLongA(w, GWL_EXSTYLE));
    printf("client=%ld,%ld\n", c.right, c.bottom);
    printf("rect=%ld,%ld,%ld,%ld\n", r.left, r.top, r.right, r.bottom);
    printf("screen=%d,%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    printf("iconic=%d\n", IsIconic(w) ? 1 : 0);
    printf("zoomed=%d\n", IsZoomed(w) ? 1 : 0);
    put_owner_and_pid(w);
    EnumChildWindows(w, put_child, 0);
    err = report_fonts(w);
    if (err) put("font_error", err);
    return 0;
}

/* ---- click, close, gone ---- */

typedef struct {
    const char* text;
    HWND found;
} ButtonSearch;

/* Matches "Button" and framework subclasses such as "TButton". */
static BOOL CALLBACK match_button(HWND w, LPARAM lp) {
    ButtonSearch* s = (ButtonSearch*)lp;
    char cls[256], text[TEXT_MAX];

    GetClassNameA(w, cls, sizeof cls);
    CharLowerA(cls);
    GetWindowTextA(w, text, sizeof text);
    if (strstr(cls, "button") && !strcmp(text, s->text)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

static int cmd_click(const char* cls, const char* title, const char* button, DWORD timeout) {
    HWND w = wait_top(cls, title, timeout);
    ButtonSearch s = {button, NULL};
    DWORD_PTR res;

    if (!w) return fail("window not found");
    EnumChildWindows(w, match_button, (LPARAM)&s);
    if (!s.found) return fail("button not found");
    /* A handler that opens a modal box only returns when the box closes, so a
       timeout still means the click was delivered. */
    if (!SendMessageTimeoutA(s.found, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 1000, &res) &&
        GetLastError() != ERROR_TIMEOUT)
        return fail("BM_CLICK not delivered");
    puts("clicked=1");
    return 0;
}

static int cmd_close(const char* cls, const char* title, DWORD timeout) {
    HWND w = wait_top(cls, title, timeout);

    if (!w) return fail("window not found");
    PostMessageA(w, WM_CLOSE, 0, 0);
    puts("closed=1");
    return 0;
}

static int cmd_gone(const char* cls, const char* title, DWORD timeout) {
    DWORD start = GetTickCount();

    while (find_top(cls, title).first) {
        if (GetTickCount() - start >= timeout) {
            puts("gone=0");
            return 1;
        }
        Sleep(POLL_MS);
    }
    puts("gone=1");
    return 0;
}

/* ---- start, shows ---- */

/* The command line of a program and its arguments, as given (the program quoted); NULL when
   out of memory.  The caller frees it. */
static char* command_line(int argc, char** argv) {
    size_t len = 3;
    char* line;
    int i;

    for (i = 0; i < argc; i++) len += strlen(argv[i]) + 1;
    line = malloc(len);
    if (!line) return NULL;
    sprintf(line, "\"%s\"", argv[0]);
    for (i = 1; i < argc; i++) strcat(strcat(line, " "), argv[i]);
    return line;
}

/* DETACHED_PROCESS: otherwise Wine hands the child our stdout, and a caller
   reading it through a pipe would wait until the program exits.  (Wine
   passes our Unix stderr on regardless.) */
static BOOL create_program(int argc, char** argv, STARTUPINFOA* si, DWORD flags,
                           PROCESS_INFORMATION* pi) {
    char* line = command_line(argc, argv);
    BOOL created;

    if (!line) return FALSE;
    si->cb = sizeof *si;
    created =
        CreateProcessA(NULL, line, NULL, NULL, FALSE, DETACHED_PROCESS | flags, NULL, NULL, si, pi);
    free(line);
    return created;
}

static int cmd_start(int show, int argc, char** argv) {
    STARTUPINFOA si = {0};
    PROCESS_INFORMATION pi;

    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = (WORD)show;
    if (!create_program(argc, argv, &si, 0, &pi)) return fail("CreateProcess failed");
    printf("pid=%lu\n", pi.dwProcessId);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

/* The path of a DLL that sits beside probe.exe; FALSE when it does not fit. */
static BOOL beside_probe(const char* name, char* path, size_t size) {
    DWORD n = GetModuleFileNameA(NULL, path, (DWORD)size);
    char* slash = strrchr(path, '\\');

    if (!n || n >= size || !slash || slash - path + 1 + strlen(name) + 1 > size) return FALSE;
    strcpy(slash + 1, name);
    return TRUE;
}

/* An export's address, through an integer so that any function type may take it; 0 if none. */
static uintptr_t export_of(HMODULE module, const char* name) {
    return module ? (uintptr_t)GetProcAddress(module, name) : 0;
}

typedef const Start* (*StartFn)(void);
typedef void (*WatchFn)(const char*);
typedef void (*ArmFn)(int, const WCHAR*);
typedef LONG (*CountFn)(void);

/* Runs the program with `hook` (an export of probeshow.dll) set on its main thread as a hook
   of `kind`, waits until it ends and prints its exit_code=N; -1 on failure (printed). */
static int run_hooked(HMODULE module, int kind, const char* hook, DWORD timeout, int argc,
                      char** argv) {
    STARTUPINFOA si = {0};
    PROCESS_INFORMATION pi;
    HOOKPROC proc = (HOOKPROC)export_of(module, hook);
    HHOOK hooked;
    DWORD code = 0;

    if (!proc) return fail("probeshow.dll not loadable"), -1;
    /* Suspended until its main thread is hooked, so that nothing goes unseen. */
    if (!create_program(argc, argv, &si, CREATE_SUSPENDED, &pi))
        return fail("CreateProcess failed"), -1;
    hooked = SetWindowsHookExA(kind, proc, module, pi.dwThreadId);
    if (!hooked) {
        TerminateProcess(pi.hProcess, 1);
        return fail("SetWindowsHookEx failed"), -1;
    }
    ResumeThread(pi.hThread);
    if (WaitForSingleObject(pi.hProcess, timeout) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        return fail("the program did not end"), -1;
    }
    UnhookWindowsHookEx(hooked);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    printf("exit_code=%lu\n", code);
    return 0;
}

static HMODULE load_probeshow(void) {
    char dll[MAX_PATH];
    return beside_probe("probeshow.dll", dll, sizeof dll) ? LoadLibraryA(dll) : NULL;
}

static int cmd_shows(const char* cls, DWORD timeout, int argc, char** argv) {
    HMODULE module = load_probeshow();
    WatchFn watch = (WatchFn)export_of(module, "probeshow_watch");
    CountFn count = (CountFn)export_of(module, "probeshow_count");

    if (!watch || !count) return fail("probeshow.dll not loadable");
    watch(cls);
    if (run_hooked(module, WH_CALLWNDPROC, "probeshow_hook", timeout, argc, argv)) return 1;
    printf("shows=%ld\n", count());
    return 0;
}

static int cmd_refuse(const char* cls, DWORD timeout, int argc, char** argv) {
    HMODULE module = load_probeshow();
    WatchFn refuse = (WatchFn)export_of(module, "probeshow_refuse");

    if (!refuse) return fail("probeshow.dll not loadable");
    refuse(cls);
    return run_hooked(module, WH_CBT, "probeshow_cbt", timeout, argc, argv) ? 1 : 0;
}

/* what: 1 a file appears, 2 a registry value vanishes, 3 a file made at the first refused
   rename, 4 the starts recorded (probeshow.c's ARM_ values). */
static int cmd_arm(int what, const char* arg, DWORD timeout, int argc, char** argv) {
    HMODULE module = load_probeshow();
    ArmFn arm = (ArmFn)export_of(module, "probeshow_arm");
    WCHAR wide[MAX_PATH];

    if (!arm) return fail("probeshow.dll not loadable");
    if (!MultiByteToWideChar(CP_ACP, 0, arg, -1, wide, MAX_PATH)) return fail("too long");
    arm(what, wide);
    /* Any hook loads the DLL into the program, whose DllMain then arms it there. */
    return run_hooked(module, WH_CALLWNDPROC, "probeshow_hook", timeout, argc, argv) ? 1 : 0;
}

/* A UTF-16 text as a fact, in UTF-8. */
static void put_wide(const char* key, const WCHAR* text) {
    static char utf8[4 * START_TEXT_MAX];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);

    if (!n) utf8[0] = '\0';
    put(key, utf8);
}

static int cmd_starts(DWORD timeout, int argc, char** argv) {
    HMODULE module = load_probeshow();
    StartFn start = (StartFn)export_of(module, "probeshow_start");
    const Start* s;

    if (cmd_arm(4, "", timeout, argc, argv)) return 1;
    if (!start) return fail("probeshow.dll not loadable");
    s = start();
    printf("start_count=%ld\n", s->count);
    put_wide("start_application", s->application);
    put_wide("start_command", s->command);
    put_wide("start_folder", s->folder);
    printf("start_creation=%lx\nstart_startup_flags=%lx\n", s->creation, s->startupFlags);
    printf("start_inherit=%d\nstart_environment=%d\nstart_show=%u\n", s->inherit ? 1 : 0,
           s->environment ? 1 : 0, (unsigned)s->show);
    return 0;
}

/* ---- toplevel ---- */

static BOOL CALLBACK put_top(HWND w, LPARAM lp) {
    char cls[256], text[TEXT_MAX];
    DWORD pid = 0;
    RECT r;

    GetWindowThreadProcessId(w, &pid);
    if (pid != (DWORD)lp) return TRUE;
    GetClassNameA(w, cls, sizeof cls);
    text_utf8(w, text, sizeof text);
    GetWindowRect(w, &r);
    printf("top=%lx|%s|", (unsigned long)(uintptr_t)w, cls);
    put_text(text);
    printf("|%d|%lx|0x%08lx|%ld,%ld\n", IsWindowVisible(w) ? 1 : 0,
           (unsigned long)(uintptr_t)GetWindow(w, GW_OWNER),
           (unsigned long)GetWindowLongA(w, GWL_EXSTYLE), r.right - r.left, r.bottom - r.top);
    return TRUE;
}

static int cmd_toplevel(DWORD pid) {
    EnumWindows(put_top, (LPARAM)pid);
    return 0;
}

/* ---- quiet, late ---- */

/* How many running processes are among names[0..count); with report, each as running=NAME. */
static int count_running(char** names, int count, BOOL report) {
    PROCESSENTRY32 entry;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    int running = 0, i;
    BOOL more;

    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    entry.dwSize = sizeof entry;
    for (more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        for (i = 0; i < count; i++) {
            if (lstrcmpiA(entry.szExeFile, names[i])) continue;
            if (report) printf("running=%s\n", entry.szExeFile);
            running++;
        }
    }
    CloseHandle(snapshot);
    return running;
}

static int cmd_quiet(DWORD timeout, int count, char** names) {
    DWORD start = GetTickCount();

    while (count_running(names, count, FALSE) != 0) {
        if (GetTickCount() - start > timeout) {
            count_running(names, count, TRUE);
            return 1;
        }
        Sleep(POLL_MS);
    }
    return 0;
}

static BOOL file_exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static int cmd_late(const char* ready, const char* go, DWORD timeout, int argc, char** argv) {
    STARTUPINFOA si = {0};
    PROCESS_INFORMATION pi;
    DWORD start, code = 0;
    HANDLE marker;

    if (!create_program(argc, argv, &si, CREATE_SUSPENDED, &pi))
        return fail("CreateProcess failed");
    marker = CreateFileA(ready, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    for (start = GetTickCount(); !file_exists(go); Sleep(POLL_MS)) {
        if (GetTickCount() - start > timeout) {
            TerminateProcess(pi.hProcess, 1);
            return fail("no go");
        }
    }
    ResumeThread(pi.hThread);
    if (WaitForSingleObject(pi.hProcess, timeout) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        return fail("the program did not end");
    }
    GetExitCodeProcess(pi.hProcess, &code);
    printf("exit_code=%lu\n", code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

/* ---- main ---- */

/* Parses a non-negative decimal number; returns FALSE on anything else. */
static BOOL parse_ms(const char* s, DWORD* out) {
    char* end;
    unsigned long v = strtoul(s, &end, 10);

    if (!*s || *end || *s == '-') return FALSE;
    *out = v;
    return TRUE;
}

static int usage(void) {
    fputs(
        "usage: probe.exe msgbox TIMEOUT_MS [ok|none]\n"
        "       probe.exe window|close|gone CLASS TITLE TIMEOUT_MS\n"
        "       probe.exe click CLASS TITLE BUTTON_TEXT TIMEOUT_MS\n"
        "       probe.exe start SHOWSTATE EXE_PATH [ARGS...]\n"
        "       probe.exe shows|refuse CLASS TIMEOUT_MS EXE_PATH [ARGS...]\n"
        "       probe.exe appear FILE TIMEOUT_MS EXE_PATH [ARGS...]\n"
        "       probe.exe vanish KEY TIMEOUT_MS EXE_PATH [ARGS...]\n"
        "       probe.exe toplevel PID\n"
        "       probe.exe quiet TIMEOUT_MS EXE_NAME...\n"
        "       probe.exe late READY_FILE GO_FILE TIMEOUT_MS EXE_PATH [ARGS...]\n"
        "       probe.exe tries FILE TIMEOUT_MS EXE_PATH [ARGS...]\n"
        "       probe.exe starts TIMEOUT_MS EXE_PATH [ARGS...]\n",
        stderr);
    return 2;
}

static int run(int argc, char** argv) {
    const char* cmd = argc > 1 ? argv[1] : "";
    DWORD n;

    if (!strcmp(cmd, "msgbox") && (argc == 3 || argc == 4) && parse_ms(argv[2], &n)) {
        if (argc == 4 && strcmp(argv[3], "ok") && strcmp(argv[3], "none")) return usage();
        return cmd_msgbox(n, argc == 3 || !strcmp(argv[3], "ok"));
    }
    if (argc == 5 && parse_ms(argv[4], &n)) {
        if (!strcmp(cmd, "window")) return cmd_window(argv[2], argv[3], n);
        if (!strcmp(cmd, "close")) return cmd_close(argv[2], argv[3], n);
        if (!strcmp(cmd, "gone")) return cmd_gone(argv[2], argv[3], n);
    }
    if (!strcmp(cmd, "click") && argc == 6 && parse_ms(argv[5], &n))
        return cmd_click(argv[2], argv[3], argv[4], n);
    if (!strcmp(cmd, "start") && argc >= 4 && parse_ms(argv[2], &n))
        return cmd_start((int)n, argc - 3, argv + 3);
    if (!strcmp(cmd, "shows") && argc >= 5 && parse_ms(argv[3], &n))
        return cmd_shows(argv[2], n, argc - 4, argv + 4);
    if (!strcmp(cmd, "refuse") && argc >= 5 && parse_ms(argv[3], &n))
        return cmd_refuse(argv[2], n, argc - 4, argv + 4);
    if (!strcmp(cmd, "appear") && argc >= 5 && parse_ms(argv[3], &n))
        return cmd_arm(1, argv[2], n, argc - 4, argv + 4);
    if (!strcmp(cmd, "vanish") && argc >= 5 && parse_ms(argv[3], &n))
        return cmd_arm(2, argv[2], n, argc - 4, argv + 4);
    if (!strcmp(cmd, "tries") && argc >= 5 && parse_ms(argv[3], &n))
        return cmd_arm(3, argv[2], n, argc - 4, argv + 4);
    if (!strcmp(cmd, "starts") && argc >= 4 && parse_ms(argv[2], &n))
        return cmd_starts(n, argc - 3, argv + 3);
    if (!strcmp(cmd, "toplevel") && argc == 3 && parse_ms(argv[2], &n)) return cmd_toplevel(n);
    if (!strcmp(cmd, "quiet") && argc >= 4 && parse_ms(argv[2], &n))
        return cmd_quiet(n, argc - 3, argv + 3);
    if (!strcmp(cmd, "late") && argc >= 6 && parse_ms(argv[4], &n))
        return cmd_late(argv[2], argv[3], n, argc - 5, argv + 5);
    return usage();
}

int main(int argc, char** argv) {
    /* Binary mode: LF line ends, so the Python side sees exactly what was written. */
    _setmode(_fileno(stdout), _O_BINARY);
    return run(argc, argv);
}
