// Keeps the exe small: pieces of the C++ runtime and of the start code that a static build
// would bring in, replaced by the little this program needs of them.
//
// The C++ runtime reports string and container errors (a length past max_size, an index out of
// range) through helpers whose exception classes drag a second string implementation and its
// tables into a static build. The link wraps each helper (--wrap in CMakeLists.txt): every call
// to std::__throw_X goes to __wrap_ + its symbol below instead, and the library's own helpers are
// left out.
//
// A length past max_size, or an array too large to allocate, is memory the run cannot have: it
// throws std::bad_alloc, a small class that operator new throws anyway, and the form-creation
// frame reports "Mémoire insuffisante". The others no input can reach; one would be a defect
// of the program, which ends at once (abort) rather than blame the memory.
#include <unwind.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {

[[noreturn]] void __wrap__ZSt17__throw_bad_allocv() { throw std::bad_alloc(); }
[[noreturn]] void __wrap__ZSt28__throw_bad_array_new_lengthv() { throw std::bad_alloc(); }
[[noreturn]] void __wrap__ZSt20__throw_length_errorPKc(const char*) { throw std::bad_alloc(); }

[[noreturn]] void __wrap__ZSt19__throw_logic_errorPKc(const char*) { std::abort(); }
[[noreturn]] void __wrap__ZSt20__throw_out_of_rangePKc(const char*) { std::abort(); }
[[noreturn]] void __wrap__ZSt24__throw_out_of_range_fmtPKcz(const char*, ...) { std::abort(); }
[[noreturn]] void __wrap__ZSt24__throw_invalid_argumentPKc(const char*) { std::abort(); }
[[noreturn]] void __wrap__ZSt25__throw_bad_function_callv() { std::abort(); }

// The library's default handler for an uncaught exception prints the demangled type to a
// console a GUI program does not have, and brings the demangler with it.
[[noreturn]] void __wrap__ZN9__gnu_cxx27__verbose_terminate_handlerEv() { std::abort(); }
}

