// Keeps the exe small. The C++ runtime reports string and container errors (a length past
// max_size, an index out of range) by throwing exceptions whose classes drag a second string
// implementation and its tables into a static build. Here each of them throws std::bad_alloc,
// a small class that operator new throws anyway, and the window-creation frame reports it in
// the error box: a length past max_size is memory the run cannot have; the others, which no
// input can reach, would be a defect, and end the run the same way rather than without a word.
// The default handler for an uncaught exception prints the demangled type to a console a GUI
// program does not have.
#include <cstdlib>
#include <new>

namespace std {
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_alloc(); }
void __throw_length_error(const char*) { throw bad_alloc(); }
void __throw_logic_error(const char*) { throw bad_alloc(); }
void __throw_out_of_range(const char*) { throw bad_alloc(); }
void __throw_out_of_range_fmt(const char*, ...) { throw bad_alloc(); }
void __throw_invalid_argument(const char*) { throw bad_alloc(); }
void __throw_bad_function_call() { throw bad_alloc(); }
}  // namespace std

namespace __gnu_cxx {
void __verbose_terminate_handler() { abort(); }
}  // namespace __gnu_cxx
