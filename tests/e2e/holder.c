/* holder.exe PATH MILLISECONDS ACCESS SHARE READY_FILE [RELEASE_FILE]
 * Opens PATH as another program would (ACCESS: "read" or "write"; SHARE: letters r, w, d for
 * the sharing it allows, "-" for none), writes READY_FILE once the file is open, holds it for
 * MILLISECONDS and closes it; with RELEASE_FILE, holds it until RELEASE_FILE exists, then
 * MILLISECONDS more. Exit code 0, or 1 when PATH can't be opened. */
#define WIN32_LEAN_AND_MEAN
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static DWORD ShareFlags(const char* letters) {
    DWORD share = 0;
    if (strchr(letters, 'r')) share |= FILE_SHARE_READ;
    if (strchr(letters, 'w')) share |= FILE_SHARE_WRITE;
    if (strchr(letters, 'd')) share |= FILE_SHARE_DELETE;
    return share;
}

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) return 2;
    const DWORD access = strcmp(argv[3], "write") == 0 ? GENERIC_WRITE : GENERIC_READ;
    HANDLE file = CreateFileA(argv[1], access, ShareFlags(argv[4]), NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 1;
    HANDLE ready =
        CreateFileA(argv[5], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    CloseHandle(ready);
    if (argc == 7) {
        while (GetFileAttributesA(argv[6]) == INVALID_FILE_ATTRIBUTES) Sleep(10);
    }
    Sleep((DWORD)strtoul(argv[2], NULL, 10));
    CloseHandle(file);
    return 0;
}
