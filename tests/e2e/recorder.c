/* recorder.exe: a stand-in for the game a shortcut starts. Started, it writes how it was
 * started into C:\vnt-tools\recorded.txt, as UTF-8 lines:
 *   module=PATH        its own file, as the system names it
 *   module_short=PATH  the 8.3 form of that path
 *   folder=PATH        the current folder it was started in, in its long form
 *   command=TEXT       its whole command line
 * and ends with exit code 0. The record is written under another name and then moved onto its
 * own, so that it is never seen half written. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

static void put(HANDLE out, const char* key, const wchar_t* value) {
    char text[3 * 32768];
    const int length = WideCharToMultiByte(CP_UTF8, 0, value, -1, text, sizeof text, NULL, NULL);
    DWORD written;
    WriteFile(out, key, lstrlenA(key), &written, NULL);
    WriteFile(out, "=", 1, &written, NULL);
    if (length > 1) WriteFile(out, text, length - 1, &written, NULL);
    WriteFile(out, "\n", 1, &written, NULL);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command, int show) {
    (void)instance, (void)previous, (void)command, (void)show;
    static wchar_t module[32768], shortModule[32768], folder[32768], longFolder[32768];
    GetModuleFileNameW(NULL, module, 32768);
    if (!GetShortPathNameW(module, shortModule, 32768)) shortModule[0] = 0;
    GetCurrentDirectoryW(32768, folder);
    if (!GetLongPathNameW(folder, longFolder, 32768)) lstrcpyW(longFolder, folder);
    HANDLE out = CreateFileW(L"C:\\vnt-tools\\recorded.tmp", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE) return 1;
    put(out, "module", module);
    put(out, "module_short", shortModule);
    put(out, "folder", longFolder);
    put(out, "command", GetCommandLineW());
    CloseHandle(out);
    return MoveFileExW(L"C:\\vnt-tools\\recorded.tmp", L"C:\\vnt-tools\\recorded.txt",
                       MOVEFILE_REPLACE_EXISTING)
               ? 0
               : 1;
}
