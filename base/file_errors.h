// What a failed file call's error means for the caller: whether another program that has the
// file open for a moment (a virus scanner, the indexer, Explorer reading an icon, a sync client)
// is likely the cause, so that trying again shortly may work; and whether a name is taken. Shared
// by the shortcut's save and the program's rename for its removal.
#pragma once

#include <cstdint>

namespace files {

// A Windows system error code, as GetLastError gives it; kSuccess when the call worked.
using SystemError = std::uint32_t;
inline constexpr SystemError kSuccess = 0;
inline constexpr SystemError kAccessDenied = 5;       // ERROR_ACCESS_DENIED
inline constexpr SystemError kSharingViolation = 32;  // ERROR_SHARING_VIOLATION
inline constexpr SystemError kLockViolation = 33;     // ERROR_LOCK_VIOLATION
inline constexpr SystemError kFileExists = 80;        // ERROR_FILE_EXISTS
inline constexpr SystemError kAlreadyExists = 183;    // ERROR_ALREADY_EXISTS

// What a path names, as far as a file call on it goes.
enum class Entry {
    None,          // nothing of that name
    File,          // a file that is not read-only
    ReadOnlyFile,  // a file marked read-only
    Other,         // a folder, a device, or something the system would not describe
};

// True when a call that failed with `error` may work once another program lets go of a file.
// A sharing or lock violation always says so. Access denied says so only where the call
// replaces `replaced`, a file that is not read-only: the system gives it when that file is open
// in another program, even one that allows every sharing, and it stays for a read-only file, a
// folder, or a folder the user may not write in. `replaced` is Entry::None for a call that
// replaces nothing (a delete, a rename onto a free name).
bool WorthWaiting(SystemError error, Entry replaced);

// True when a rename that replaces nothing failed because its new name is taken: the system says
// so, or refuses access while something is under the name (`atName`, looked up after the
// failure), as Windows may for a file whose deletion is still pending.
inline bool NameTaken(SystemError error, Entry atName) {
    return error == kAlreadyExists || error == kFileExists ||
           (error == kAccessDenied && atName != Entry::None);
}

}  // namespace files
