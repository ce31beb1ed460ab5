#include "base/file_errors.h"

namespace files {

bool WorthWaiting(SystemError error, Entry replaced) {
    switch (error) {
        case kSharingViolation:
        case kLockViolation:
            return true;
        case kAccessDenied:
            return replaced == Entry::File;
        default:
            return false;
    }
}

}  // namespace files
