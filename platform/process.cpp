#include "platform/process.h"

#include <optional>

#include "platform/win32.h"

namespace platform {

namespace {

// Vista's names, which the XP headers the program is built with lack.
constexpr DWORD kExtendedStartupInfoPresent = 0x00080000;  // EXTENDED_STARTUPINFO_PRESENT
constexpr DWORD_PTR kHandleListAttribute = 0x00020002;     // PROC_THREAD_ATTRIBUTE_HANDLE_LIST
struct StartupInfoEx {                                     // STARTUPINFOEXW
    STARTUPINFOW StartupInfo;
    void* lpAttributeList;
};
using InitializeListCall = BOOL(WINAPI*)(void*, DWORD, DWORD, SIZE_T*);
using UpdateListCall = BOOL(WINAPI*)(void*, DWORD, DWORD_PTR, void*, SIZE_T, void*, SIZE_T*);
using DeleteListCall = void(WINAPI*)(void*);

// The calls of an attribute list, looked up in kernel32; all null where one is missing.
struct AttributeListCalls {
    InitializeListCall initialize = nullptr;
    UpdateListCall update = nullptr;
    DeleteListCall remove = nullptr;
};

AttributeListCalls LookUpAttributeListCalls() {
    const HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    const auto find = [kernel32](const char* name) {
        return reinterpret_cast<void (*)()>(GetProcAddress(kernel32, name));
    };
    AttributeListCalls calls;
    calls.initialize =
        reinterpret_cast<InitializeListCall>(find("InitializeProcThreadAttributeList"));
    calls.update = reinterpret_cast<UpdateListCall>(find("UpdateProcThreadAttribute"));
    calls.remove = reinterpret_cast<DeleteListCall>(find("DeleteProcThreadAttributeList"));
    if (!calls.initialize || !calls.update || !calls.remove) return {};
    return calls;
}

// An attribute list that names the only handles a process start lets the new process inherit;
// empty (get() null) where the system has none or can't make it. Its memory comes from the
// process heap, so that making it throws nothing.
class InheritedHandleList {
  public:
    InheritedHandleList(HANDLE first, HANDLE second) : handles_{first, second} {
        const AttributeListCalls calls = LookUpAttributeListCalls();
        if (!calls.initialize) return;
        SIZE_T size = 0;
        calls.initialize(nullptr, 1, 0, &size);
        void* list = size ? HeapAlloc(GetProcessHeap(), 0, size) : nullptr;
        if (!list) return;
        if (!calls.initialize(list, 1, 0, &size)) {
            HeapFree(GetProcessHeap(), 0, list);
            return;
        }
        list_ = list;
        remove_ = calls.remove;
        if (!calls.update(list_, 0, kHandleListAttribute, handles_, sizeof handles_, nullptr,
                          nullptr)) {
            Free();
        }
    }
    InheritedHandleList(const InheritedHandleList&) = delete;
    InheritedHandleList& operator=(const InheritedHandleList&) = delete;
    ~InheritedHandleList() { Free(); }
    void* get() const { return list_; }

  private:
    void Free() {
        if (!list_) return;
        remove_(list_);
        HeapFree(GetProcessHeap(), 0, list_);
        list_ = nullptr;
    }
    HANDLE handles_[2];  // read by the start, so kept as long as the list
    void* list_ = nullptr;
    DeleteListCall remove_ = nullptr;
};

// A pipe whose end `inherited` (0: the read end, 1: the write end) alone is inheritable.
bool MakePipe(UniqueHandle& readEnd, UniqueHandle& writeEnd, int inherited) {
    if (!CreatePipe(readEnd.put(), writeEnd.put(), nullptr, 0)) return false;
    const HANDLE end = inherited == 0 ? readEnd.get() : writeEnd.get();
    return SetHandleInformation(end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
}

}  // namespace

bool HandleListAvailable() { return LookUpAttributeListCalls().initialize != nullptr; }

OwnJob JobOfThisProcess() {
    OwnJob job;
    BOOL inJob = FALSE;
    // Where the system does not say, the process counts as in a job whose limits are unknown.
    job.inJob = !IsProcessInJob(GetCurrentProcess(), nullptr, &inJob) || inJob;
    if (!job.inJob) return job;
    JOBOBJECT_BASIC_LIMIT_INFORMATION limits = {};
    job.limitsKnown = QueryInformationJobObject(nullptr, JobObjectBasicLimitInformation, &limits,
                                                sizeof limits, nullptr);
    job.limitFlags = limits.LimitFlags;
    return job;
}

CommandProcess::CommandProcess(const WideText& program, WideText& commandLine,
                               const WideText& folder, bool breakaway, bool onlyItsHandles) {
    // Only the command's ends are inheritable: its input ends when this process does, and its
    // output ends when it does.
    UniqueHandle inputRead;
    UniqueHandle inputWrite;
    UniqueHandle outputRead;
    UniqueHandle outputWrite;
    if (!MakePipe(inputRead, inputWrite, 0) || !MakePipe(outputRead, outputWrite, 1)) return;
    StartupInfoEx startup = {};
    startup.StartupInfo.cb = sizeof startup.StartupInfo;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = inputRead.get();
    startup.StartupInfo.hStdOutput = outputWrite.get();
    // Errors go to the output pipe too: the interpreter saves and restores the handle of each
    // redirection, and a null one is not known to survive that on Windows.
    startup.StartupInfo.hStdError = outputWrite.get();
    DWORD creation = CREATE_NO_WINDOW;
    if (breakaway) creation |= CREATE_BREAKAWAY_FROM_JOB;
    std::optional<InheritedHandleList> list;
    if (onlyItsHandles) {
        list.emplace(inputRead.get(), outputWrite.get());
        if (!list->get()) return;
        // The extended size: Windows refuses an extended start with the plain one.
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = list->get();
        creation |= kExtendedStartupInfoPresent;
    }
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, creation,
                        nullptr, folder.c_str(), &startup.StartupInfo, &started)) {
        return;
    }
    process_.reset(started.hProcess);
    CloseHandle(started.hThread);
    inputEnd_.reset(inputWrite.release());
    outputEnd_.reset(outputRead.release());
}

CommandProcess::~CommandProcess() {
    // Not handed over, it is still waiting for its input to end: it has done nothing yet. Its end
    // is awaited before its input closes.
    if (process_ && inputEnd_) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 5000);
    }
}

bool CommandProcess::Wrote(std::string_view mark, unsigned patienceMs) {
    constexpr DWORD kPauseMs = 20;
    std::size_t matched = 0;
    for (DWORD waited = 0; matched < mark.size();) {
        DWORD available = 0;
        // Fails once the process has ended and no copy of its output's write end is left.
        if (!PeekNamedPipe(outputEnd_.get(), nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available == 0) {
            if (waited >= patienceMs) return false;
            Sleep(kPauseMs);
            waited += kPauseMs;
            continue;
        }
        char byte = 0;
        DWORD got = 0;
        if (!ReadFile(outputEnd_.get(), &byte, 1, &got, nullptr) || got != 1 ||
            byte != mark[matched]) {
            return false;
        }
        ++matched;
    }
    return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

void CommandProcess::HandOver() {
    // The write end is left open on purpose: the system closes it when this process ends, and
    // that is the command's signal to begin.
    inputEnd_.release();
}

}  // namespace platform
