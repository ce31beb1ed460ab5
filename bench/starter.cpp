// Starts the programs of the warm-session table from inside the Wine session, as a double click
// on a running desktop does (CreateProcess, no `wine` launcher and no Unix process start around
// each run), and times each from its start to its end with the performance counter.
//
// Usage: starter.exe RESULTS ROUNDS DONE COMMAND [DONE COMMAND ...]
// Each round runs every command once, in reverse order every other round. After each run the
// exit code must be 0 and DONE (a file the run writes, "-" for none) must exist; it is then
// deleted for the next run. RESULTS gets one line per run: round, command's index, seconds.
// A failed run ends the call with exit code 1 and a line "failed INDEX" in RESULTS.
#define WIN32_LEAN_AND_MEAN
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static bool RunOnce(const wchar_t* command, const wchar_t* done, double tick, double* seconds) {
    wchar_t line[4096];
    lstrcpynW(line, command, 4096);  // CreateProcessW may write into its command line
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    QueryPerformanceCounter(&end);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    *seconds = (end.QuadPart - start.QuadPart) / tick;
    if (code != 0) return false;
    if (lstrcmpW(done, L"-") == 0) return true;
    return GetFileAttributesW(done) != INVALID_FILE_ATTRIBUTES && DeleteFileW(done);
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 5 || argc % 2 == 0) return 2;
    FILE* results = _wfopen(argv[1], L"w");
    if (!results) return 2;
    const int rounds = _wtoi(argv[2]);
    const int count = (argc - 3) / 2;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double tick = static_cast<double>(frequency.QuadPart);
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < count; ++step) {
            const int index = round % 2 == 0 ? step : count - 1 - step;
            double seconds = 0;
            if (!RunOnce(argv[4 + 2 * index], argv[3 + 2 * index], tick, &seconds)) {
                fprintf(results, "failed %d\n", index);
                fclose(results);
                return 1;
            }
            fprintf(results, "%d %d %.6f\n", round, index, seconds);
        }
    }
    fclose(results);
    return 0;
}
