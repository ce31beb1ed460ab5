// Exceptions through the lean runtime (platform/lean_runtime.cpp), in a program linked as Vnt.exe
// links it (tests/e2e/CMakeLists.txt) and run under Wine: the unwinder finds each frame through
// the runtime's lookup, and the C++ runtime keeps each thread's caught exceptions. The exit code
// is the number of failed cases; a lookup that misses a frame ends the program at that throw
// (std::terminate, then abort), which fails the test as well.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

// A frame written by hand, whose three pointer encodings differ where GCC writes them alike:
// the personality routine's and the cleanup table's (LSDA) addresses absolute (0x00), the code
// addresses of its description pc-relative (0x1b, as the assembler writes them). It calls
// `call`; an exception passing through runs its cleanup, which counts in `*cleanups`, under the
// C personality.
extern "C" void CallThroughHandWrittenFrame(void (*call)(), int* cleanups);
asm(R"(
    .section .text$CallThroughHandWrittenFrame,"x"
    .globl _CallThroughHandWrittenFrame
_CallThroughHandWrittenFrame:
    .cfi_startproc
    .cfi_personality 0x0, ___gcc_personality_v0
    .cfi_lsda 0x0, LhandWrittenLsda
    pushl %ebp
    .cfi_def_cfa_offset 8
    .cfi_offset %ebp, -8
    movl %esp, %ebp
    .cfi_def_cfa_register %ebp
    subl $8, %esp
LhandWrittenCall:
    call *8(%ebp)
LhandWrittenCallEnd:
    .cfi_remember_state
    leave
    .cfi_def_cfa %esp, 4
    ret
    .cfi_restore_state
LhandWrittenCleanup:
    movl 12(%ebp), %ecx
    incl (%ecx)
    movl %eax, (%esp)
LhandWrittenResume:
    call __Unwind_Resume
LhandWrittenResumeEnd:
    .cfi_endproc

    .section .gcc_except_table,"w"
LhandWrittenLsda:
    .byte 0xff
    .byte 0xff
    .byte 0x01
    .uleb128 LhandWrittenSitesEnd - LhandWrittenSites
LhandWrittenSites:
    .uleb128 LhandWrittenCall - _CallThroughHandWrittenFrame
    .uleb128 LhandWrittenCallEnd - LhandWrittenCall
    .uleb128 LhandWrittenCleanup - _CallThroughHandWrittenFrame
    .uleb128 0
    .uleb128 LhandWrittenResume - _CallThroughHandWrittenFrame
    .uleb128 LhandWrittenResumeEnd - LhandWrittenResume
    .uleb128 0
    .uleb128 0
LhandWrittenSitesEnd:
    .text
)");

namespace {

struct Failure {
    std::string text;
};

[[noreturn]] __attribute__((noinline)) void Throw(const char* text) { throw Failure{text}; }

bool Thrown() {
    try {
        Throw("thrown");
    } catch (const Failure& failure) {
        return failure.text == "thrown";
    }
    return false;
}

bool Rethrown() {
    try {
        try {
            Throw("first");
        } catch (const Failure&) {
            throw;
        }
    } catch (const Failure& failure) {
        return failure.text == "first";
    }
    return false;
}

bool ThrownFromHandler() {
    try {
        try {
            Throw("first");
        } catch (const Failure&) {
            Throw("second");
        }
    } catch (const Failure& failure) {
        return failure.text == "second";
    }
    return false;
}

// A handler that throws and catches one of its own, then rethrows: the one it caught first.
bool RethrownAfterAnotherCaught() {
    try {
        try {
            Throw("first");
        } catch (const Failure&) {
            try {
                Throw("second");
            } catch (const Failure&) {
            }
            throw;
        }
    } catch (const Failure& failure) {
        return failure.text == "first" && std::uncaught_exceptions() == 0;
    }
    return false;
}

struct CountsUncaught {
    int* seen;
    ~CountsUncaught() { *seen = std::uncaught_exceptions(); }
};

bool UncaughtWhileUnwinding() {
    int seen = -1;
    try {
        CountsUncaught counts{&seen};
        Throw("unwinding");
    } catch (const Failure&) {
        return seen == 1 && std::uncaught_exceptions() == 0;
    }
    return false;
}

void ThrowPassingHandWrittenFrame() { Throw("through"); }

bool ThroughHandWrittenFrame() {
    int cleanups = 0;
    try {
        CallThroughHandWrittenFrame(ThrowPassingHandWrittenFrame, &cleanups);
    } catch (const Failure& failure) {
        return failure.text == "through" && cleanups == 1;
    }
    return false;
}

// The string's length check goes through the wrapped helper: a lack of memory.
bool LengthPastMaximum() {
    std::string text;
    try {
        text.reserve(text.max_size() + 1);
    } catch (const std::bad_alloc&) {
        return true;
    }
    return false;
}

}  // namespace

int main() {
    const struct {
        const char* what;
        bool (*run)();
    } cases[] = {
        {"a throw reaches its handler", Thrown},
        {"a rethrow passes on the exception caught", Rethrown},
        {"a throw from a handler replaces the exception caught", ThrownFromHandler},
        {"a rethrow after another exception was caught and done with", RethrownAfterAnotherCaught},
        {"a destructor run by a throw sees one uncaught exception", UncaughtWhileUnwinding},
        {"a throw passes a frame whose encodings differ, running its cleanup",
         ThroughHandWrittenFrame},
        {"a string longer than its maximum is a lack of memory", LengthPastMaximum},
    };
    int failed = 0;
    for (const auto& c : cases) {
        std::printf("%s: ", c.what);
        std::fflush(stdout);
        const bool ok = c.run();
        std::printf("%s\n", ok ? "ok" : "FAIL");
        failed += !ok;
    }
    return failed;
}
