// Thin calls into Windows: the DLL search, the process and its mutex, files, the locale and
// COM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_errors.h"
#include "base/file_id.h"
#include "base/text.h"
#include "platform/unique.h"

namespace platform {

// Narrows where the system looks for a DLL loaded later, so that one planted beside the program
// (in a Downloads folder, say) is not picked up: the system folder only, where the system offers
// that (SetDefaultDllDirectories: Windows 8 on, Vista and 7 with KB2533623); else at least the
// current folder is dropped (SetDllDirectoryW: XP SP1 on). Called first, before COM or a window.
void RestrictDllSearch();

// The full path of the running executable, whole, however long; a network path as "\\server\…"
// also where the system gives it as "UNC\server\…" (Wine 8).
WideText ProgramPath();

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

// A named mutex that this process keeps open, never owns, while the object lives: the mutex
// exists as long as some process has it open, so its existence is the mark.
class NamedMutex {
  public:
    explicit NamedMutex(const WideText& name);
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    // True when another process had made the mutex already, also one this process may not open.
    bool ExistedBefore() const { return existedBefore_; }

  private:
    UniqueHandle mutex_;
    bool existedBefore_ = false;
};

// The text in capitals, as the file system compares names.
WideText InCapitals(WideView text);

// The identity of the file or folder at `path`; nothing when it can't be opened to read its
// attributes or the system gives no index for it.
std::optional<FileId> IdentityOfFile(const WideText& path);

// The file calls below take paths of any length.

// True when `path` names a file; a directory does not count.
bool FileExists(const WideText& path);

enum class WriteResult { Written, AlreadyExists, CannotCreate, ShortWrite };

// Creates the file, which must not exist yet, with no sharing while it is open, and writes
// `bytes` in one write. AlreadyExists: a file of that name is there (a folder is CannotCreate);
// it is left untouched. A file that received fewer bytes is deleted again, so no truncated file
// is left.
WriteResult WriteNewFile(const WideText& path, std::string_view bytes);

// The most ReadSharedFile reads: a settings file is a few kilobytes, and a larger one could
// exhaust the memory of a 32-bit process.
inline constexpr long long kMaxReadBytes = 64 * 1024 * 1024;

// The whole content, read while others may read but not write; nothing when the file can't be
// opened, is larger than kMaxReadBytes or leaves no room to hold it (no byte is read then), or
// when a read fails or stops before the size the file had when opened.
std::optional<ByteText> ReadSharedFile(const WideText& path);

// Text of the ANSI code page, of whole characters, in UTF-16 (MultiByteToWideChar) into `out`,
// which has room for one code unit per byte; the count of units written.
std::size_t WideFromAnsi(std::string_view ansi, wchar_t* out);

// True for a byte that leads a double-byte character in the ANSI code page (IsDBCSLeadByte).
bool IsAnsiLeadByte(unsigned char byte);

// Setting names compared by the user's locale, ignoring case (CompareStringW).
bool NamesEqual(WideView a, WideView b);

// The folder of the system's own programs, such as the command interpreter.
WideText SystemDirectory();

// This process's id.
std::uint32_t ProcessId();

// The short (8.3) form of an existing file or folder given as a full path, also past 260
// characters; empty when the system gives none.
WideText ShortPath(const WideText& path);

// The long form of an existing file or folder given as a full path (each part as the disk
// names it, not its 8.3 name), also past 260 characters; `path` itself when the system gives none.
WideText LongPath(const WideText& path);

// The user's temporary folder as the system gives it (TMP or TEMP, which may be in 8.3 form),
// ending in "\"; empty when it gives none.
WideText TemporaryFolder();

// The full path that `path` names from the current folder (GetFullPathNameW); `path` itself when
// the system gives none.
WideText FullPath(const WideText& path);

// The text with the environment variables it names replaced by their values.
WideText ExpandEnvironment(const WideText& text);

// The file calls below hand back the system's error (files::kSuccess when they worked) and try
// once: how long to wait for another program that holds a file is the caller's.

// Moves a file onto another name in its folder, replacing a file of that name; the paths are
// taken as given, so that a shortcut's path keeps the length limit of the shell's own save.
files::SystemError MoveOnto(const WideText& from, const WideText& to);

// Deletes a file.
files::SystemError RemoveFile(const WideText& path);

// What `path` names, looked up by its attributes; Entry::Other where the system can't tell.
files::Entry EntryAt(const WideText& path);

// Waits `milliseconds` before the caller tries again.
void Pause(unsigned milliseconds);

// The calls of the self-removal below take their paths as given (paths::ExtendedLengthPath
// for long ones) and allocate nothing, so that they can follow the stage's last allocation.

// Renames a file within its folder, replacing none (files::NameTaken: a file or folder of the
// new name is there).
files::SystemError RenameFile(const WideText& from, const WideText& to);

// EntryAt, for a path taken as given.
files::Entry EntryAtAsGiven(const WideText& path);

}  // namespace platform
