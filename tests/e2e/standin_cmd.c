/* A stand-in for the command interpreter, put at system32\cmd.exe (the run with
 * WINEDLLOVERRIDES=cmd.exe=n) to be the removal's command as a lived-in PC may run it. What it
 * does is read from VNT_STANDIN in its environment, which the program passes on:
 *
 *   exit     ends at once, having done nothing (a policy or security software that stops it).
 *   notice   writes the notice of an interpreter disabled by a policy, then waits for its input
 *            to end (a key, which never comes).
 *   stopped  writes the mark that the command line echoes first, waits for its input to end
 *            (the program's end), then ends having deleted nothing: stopped after the program
 *            ended. With VNT_STANDIN_GO set, it first waits until that file exists (60 s at
 *            most).
 *   program  as stopped, but deletes the file the command line deletes first (the program's):
 *            stopped between its two deletions.
 *   mark     writes the mark, then ends at once: stopped right after it showed that it runs.
 *   deletes  does what the command line says, as the interpreter would: writes the mark, waits
 *            for its input to end, deletes the program's file and then the settings file.
 *   slow     as deletes, 6 s later: a scanner that holds the interpreter at its start.
 *
 * Each one that writes the mark first needs a standard error it can save and restore around a
 * redirection, as Windows' interpreter may (a pipe or a file, not the console handle Wine gives
 * a program started with none); without one it ends at once. */
#define WIN32_LEAN_AND_MEAN
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static void write_out(const char* text, size_t size) {
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)size, &written, NULL);
}

/* The text of the command line after `before`, up to the first of `ends`, into `out`. */
static int text_after(const char* before, const char* ends, char* out, size_t room) {
    const char* at = strstr(GetCommandLineA(), before);
    if (!at) return 0;
    at += strlen(before);
    size_t n = strcspn(at, ends);
    if (n == 0 || n >= room) return 0;
    memcpy(out, at, n);
    out[n] = '\0';
    return 1;
}

static void wait_for_input_end(void) {
    char byte;
    DWORD got;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, NULL) && got) {
    }
}

/* A handle the interpreter can save and restore around a redirection: not null, not invalid, not
   the console handle Wine puts in place of a null one. */
static int usable_error_handle(void) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode;
    if (!error || error == INVALID_HANDLE_VALUE || GetConsoleMode(error, &mode)) return 0;
    DWORD type = GetFileType(error);
    return type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK || type == FILE_TYPE_CHAR;
}

/* Deletes `path` once the program that runs from it has ended (5 s at most). */
static void delete_when_free(const char* path) {
    for (int tries = 0; tries < 100 && !DeleteFileA(path); tries++) Sleep(50);
}

int main(void) {
    const char* what = getenv("VNT_STANDIN");
    if (!what || !strcmp(what, "exit")) return 0;
    if (!strcmp(what, "slow")) Sleep(6000);
    if (!strcmp(what, "notice")) {
        static const char notice[] =
            "The command prompt has been disabled by your administrator.\r\n\r\n"
            "Press any key to continue . . .";
        write_out(notice, sizeof notice - 1);
        wait_for_input_end();
        return 0;
    }
    char mark[64];
    char program[MAX_PATH];
    char settings[MAX_PATH];
    if (!text_after("echo ", "&", mark, sizeof mark) ||
        !text_after("del /F /A ", " ", program, sizeof program) ||
        !text_after(") else (del /F /A ", " ", settings, sizeof settings) || !usable_error_handle())
        return 1;
    write_out(mark, strlen(mark));
    write_out("\r\n", 2);
    if (!strcmp(what, "mark")) return 0;
    wait_for_input_end();
    const char* go = getenv("VNT_STANDIN_GO");
    for (int waited = 0; go && waited < 60000 && GetFileAttributesA(go) == INVALID_FILE_ATTRIBUTES;
         waited += 50)
        Sleep(50);
    if (!strcmp(what, "program") || !strcmp(what, "deletes") || !strcmp(what, "slow")) {
        delete_when_free(program);
        if (strcmp(what, "program") && GetFileAttributesA(program) == INVALID_FILE_ATTRIBUTES)
            delete_when_free(settings);
    }
    return 0;
}
