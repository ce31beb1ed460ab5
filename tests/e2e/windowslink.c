/* windowslink.dll: a shell link object that reads a target back as Windows' shell does.
 *
 * Registered in place of the shell link class's server, it makes the system's own link object
 * (from shell32's class factory) and hands every call on to it, but for the target, which it
 * takes and gives back as Windows' shell does where Wine's keeps the text it was handed:
 * - one set with environment variables is taken expanded (Windows' shell stores the variable
 *   form beside the expanded path and gives back the latter; Wine's takes the variables for a
 *   relative path's letters);
 * - one that names an existing file is given back as the disk spells it (each part's letter
 *   case, the long form of an 8.3 name, an upper-case drive letter).
 *
 * The environment variable WINDOWSLINK_FAULT gives it a fault of another shell:
 *   load-fails  no saved shortcut can be read (Load fails);
 *   ansi-icons  the icon's path keeps only the letters of the ANSI code page, each other one
 *               a "?", as Wine's shell keeps a target. */
#define COBJMACROS
#include "com_server.h"
// com_server.h first: it brings the Windows types.
#include <shlobj.h>
#include <stddef.h>

static const CLSID kShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

typedef struct {
    IShellLinkW link;
    IPersistFile file;
    LONG refs;
    IShellLinkW* inner;
    IPersistFile* innerFile;
} Wrapper;

static Wrapper* from_link(IShellLinkW* link) { return (Wrapper*)link; }
static Wrapper* from_file(IPersistFile* file) {
    return (Wrapper*)((char*)file - offsetof(Wrapper, file));
}

/* `path` as the disk spells it, where it names an existing file or folder on a drive: each part
 * as a search for the path up to its end finds it. */
static void disk_spelling(wchar_t* path, int room) {
    static wchar_t full[32768], spelled[32768];
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return;
    const DWORD length = GetFullPathNameW(path, 32768, full, NULL);
    if (!length || length >= 32768 || full[1] != L':' || full[2] != L'\\') return;
    spelled[0] = full[0] >= L'a' && full[0] <= L'z' ? full[0] - L'a' + L'A' : full[0];
    spelled[1] = L':';
    spelled[2] = 0;
    for (DWORD end = 3; end < length; end++) {
        while (end < length && full[end] != L'\\') end++;
        const wchar_t kept = full[end];
        full[end] = 0;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(full, &found);
        full[end] = kept;
        if (search == INVALID_HANDLE_VALUE) return;
        FindClose(search);
        lstrcatW(spelled, L"\\");
        lstrcatW(spelled, found.cFileName);
    }
    if (full[length - 1] == L'\\') lstrcatW(spelled, L"\\");
    if (lstrlenW(spelled) < room) lstrcpyW(path, spelled);
}

/* True when WINDOWSLINK_FAULT names `fault`. */
static BOOL has_fault(const wchar_t* fault) {
    wchar_t value[32];
    const DWORD length = GetEnvironmentVariableW(L"WINDOWSLINK_FAULT", value, 32);
    return length && length < 32 && !lstrcmpW(value, fault);
}

