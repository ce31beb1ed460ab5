/* faulty.exe FAULT NUMBER PID_FILE GO_FILE TIMEOUT_MS EXE_PATH
 * faulty.exe identity PATH
 * faulty.exe short PATH
 *
 * Creates the process of EXE_PATH suspended; writes its process id (decimal) to PID_FILE and
 * waits until GO_FILE exists (each "-" for none); with a FAULT other than "none", arms
 * faults.dll (beside faulty.exe) with FAULT and NUMBER and hooks the program's main thread so
 * that the DLL is loaded there before its first window; then lets it run, waits up to
 * TIMEOUT_MS for its end and prints exit_code=N. The program gets this one's standard handles
 * (a launcher's output pipe, say) as its own.
 *
 * identity prints the file's volume serial and index as the program reads them:
 * identity=SSSSSSSSIIIIIIIIIIIIIIII (hexadecimal, upper case).  short prints the file's short
 * (8.3) path: short=PATH.
 *
 * Exit code: 0 done, 1 failure, 2 usage error. */
#define WIN32_LEAN_AND_MEAN
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
// windows.h first: the shell header needs its types.
#include <shellapi.h>

typedef int (*ArmFn)(const char*, DWORD);

static int identity(const char* path) {
    HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    BY_HANDLE_FILE_INFORMATION info;
    if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &info)) return 1;
    printf("identity=%08lX%08lX%08lX\n", info.dwVolumeSerialNumber, info.nFileIndexHigh,
           info.nFileIndexLow);
    CloseHandle(file);
    return 0;
}

/* The path is read from the wide command line: as an ANSI argument it would lose the letters
 * outside the code page, which the short form is for. */
static int short_path(void) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    wchar_t shortened[MAX_PATH];
    DWORD n = args && count == 3 ? GetShortPathNameW(args[2], shortened, MAX_PATH) : 0;
    if (!n || n >= MAX_PATH) return 1;
    printf("short=%ls\n", shortened);
    return 0;
}

/* The DLL beside this program. */
static HMODULE load_faults(void) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (!n || !slash || (size_t)(slash + 1 - path) + sizeof "faults.dll" > MAX_PATH) return NULL;
    strcpy(slash + 1, "faults.dll");
    return LoadLibraryA(path);
}

int main(int argc, char** argv) {
    if (argc == 3 && !strcmp(argv[1], "identity")) return identity(argv[2]);
    if (argc == 3 && !strcmp(argv[1], "short")) return short_path();
    if (argc != 7) return 2;
    const char* fault = argv[1];
    DWORD timeout = strtoul(argv[5], NULL, 10);
    HMODULE module = NULL;
    HOOKPROC hook = NULL;
    if (strcmp(fault, "none")) {
        module = load_faults();
        ArmFn arm = module ? (ArmFn)(void (*)(void))GetProcAddress(module, "faults_arm") : NULL;
        hook = module ? (HOOKPROC)(void (*)(void))GetProcAddress(module, "faults_hook@12") : NULL;
        if (!hook && module) hook = (HOOKPROC)(void (*)(void))GetProcAddress(module, "faults_hook");
        if (!arm || !hook || !arm(fault, strtoul(argv[2], NULL, 10))) return 1;
    }

    char command[2 * MAX_PATH];
    snprintf(command, sizeof command, "\"%s\"", argv[6]);
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(argv[6], command, NULL, NULL, TRUE, CREATE_SUSPENDED, NULL, NULL, &si, &pi))
        return 1;
    if (strcmp(argv[3], "-")) {
        FILE* out = fopen(argv[3], "w");
        if (out) {
            fprintf(out, "%lu\n", pi.dwProcessId);
            fclose(out);
        }
    }
    if (strcmp(argv[4], "-")) {
        while (GetFileAttributesA(argv[4]) == INVALID_FILE_ATTRIBUTES) Sleep(20);
    }
    HHOOK hooked = hook ? SetWindowsHookExA(WH_CALLWNDPROC, hook, module, pi.dwThreadId) : NULL;
    if (hook && !hooked) {
        TerminateProcess(pi.hProcess, 1);
        return 1;
    }
    ResumeThread(pi.hThread);
    DWORD code = 1;
    int ended = WaitForSingleObject(pi.hProcess, timeout) == WAIT_OBJECT_0;
    if (ended) GetExitCodeProcess(pi.hProcess, &code);
    if (hooked) UnhookWindowsHookEx(hooked);
    if (!ended) {
        TerminateProcess(pi.hProcess, 1);
        return 1;
    }
    printf("exit_code=%lu\n", code);
    return 0;
}
