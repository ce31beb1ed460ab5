#include "base/file_errors.h"

#include <gtest/gtest.h>

namespace {

using files::Entry;

TEST(WorthWaiting, ForAnotherProgramsOpenOnlyWhereItGoesAway) {
    constexpr files::SystemError kInvalidName = 123;  // ERROR_INVALID_NAME
    constexpr files::SystemError kDiskFull = 112;     // ERROR_DISK_FULL
    const struct {
        const char* what;
        files::SystemError error;
        Entry replaced;
        bool worth;
    } cases[] = {
        {"held without the sharing asked", files::kSharingViolation, Entry::None, true},
        {"held, replacing a file", files::kSharingViolation, Entry::File, true},
        {"a part locked", files::kLockViolation, Entry::None, true},
        // Replacing a file another program has open, even with every sharing.
        {"denied, replacing a file", files::kAccessDenied, Entry::File, true},
        {"denied, replacing a read-only file", files::kAccessDenied, Entry::ReadOnlyFile, false},
        {"denied, a folder under the name", files::kAccessDenied, Entry::Other, false},
        {"denied, replacing nothing", files::kAccessDenied, Entry::None, false},
        {"no such file", 2, Entry::None, false},
        {"the name taken", files::kAlreadyExists, Entry::File, false},
        {"an invalid name", kInvalidName, Entry::File, false},
        {"a full disk", kDiskFull, Entry::File, false},
        {"no failure", files::kSuccess, Entry::File, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::WorthWaiting(c.error, c.replaced), c.worth) << c.what;
    }
}

TEST(NameTaken, AFileOrFolderUnderTheNewName) {
    EXPECT_TRUE(files::NameTaken(files::kAlreadyExists));
    EXPECT_TRUE(files::NameTaken(files::kFileExists));
    EXPECT_FALSE(files::NameTaken(files::kAccessDenied));
    EXPECT_FALSE(files::NameTaken(files::kSharingViolation));
    EXPECT_FALSE(files::NameTaken(files::kSuccess));
}

}  // namespace
