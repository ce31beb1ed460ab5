#include "base/file_errors.h"

#include <gtest/gtest.h>

namespace {

using files::Entry;

TEST(FileErrors, WorthWaitingForAnotherProgramsOpenAndTheNameTaken) {
    // `entry`: what the call would replace, or what is under a rename's new name.
    constexpr files::SystemError kInvalidName = 123;  // ERROR_INVALID_NAME
    constexpr files::SystemError kDiskFull = 112;     // ERROR_DISK_FULL
    const struct {
        const char* what;
        files::SystemError error;
        Entry entry;
        bool worth;
        bool taken;
    } cases[] = {
        {"held without the sharing asked", files::kSharingViolation, Entry::None, true, false},
        {"held, replacing a file", files::kSharingViolation, Entry::File, true, false},
        {"a part locked", files::kLockViolation, Entry::None, true, false},
        // Replacing a file another program has open, even with every sharing.
        {"denied, replacing a file", files::kAccessDenied, Entry::File, true, true},
        {"denied, replacing a read-only file", files::kAccessDenied, Entry::ReadOnlyFile, false,
         true},
        // A folder, or a file whose deletion is pending (whose attributes Windows refuses too).
        {"denied, a folder or a deletion pending under the name", files::kAccessDenied,
         Entry::Other, false, true},
        {"denied, nothing under the name (a folder not written)", files::kAccessDenied, Entry::None,
         false, false},
        {"no such file", 2, Entry::None, false, false},
        {"the name taken", files::kAlreadyExists, Entry::File, false, true},
        {"the name taken, as a file's creation says", files::kFileExists, Entry::Other, false,
         true},
        {"an invalid name", kInvalidName, Entry::File, false, false},
        {"a full disk", kDiskFull, Entry::File, false, false},
        {"no failure", files::kSuccess, Entry::File, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::WorthWaiting(c.error, c.entry), c.worth) << c.what;
        EXPECT_EQ(files::NameTaken(c.error, c.entry), c.taken) << c.what;
    }
}

}  // namespace
