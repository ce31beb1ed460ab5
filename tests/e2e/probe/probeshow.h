/* probeshow.h: what probeshow.dll records in the program under test, read by probe.exe. */
#pragma once

#include <windows.h>

#define START_TEXT_MAX 4096

/* How the program started another program (CreateProcessW): the last start, and how many. */
typedef struct {
    LONG count;
    WCHAR application[MAX_PATH];
    WCHAR command[START_TEXT_MAX];
    WCHAR folder[MAX_PATH];
    DWORD creation;
    BOOL inherit;
    BOOL environment; /* an environment of its own, not the program's */
    DWORD startupFlags;
    WORD show;
} Start;
