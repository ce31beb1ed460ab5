// Keeps the exe small. The C++ runtime reports string and container errors (a length past
// max_size, an index out of range) through helpers whose exception classes drag a second string
// implementation and its tables into a static build. The link wraps each helper (--wrap in
// CMakeLists.txt): every call to std::__throw_X goes to __wrap_ + its symbol below instead, and
// the library's own helpers are left out.
//
// A length past max_size, or an array too large to allocate, is memory the run cannot have: it
// throws std::bad_alloc, a small class that operator new throws anyway, and the form-creation
// frame reports "Mémoire insuffisante". The others no input can reach; one would be a defect
// of the program, which ends at once (abort) rather than blame the memory.
#include <cstdlib>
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
