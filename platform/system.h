// Thin calls into Windows: the process, files, the locale, COM and starting a command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Narrows where the system looks for a DLL loaded later, so that one planted beside the program
// (in a Downloads folder, say) is not picked up: the system folder only, where the system offers
// that (SetDefaultDllDirectories: Windows 8 on, Vista and 7 with KB2533623); else at least the
// current folder is dropped (SetDllDirectoryW: XP SP1 on). Called first, before COM or a window.
void RestrictDllSearch();

// The full path of the running executable (GetModuleFileNameA, 261 characters).
std::string ProgramPath();

// COM for this thread as a single-threaded apartment, uninitialised at the end only when
// initialising succeeded.
class ComApartment {
  public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool initialised_;
};

// True when `path` names a file; a directory does not count.
bool FileExists(const std::string& path);

enum class WriteResult { Written, CannotCreate, ShortWrite };

// Creates or truncates the file, with no sharing while it is open, and writes `bytes` in one
// write. A file that received fewer bytes is deleted again, so no truncated file is left.
WriteResult WriteNewFile(const std::string& path, std::string_view bytes);

// The most ReadSharedFile reads: a settings file is a few kilobytes, and a larger one could
// exhaust the memory of a 32-bit process.
inline constexpr long long kMaxReadBytes = 64 * 1024 * 1024;

// The whole content, read while others may read but not write; nothing when it can't be opened,
// is larger than kMaxReadBytes or leaves no room to hold it (no byte is read then).
std::optional<std::string> ReadSharedFile(const std::string& path);

void DeleteFileQuietly(const std::string& path);

// UTF-8 text, or UTF-16LE bytes (an odd last byte ignored), in the ANSI code page.
std::string AnsiFromUtf8(std::string_view text);
std::string AnsiFromUtf16Le(std::string_view bytes);

// Setting names compared by the user's locale, ignoring case (CompareStringA).
bool NamesEqual(std::string_view a, std::string_view b);

// The folder of the system's own programs, such as the command interpreter.
std::string SystemDirectory();

// Sets a variable of this process's environment, inherited by the processes it starts.
void SetEnvironment(const std::string& name, const std::string& value);
void RemoveEnvironment(const std::string& name);

// Starts a command line hidden (WinExec, SW_HIDE), without waiting; the result is not checked.
void StartHidden(const std::string& commandLine);

}  // namespace platform
