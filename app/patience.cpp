#include "app/patience.h"

#include "platform/system.h"

namespace {

constexpr unsigned kPauseMs = 100;

// The result of `call` once it worked, failed in a way not worth waiting for, or `patienceMs`
// milliseconds of pauses have passed. `replaced` gives what the call would replace, looked up
// after each failure, as another program may change it meanwhile.
template <typename Call, typename Replaced>
files::SystemError Patiently(unsigned patienceMs, Call call, Replaced replaced) {
    for (unsigned waited = 0;; waited += kPauseMs) {
        const files::SystemError error = call();
        if (error == files::kSuccess || waited >= patienceMs ||
            !files::WorthWaiting(error, replaced())) {
            return error;
        }
        platform::Pause(kPauseMs);
    }
}

files::Entry NothingReplaced() { return files::Entry::None; }

}  // namespace

files::SystemError MovePatiently(const WideText& from, const WideText& to, unsigned patienceMs) {
    return Patiently(
        patienceMs, [&] { return platform::MoveOnto(from, to); },
        [&] { return platform::EntryAt(to); });
}

files::SystemError RemovePatiently(const WideText& path, unsigned patienceMs) {
    return Patiently(
        patienceMs, [&] { return platform::RemoveFile(path); }, NothingReplaced);
}

RenameResult RenamePatiently(const WideText& from, const WideText& to, unsigned patienceMs) {
    const files::SystemError error = Patiently(
        patienceMs, [&] { return platform::RenameFile(from, to); }, NothingReplaced);
    if (error == files::kSuccess) return RenameResult::Renamed;
    return files::NameTaken(error, platform::EntryAtAsGiven(to)) ? RenameResult::NameTaken
                                                                 : RenameResult::Failed;
}