/* IShellLinkW */
static HRESULT STDMETHODCALLTYPE link_query(IShellLinkW* self, REFIID iid, void** out) {
    Wrapper* w = from_link(self);
    if (IsEqualIID(iid, &IID_IUnknown) || IsEqualIID(iid, &IID_IShellLinkW)) {
        *out = &w->link;
    } else if (IsEqualIID(iid, &IID_IPersistFile)) {
        *out = &w->file;
    } else {
        *out = NULL;
        return E_NOINTERFACE;
    }
    InterlockedIncrement(&w->refs);
    return S_OK;
}
static ULONG STDMETHODCALLTYPE link_addref(IShellLinkW* self) {
    return InterlockedIncrement(&from_link(self)->refs);
}
static ULONG STDMETHODCALLTYPE link_release(IShellLinkW* self) {
    Wrapper* w = from_link(self);
    const ULONG refs = InterlockedDecrement(&w->refs);
    if (!refs) {
        IPersistFile_Release(w->innerFile);
        IShellLinkW_Release(w->inner);
        HeapFree(GetProcessHeap(), 0, w);
    }
    return refs;
}
static HRESULT STDMETHODCALLTYPE get_path(IShellLinkW* self, LPWSTR path, int room,
                                          WIN32_FIND_DATAW* found, DWORD flags) {
    const HRESULT result = IShellLinkW_GetPath(from_link(self)->inner, path, room, found, flags);
    if (result == S_OK && room > 0) disk_spelling(path, room);
    return result;
}
static HRESULT STDMETHODCALLTYPE get_id_list(IShellLinkW* self, LPITEMIDLIST* list) {
    return IShellLinkW_GetIDList(from_link(self)->inner, list);
}
static HRESULT STDMETHODCALLTYPE set_id_list(IShellLinkW* self, LPCITEMIDLIST list) {
    return IShellLinkW_SetIDList(from_link(self)->inner, list);
}
static HRESULT STDMETHODCALLTYPE get_description(IShellLinkW* self, LPWSTR text, int room) {
    return IShellLinkW_GetDescription(from_link(self)->inner, text, room);
}
static HRESULT STDMETHODCALLTYPE set_description(IShellLinkW* self, LPCWSTR text) {
    return IShellLinkW_SetDescription(from_link(self)->inner, text);
}
static HRESULT STDMETHODCALLTYPE get_working_directory(IShellLinkW* self, LPWSTR text, int room) {
    return IShellLinkW_GetWorkingDirectory(from_link(self)->inner, text, room);
}
static HRESULT STDMETHODCALLTYPE set_working_directory(IShellLinkW* self, LPCWSTR text) {
    return IShellLinkW_SetWorkingDirectory(from_link(self)->inner, text);
}
static HRESULT STDMETHODCALLTYPE get_arguments(IShellLinkW* self, LPWSTR text, int room) {
    return IShellLinkW_GetArguments(from_link(self)->inner, text, room);
}
static HRESULT STDMETHODCALLTYPE set_arguments(IShellLinkW* self, LPCWSTR text) {
    return IShellLinkW_SetArguments(from_link(self)->inner, text);
}
static HRESULT STDMETHODCALLTYPE get_hotkey(IShellLinkW* self, WORD* key) {
    return IShellLinkW_GetHotkey(from_link(self)->inner, key);
}
static HRESULT STDMETHODCALLTYPE set_hotkey(IShellLinkW* self, WORD key) {
    return IShellLinkW_SetHotkey(from_link(self)->inner, key);
}
static HRESULT STDMETHODCALLTYPE get_show_cmd(IShellLinkW* self, int* show) {
    return IShellLinkW_GetShowCmd(from_link(self)->inner, show);
}
static HRESULT STDMETHODCALLTYPE set_show_cmd(IShellLinkW* self, int show) {
    return IShellLinkW_SetShowCmd(from_link(self)->inner, show);
}
static HRESULT STDMETHODCALLTYPE get_icon_location(IShellLinkW* self, LPWSTR text, int room,
                                                   int* index) {
    return IShellLinkW_GetIconLocation(from_link(self)->inner, text, room, index);
}
static HRESULT STDMETHODCALLTYPE set_relative_path(IShellLinkW* self, LPCWSTR path, DWORD zero) {
    return IShellLinkW_SetRelativePath(from_link(self)->inner, path, zero);
}
static HRESULT STDMETHODCALLTYPE resolve(IShellLinkW* self, HWND window, DWORD flags) {
    return IShellLinkW_Resolve(from_link(self)->inner, window, flags);
}
static HRESULT STDMETHODCALLTYPE set_icon_location(IShellLinkW* self, LPCWSTR text, int index) {
    static wchar_t kept[32768];
    static char ansi[4 * 32768];
    if (text && has_fault(L"ansi-icons") &&
        WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, NULL, NULL) &&
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, kept, 32768)) {
        text = kept;
    }
    return IShellLinkW_SetIconLocation(from_link(self)->inner, text, index);
}
static HRESULT STDMETHODCALLTYPE set_path(IShellLinkW* self, LPCWSTR path) {
    static wchar_t expanded[32768];
    const DWORD length = path ? ExpandEnvironmentStringsW(path, expanded, 32768) : 0;
    if (length && length <= 32768) path = expanded;
    return IShellLinkW_SetPath(from_link(self)->inner, path);
}
static IShellLinkWVtbl link_vtbl = {
    .QueryInterface = link_query,
    .AddRef = link_addref,
    .Release = link_release,
    .GetPath = get_path,
    .GetIDList = get_id_list,
    .SetIDList = set_id_list,
    .GetDescription = get_description,
    .SetDescription = set_description,
    .GetWorkingDirectory = get_working_directory,
    .SetWorkingDirectory = set_working_directory,
    .GetArguments = get_arguments,
    .SetArguments = set_arguments,
    .GetHotkey = get_hotkey,
    .SetHotkey = set_hotkey,
    .GetShowCmd = get_show_cmd,
    .SetShowCmd = set_show_cmd,
    .GetIconLocation = get_icon_location,
    .SetIconLocation = set_icon_location,
    .SetRelativePath = set_relative_path,
    .Resolve = resolve,
    .SetPath = set_path,
};

