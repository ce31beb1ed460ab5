/* marker.exe NAME MILLISECONDS READY_FILE
 * Makes the named mutex NAME with an empty DACL, so that no other process may open it (as a run
 * started with other rights would hold it), writes READY_FILE, keeps it MILLISECONDS and ends.
 * Exit code 0, 1 when the mutex can't be made, 2 on a usage error. */
#define WIN32_LEAN_AND_MEAN
#include <stdlib.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    SECURITY_DESCRIPTOR descriptor;
    ACL empty;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
    HANDLE mutex, ready;

    if (argc != 4) return 2;
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !InitializeAcl(&empty, sizeof empty, ACL_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, &empty, FALSE))
        return 1;
    mutex = CreateMutexW(&attributes, FALSE, argv[1]);
    if (!mutex) return 1;
    ready =
        CreateFileW(argv[3], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    CloseHandle(ready);
    Sleep((DWORD)wcstoul(argv[2], NULL, 10));
    CloseHandle(mutex);
    return 0;
}