// The unwinder's lookup of a frame's description (FDE) in the program's .eh_frame. The
// library's lookup (unwind-dw2-fde.o, about 10 KB) sorts the descriptions of every registered
// module for a binary search. A run has one module, and an exception here is a failure on its
// way to a message box: a walk through the one table does. crtbegin.o registers the table at
// start, as it does for the library's lookup. Every symbol the library's object defines that
// the link needs is defined here, so that object is left out (a second definition would stop
// the link).
namespace {

// A table entry's fields, as GCC writes them for 32-bit code (DWARF's pointer encodings).
constexpr unsigned char kFormatMask = 0x0F;
constexpr unsigned char kAbsolute = 0x00;
constexpr unsigned char kUdata2 = 0x02;
constexpr unsigned char kUdata4 = 0x03;
constexpr unsigned char kSdata2 = 0x0A;
constexpr unsigned char kSdata4 = 0x0B;
constexpr unsigned char kApplicationMask = 0x70;
constexpr unsigned char kPcRelative = 0x10;

const unsigned char* registeredFrames = nullptr;

std::uint32_t Read32(const unsigned char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

const unsigned char* SkipLeb128(const unsigned char* at) {
    while (*at++ & 0x80) {
    }
    return at;
}

// The bytes of a value in `format`; 0 for a format no 32-bit table holds.
std::size_t FixedSize(unsigned char format) {
    switch (format) {
        case kAbsolute:
        case kUdata4:
        case kSdata4:
            return 4;
        case kUdata2:
        case kSdata2:
            return 2;
        default:
            return 0;
    }
}

// The value in `format` at `at`, as its bits read as a number (no application).
std::uintptr_t RawValue(unsigned char format, const unsigned char* at) {
    if (FixedSize(format) == 4) return Read32(at);
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return format == kSdata2 ? std::uintptr_t(std::int16_t(value)) : value;
}

// The encoding of the code addresses in the descriptions of common entry `cie`; false where
// the entry is of a kind this lookup does not read (GCC writes versions 1 and 3).
bool AddressEncoding(const unsigned char* cie, unsigned char& encoding) {
    const unsigned char version = cie[8];
    if (version != 1 && version != 3) return false;
    const char* augmentation = reinterpret_cast<const char*>(cie + 9);
    const unsigned char* at =
        reinterpret_cast<const unsigned char*>(augmentation + std::strlen(augmentation) + 1);
    at = SkipLeb128(SkipLeb128(at));              // code and data alignment
    at = version == 1 ? at + 1 : SkipLeb128(at);  // return address register
    encoding = kAbsolute;
    if (*augmentation != 'z') return *augmentation == '\0';
    at = SkipLeb128(at);  // the augmentation's length
    for (const char* letter = augmentation + 1; *letter; ++letter) {
        if (*letter == 'R') {
            encoding = *at;
            return true;
        }
        if (*letter == 'L') {
            ++at;
        } else if (*letter == 'P') {
            const std::size_t size = FixedSize(*at & kFormatMask);
            if (size == 0) return false;
            at += 1 + size;
        } else if (*letter != 'S') {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" {

// The bases the unwinder reads relative addresses from (unwind-dw2-fde.h).
struct dwarf_eh_bases {
    void* tbase;
    void* dbase;
    void* func;
};

void __register_frame_info(const void* begin, void*) {
    registeredFrames = static_cast<const unsigned char*>(begin);
}

void* __deregister_frame_info(const void*) {
    registeredFrames = nullptr;
    return nullptr;
}

// The description of the function that holds `pc`; none where the table has none.
const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases) {
    if (!registeredFrames) return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(pc);
    for (const unsigned char* entry = registeredFrames;; entry += 4 + Read32(entry)) {
        const std::uint32_t length = Read32(entry);
        if (length == 0) return nullptr;           // the table's end
        if (length == 0xFFFFFFFF) return nullptr;  // 64-bit DWARF: not written for this code
        const std::uint32_t cieOffset = Read32(entry + 4);
        if (cieOffset == 0) continue;  // a common entry
        unsigned char encoding;
        if (!AddressEncoding(entry + 4 - cieOffset, encoding)) continue;
        const unsigned char format = encoding & kFormatMask;
        const unsigned char application = encoding & kApplicationMask;
        const std::size_t size = FixedSize(format);
        if (size == 0 || (application != kAbsolute && application != kPcRelative)) continue;
        const unsigned char* field = entry + 8;
        const std::uintptr_t raw = RawValue(format, field);
        if (raw == 0) continue;  // the code of a function the link left out
        const std::uintptr_t start =
            application == kPcRelative ? reinterpret_cast<std::uintptr_t>(field) + raw : raw;
        const std::uintptr_t range = RawValue(format, field + size);
        if (address - start < range) {
            *bases = {nullptr, nullptr, reinterpret_cast<void*>(start)};
            return entry;
        }
    }
}

// LTO gives the C personality to some functions that only run destructors while an exception
// passes. The C++ personality reads the same tables and runs the same cleanups, and is linked
// anyway: the C one (unwind-c.o) would add its own copy of the table reader.
_Unwind_Reason_Code __gxx_personality_v0(int, _Unwind_Action, _Unwind_Exception_Class,
                                         _Unwind_Exception*, _Unwind_Context*);
_Unwind_Reason_Code __gcc_personality_v0(int version, _Unwind_Action actions,
                                         _Unwind_Exception_Class exceptionClass,
                                         _Unwind_Exception* exception, _Unwind_Context* context) {
    return __gxx_personality_v0(version, actions, exceptionClass, exception, context);
}
}

// The start code's fix-up of data the code reaches in a DLL through an address the loader does
// not patch (pseudo-relocations, made by the linker's auto-import). The link makes none:
// --disable-auto-import and --disable-runtime-pseudo-reloc in CMakeLists.txt stop a link that
// would need one. The library's fix-up (pseudo-reloc.o and its section lookups, pesect.o) would
// find an empty list; this one checks that it is.
extern "C" char __RUNTIME_PSEUDO_RELOC_LIST__[];
extern "C" char __RUNTIME_PSEUDO_RELOC_LIST_END__[];
extern "C" void _pei386_runtime_relocator() {
    const char* listBegin = __RUNTIME_PSEUDO_RELOC_LIST__;
    asm("" : "+r"(listBegin));  // two symbols of the link: nothing is known of their addresses
    if (listBegin != __RUNTIME_PSEUDO_RELOC_LIST_END__) std::abort();
}

// The start code installs the C library's handler of math errors only where a program sets
// _MINGW_INSTALL_DEBUG_MATHERR (this one does not) but links the library's, which prints to a
// console through fprintf. Never installed, this one only keeps that out.
extern "C" int _matherr(void*) { return 0; }

// The C++ runtime's exception state of each thread (the ABI's __cxa_eh_globals: the exceptions
// caught and not yet done with, and the count of those thrown and not yet caught). The
// library's keeps it in a thread_local, which this compiler emulates with a runtime of its own
// (emutls.o); a slot of Windows' thread local storage holds it here. Like the library's, it
// leaves the thread's last error as it was.
namespace {

struct ExceptionState {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

volatile LONG stateSlot = LONG(TLS_OUT_OF_INDEXES);

DWORD StateSlot() {
    if (stateSlot == LONG(TLS_OUT_OF_INDEXES)) {
        const DWORD slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES) std::abort();
        // Another thread's slot, where one came first.
        if (InterlockedCompareExchange(&stateSlot, LONG(slot), LONG(TLS_OUT_OF_INDEXES)) !=
            LONG(TLS_OUT_OF_INDEXES)) {
            TlsFree(slot);
        }
    }
    return DWORD(stateSlot);
}

}  // namespace

namespace {

// The first thread to throw (the program's one thread) takes this one, so that its first
// exception, a lack of memory too, needs no allocation.
ExceptionState firstState;
volatile LONG firstStateTaken = 0;

}  // namespace

extern "C" ExceptionState* __cxa_get_globals() {
    const DWORD lastError = GetLastError();
    const DWORD slot = StateSlot();
    auto* state = static_cast<ExceptionState*>(TlsGetValue(slot));
    if (!state) {
        state = InterlockedCompareExchange(&firstStateTaken, 1, 0) == 0
                    ? &firstState
                    : static_cast<ExceptionState*>(std::calloc(1, sizeof(ExceptionState)));
        if (!state || !TlsSetValue(slot, state)) std::abort();
    }
    SetLastError(lastError);
    return state;
}

extern "C" ExceptionState* __cxa_get_globals_fast() { return __cxa_get_globals(); }