/* IPersistFile */
static HRESULT STDMETHODCALLTYPE file_query(IPersistFile* self, REFIID iid, void** out) {
    return link_query(&from_file(self)->link, iid, out);
}
static ULONG STDMETHODCALLTYPE file_addref(IPersistFile* self) {
    return link_addref(&from_file(self)->link);
}
static ULONG STDMETHODCALLTYPE file_release(IPersistFile* self) {
    return link_release(&from_file(self)->link);
}
static HRESULT STDMETHODCALLTYPE get_class_id(IPersistFile* self, CLSID* id) {
    return IPersistFile_GetClassID(from_file(self)->innerFile, id);
}
static HRESULT STDMETHODCALLTYPE is_dirty(IPersistFile* self) {
    return IPersistFile_IsDirty(from_file(self)->innerFile);
}
static HRESULT STDMETHODCALLTYPE load(IPersistFile* self, LPCOLESTR path, DWORD mode) {
    if (has_fault(L"load-fails")) return E_FAIL;
    return IPersistFile_Load(from_file(self)->innerFile, path, mode);
}
static HRESULT STDMETHODCALLTYPE save(IPersistFile* self, LPCOLESTR path, BOOL remember) {
    return IPersistFile_Save(from_file(self)->innerFile, path, remember);
}
static HRESULT STDMETHODCALLTYPE save_completed(IPersistFile* self, LPCOLESTR path) {
    return IPersistFile_SaveCompleted(from_file(self)->innerFile, path);
}
static HRESULT STDMETHODCALLTYPE get_cur_file(IPersistFile* self, LPOLESTR* path) {
    return IPersistFile_GetCurFile(from_file(self)->innerFile, path);
}
static IPersistFileVtbl file_vtbl = {
    .QueryInterface = file_query,
    .AddRef = file_addref,
    .Release = file_release,
    .GetClassID = get_class_id,
    .IsDirty = is_dirty,
    .Load = load,
    .Save = save,
    .SaveCompleted = save_completed,
    .GetCurFile = get_cur_file,
};

/* The system's own link object, from shell32's class factory. */
static HRESULT system_link(IShellLinkW** link) {
    typedef HRESULT(WINAPI * GetClassObject)(REFCLSID, REFIID, void**);
    HMODULE shell32 = LoadLibraryW(L"shell32.dll");
    GetClassObject get =
        shell32 ? (GetClassObject)(void (*)(void))GetProcAddress(shell32, "DllGetClassObject")
                : NULL;
    IClassFactory* factory = NULL;
    HRESULT result = get ? get(&kShellLink, &IID_IClassFactory, (void**)&factory) : E_FAIL;
    if (FAILED(result)) return result;
    result = IClassFactory_CreateInstance(factory, NULL, &IID_IShellLinkW, (void**)link);
    IClassFactory_Release(factory);
    return result;
}

static HRESULT create_object(REFIID iid, void** out) {
    Wrapper* w = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof *w);
    if (!w) return E_OUTOFMEMORY;
    HRESULT result = system_link(&w->inner);
    if (SUCCEEDED(result)) {
        result = IShellLinkW_QueryInterface(w->inner, &IID_IPersistFile, (void**)&w->innerFile);
        if (FAILED(result)) IShellLinkW_Release(w->inner);
    }
    if (FAILED(result)) {
        HeapFree(GetProcessHeap(), 0, w);
        return result;
    }
    w->link.lpVtbl = &link_vtbl;
    w->file.lpVtbl = &file_vtbl;
    w->refs = 1;
    result = link_query(&w->link, iid, out);
    link_release(&w->link);
    return result;
}
