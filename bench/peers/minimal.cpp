// Peer (a) of the benchmark: the same job as a full run of Vnt.exe with the default settings,
// and nothing else: read the install folder from the registry, save the shortcut on the
// desktop under a temporary name, read it back with a new link object and move it onto its
// name when its fields came back. No settings file, no window. Built with VNT_SAVE_ONLY, it
// saves onto the name and reads nothing back: the job as it was before the check.
#define WIN32_LEAN_AND_MEAN
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>
// Plain char buffers, no std::string: that alone would link in some 200 KB of the C++
// runtime (exceptions, the demangler), and this peer is the floor of the job, not of C++.

#ifndef VNT_SAVE_ONLY
// S_OK when the shortcut saved at `path` gives back the target, folder and texts set.
static HRESULT ReadBack(const wchar_t* path, const char* target, const char* directory) {
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkA, reinterpret_cast<void**>(&link));
    if (SUCCEEDED(result))
        result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(result)) result = file->Load(path, STGM_READ);
    char text[1024] = {};
    if (SUCCEEDED(result)) result = link->GetPath(text, sizeof text, nullptr, 0);
    if (SUCCEEDED(result) && lstrcmpiA(text, target) != 0) result = E_FAIL;
    if (SUCCEEDED(result)) result = link->GetWorkingDirectory(text, sizeof text);
    if (SUCCEEDED(result) && lstrcmpiA(text, directory) != 0) result = E_FAIL;
    if (SUCCEEDED(result)) result = link->GetArguments(text, sizeof text);
    if (SUCCEEDED(result)) result = link->GetDescription(text, sizeof text);
    if (file) file->Release();
    if (link) link->Release();
    return result;
}
#endif

int main() {
    // The install folder: HKLM\Software\Codemasters\Operation Flashpoint, value MAIN.
    HKEY key = nullptr;
    char folder[MAX_PATH] = {};
    DWORD size = sizeof folder - 1;  // one byte kept for a terminator the value may lack
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Codemasters\\Operation Flashpoint", 0,
                      KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryValueExA(key, "MAIN", nullptr, nullptr, reinterpret_cast<BYTE*>(folder), &size);
        RegCloseKey(key);
    }
    char target[MAX_PATH + 32];
    char directory[MAX_PATH + 2];
    wsprintfA(target, "%s\\FLASHPOINTRESISTANCE.EXE", folder);
    wsprintfA(directory, "%s\\", folder);

    char desktop[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE)) return 2;
    char lnk[MAX_PATH + 32];
    wsprintfA(lnk, "%s\\[QS] OFP Server.lnk", desktop);
    wchar_t wide[MAX_PATH + 32] = {};
    MultiByteToWideChar(CP_ACP, 0, lnk, -1, wide, MAX_PATH + 32);

    if (FAILED(CoInitialize(nullptr))) return 3;
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkA, reinterpret_cast<void**>(&link));
    if (SUCCEEDED(result)) {
        link->SetPath(target);
        link->SetWorkingDirectory(directory);
        link->SetArguments(
            "-connect=192.0.2.10 -port=2302 -sockets -nosplash -nomap "
            "-mod=@ECP;@QS;@drovial");
        link->SetDescription("Launch OFP Game to Quorvel's Squad Server");
        result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    }
#ifdef VNT_SAVE_ONLY
    if (SUCCEEDED(result)) result = file->Save(wide, TRUE);
#else
    wchar_t temporary[MAX_PATH + 32] = {};
    wsprintfW(temporary, L"%hs\\Vnt-shortcut-%08X.tmp", desktop, GetCurrentProcessId());
    if (SUCCEEDED(result)) result = file->Save(temporary, TRUE);
    if (SUCCEEDED(result)) result = ReadBack(temporary, target, directory);
    if (SUCCEEDED(result) && !MoveFileExW(temporary, wide, MOVEFILE_REPLACE_EXISTING))
        result = E_FAIL;
    if (FAILED(result)) DeleteFileW(temporary);
#endif
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    return SUCCEEDED(result) ? 0 : 4;
}
