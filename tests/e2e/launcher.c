/* launcher.exe TIMEOUT_MS JOB EXE_PATH [ARGS...]
 * Starts EXE_PATH (with ARGS) as a launcher that reads a program's output does: the launcher has a
 * window of its own first (so that Wine's desktop process, started for the first window of a
 * session, is the launcher's and holds none of the pipe's handles); the program's standard output
 * and error are the write end of a pipe, inheritable as they must be, and the launcher closes its
 * own copy. Waits up to TIMEOUT_MS for the program's end, then up to 15 s for the end of that
 * output, and prints exit_code=N and output_end=1 when the output ended, 0 when something the
 * program started still holds it open.
 *
 * With JOB "job" or "job-breakaway", the program runs in a job that ends every process in it
 * when the launcher closes it, which it does once the program has ended; "job-breakaway" lets
 * the processes started in it leave the job (JOB_OBJECT_LIMIT_BREAKAWAY_OK). "job-outlive" is a
 * job that lets none leave but does not end them when closed. Then it prints job_closed=1. The
 * job's limit flags are passed on in VNT_JOB_LIMITS (hexadecimal), for faults.c.
 * JOB "-": no job.
 *
 * Exit code: 0 done, 1 failure, 2 usage error. */
#define WIN32_LEAN_AND_MEAN
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* True once every write end of the pipe is closed; what was written is read and dropped. */
static int output_ended(HANDLE pipe, DWORD timeout) {
    for (DWORD waited = 0; waited <= timeout; waited += 50) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, NULL, 0, NULL, &available, NULL)) return 1;
        char buffer[256];
        DWORD got;
        if (available) {
            ReadFile(pipe, buffer, sizeof buffer, &got, NULL);
            continue;
        }
        Sleep(50);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    HWND window = CreateWindowA("STATIC", "launcher", 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
    HANDLE job = NULL;
    if (strcmp(argv[2], "-")) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
        memset(&limits, 0, sizeof limits);
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!strcmp(argv[2], "job-breakaway"))
            limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_BREAKAWAY_OK;
        else if (!strcmp(argv[2], "job-outlive"))
            limits.BasicLimitInformation.LimitFlags = 0;
        else if (strcmp(argv[2], "job"))
            return 2;
        char flags[16];
        snprintf(flags, sizeof flags, "%lX", limits.BasicLimitInformation.LimitFlags);
        SetEnvironmentVariableA("VNT_JOB_LIMITS", flags);
        job = CreateJobObjectA(NULL, NULL);
        if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                             sizeof limits))
            return 1;
    }
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, NULL, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return 1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    char command[8 * MAX_PATH];
    int used = snprintf(command, sizeof command, "\"%s\"", argv[3]);
    for (int i = 4; i < argc && used > 0 && (size_t)used < sizeof command; i++)
        used += snprintf(command + used, sizeof command - used, " \"%s\"", argv[i]);
    if (used < 0 || (size_t)used >= sizeof command) return 2;
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(argv[3], command, NULL, NULL, TRUE, job ? CREATE_SUSPENDED : 0, NULL, NULL,
                        &si, &pi))
        return 1;
    if (job && !AssignProcessToJobObject(job, pi.hProcess)) {
        TerminateProcess(pi.hProcess, 1);
        return 1;
    }
    ResumeThread(pi.hThread);
    CloseHandle(writeEnd);
    if (WaitForSingleObject(pi.hProcess, strtoul(argv[1], NULL, 10)) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        return 1;
    }
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    if (job) {
        CloseHandle(job);
        printf("job_closed=1\n");
    }
    printf("exit_code=%lu\noutput_end=%d\n", code, output_ended(readEnd, 15000));
    if (window) DestroyWindow(window);
    return 0;
}
