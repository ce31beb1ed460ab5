// Thin calls into Windows for the removal's command: the process start, the handles it inherits
// and the job this process runs in.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "platform/unique.h"

namespace platform {

// True when the system can start a process that inherits only a list of handles
// (PROC_THREAD_ATTRIBUTE_HANDLE_LIST: Vista on), looked up at run time.
bool HandleListAvailable();

// What the system says of the job this process runs in (IsProcessInJob, then
// QueryInformationJobObject of the process's own job, the innermost where jobs nest).
struct OwnJob {
    bool inJob = false;
    bool limitsKnown = false;
    std::uint32_t limitFlags = 0;  // JOBOBJECT_BASIC_LIMIT_INFORMATION's LimitFlags
};
OwnJob JobOfThisProcess();

// A process of `program` started hidden and without a console window (CREATE_NO_WINDOW), in
// `folder`, running at once (a process made suspended would stay so, holding its folder, if this
// one were ended before it let it run). Its standard input is the read end of a pipe whose write
// end only this process holds, and which closes when this process ends; its standard output and
// error are the write end of a second pipe that only this process reads. With `onlyItsHandles`,
// those two pipe ends are all it inherits (PROC_THREAD_ATTRIBUTE_HANDLE_LIST, where
// HandleListAvailable); without, it also inherits every inheritable handle this process was given
// (a launcher's output pipe, say). With `breakaway`, it leaves the job this process runs in
// (CREATE_BREAKAWAY_FROM_JOB), which a job that forbids it refuses: the start fails then. It is
// terminated when this object ends unless it was handed over.
class CommandProcess {
  public:
    // CreateProcessW may write into `commandLine`.
    CommandProcess(const WideText& program, WideText& commandLine, const WideText& folder,
                   bool breakaway, bool onlyItsHandles);
    CommandProcess(const CommandProcess&) = delete;
    CommandProcess& operator=(const CommandProcess&) = delete;
    ~CommandProcess();
    bool Started() const { return static_cast<bool>(process_); }
    // True once it has written `mark` first on its output and still runs, within `patienceMs`
    // milliseconds; false when it wrote something else, ended or closed its output first, or
    // wrote nothing in time.
    bool Wrote(std::string_view mark, unsigned patienceMs);
    // Lets it go on after this object: the write end of its input stays open until this
    // process ends.
    void HandOver();

  private:
    UniqueHandle process_;
    UniqueHandle inputEnd_;   // given up when the process is handed over
    UniqueHandle outputEnd_;  // what it writes
};

}  // namespace platform
