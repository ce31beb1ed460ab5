/* patch_import.h: points an import of the program a test DLL is loaded into at a function of
 * the DLL's own, so that the DLL sees (or changes) what the program asks the system. */
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <string.h>
#include <windows.h>

/* Points the main module's import of `function` from `dll` at `replacement`; returns the
   function it pointed at, or 0.  Addresses go through integers, as any function type may. */
static DWORD_PTR patch_import(const char* dll, const char* function, DWORD_PTR replacement) {
    BYTE* base = (BYTE*)GetModuleHandleA(NULL);
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    IMAGE_IMPORT_DESCRIPTOR* d = (IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress);

    for (; dir.VirtualAddress && d->Name; d++) {
        IMAGE_THUNK_DATA* names = (IMAGE_THUNK_DATA*)(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + d->FirstThunk);
        DWORD old;

        if (lstrcmpiA((char*)(base + d->Name), dll)) continue;
        for (; names->u1.AddressOfData; names++, slots++) {
            DWORD_PTR original = slots->u1.Function;

            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal) ||
                strcmp((char*)((IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData))->Name,
                       function))
                continue;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            slots->u1.Function = replacement;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return original;
        }
    }
    return 0;
}
