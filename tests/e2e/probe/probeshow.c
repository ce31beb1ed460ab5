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
 * armed file.  So the moment between a program's check and its write, which
 * an unzip or a sync client can hit by chance, is hit every time. */
#include <string.h>
#include <windows.h>

#define CLASS_MAX 256

typedef struct {
    char cls[CLASS_MAX];
    LONG shows;
    char refused[CLASS_MAX];
    WCHAR appearing[MAX_PATH]; /* "" when not armed */
    DWORD armer;               /* the probe's process, which loads the DLL unarmed */
} Watch;

static Watch watch __attribute__((section(".shared"), shared)) = {"", 0, "", L"", 0};

__declspec(dllexport) void probeshow_watch(const char* cls) {
    lstrcpynA(watch.cls, cls, sizeof watch.cls);
    watch.shows = 0;
}

__declspec(dllexport) void probeshow_refuse(const char* cls) {
    lstrcpynA(watch.refused, cls, sizeof watch.refused);
}

__declspec(dllexport) void probeshow_arm(const WCHAR* appearing) {
    lstrcpynW(watch.appearing, appearing, MAX_PATH);
    watch.armer = GetCurrentProcessId();
}

__declspec(dllexport) LRESULT CALLBACK probeshow_cbt(int code, WPARAM wp, LPARAM lp) {
    char cls[CLASS_MAX];

    if (code == HCBT_CREATEWND && watch.refused[0] && GetClassNameA((HWND)wp, cls, sizeof cls) &&
        !strcmp(cls, watch.refused))
        return 1;
    return CallNextHookEx(NULL, code, wp, lp);
}

/* ---- the file that appears ---- */

typedef DWORD(WINAPI* AttributesFn)(LPCWSTR);
static AttributesFn real_attributes;
static LONG appeared;

static BOOL names_ini(LPCWSTR path) {
    size_t n = lstrlenW(path);
    return n >= 4 && !lstrcmpiW(path + n - 4, L".ini");
}

static DWORD WINAPI attributes_then_appear(LPCWSTR path) {
    DWORD attributes = real_attributes(path);

    if (attributes == INVALID_FILE_ATTRIBUTES && names_ini(path) &&
        !InterlockedExchange(&appeared, 1))
        CopyFileW(watch.appearing, path, TRUE);
    return attributes;
}

/* Points the main module's import of KERNEL32's GetFileAttributesW at the wrapper. */
static void patch_import(void) {
    BYTE* base = (BYTE*)GetModuleHandleA(NULL);
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    IMAGE_IMPORT_DESCRIPTOR* d = (IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress);

    for (; dir.VirtualAddress && d->Name; d++) {
        IMAGE_THUNK_DATA* names = (IMAGE_THUNK_DATA*)(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + d->FirstThunk);
        DWORD old;

        if (lstrcmpiA((char*)(base + d->Name), "kernel32.dll")) continue;
        for (; names->u1.AddressOfData; names++, slots++) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal) ||
                strcmp((char*)((IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData))->Name,
                       "GetFileAttributesW"))
                continue;
            real_attributes = (AttributesFn)slots->u1.Function;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            slots->u1.Function = (DWORD_PTR)attributes_then_appear;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
        }
    }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH && watch.appearing[0] && GetCurrentProcessId() != watch.armer)
        patch_import();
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
