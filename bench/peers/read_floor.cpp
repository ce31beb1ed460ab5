// The floor of a large settings file: reads the file named on the command line and converts it
// to UTF-16 once (MultiByteToWideChar with the ANSI code page), nothing else.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    const DWORD size = GetFileSize(file, nullptr);
    char* bytes = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size + 1));
    DWORD read = 0;
    const BOOL ok = bytes && ReadFile(file, bytes, size, &read, nullptr);
    CloseHandle(file);
    if (!ok) return 1;
    auto* text =
        static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, (read + 1) * sizeof(wchar_t)));
    if (!text) return 1;
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(read), text,
                                          static_cast<int>(read) + 1);
    return units > 0 || read == 0 ? 0 : 1;
}
