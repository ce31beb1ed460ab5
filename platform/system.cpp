#include "platform/system.h"

#include <new>

#include "base/paths.h"
#include "platform/win32.h"

namespace platform {

namespace {

// The form of `path` that the file calls take at any length.
WideText ForFileCalls(const WideText& path) { return paths::ExtendedLengthPath(path); }

}  // namespace

void RestrictDllSearch() {
    // Looked up, not imported, so that the program still starts where they are missing.
    constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
    const HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
    using SetDllDirectoryCall = BOOL(WINAPI*)(LPCWSTR);
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
    if (setDefault && setDefault(kSearchSystem32)) return;
    const auto setDirectory = reinterpret_cast<SetDllDirectoryCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "SetDllDirectoryW")));
    if (setDirectory) setDirectory(L"");
}

WideText ProgramPath() {
    // The buffer grows until the path fits: a path may be far longer than MAX_PATH.
    WideText path(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length < size) {
            path.resize(length);
            return paths::NetworkPathFromModulePath(path);
        }
        path.resize(path.size() * 2);
    }
}

ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}

ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

void CloseKernelHandle(void* handle) { CloseHandle(handle); }

namespace {

// A run started with other rights (as administrator, say) made a mutex this one may not open:
// that one exists too.
bool MadeByAnother(DWORD error) {
    return error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

}  // namespace

NamedMutex::NamedMutex(const WideText& name) {
    // The error of the call itself, before any other call can change it.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    existedBefore_ = MadeByAnother(GetLastError());
    mutex_.reset(mutex);
}

WideText InCapitals(WideView text) {
    WideText capitals(text);
    if (!capitals.empty()) CharUpperBuffW(capitals.data(), static_cast<DWORD>(capitals.size()));
    return capitals;
}

std::optional<FileId> IdentityOfFile(const WideText& path) {
    // Read-attributes access with every sharing: no other program's open is refused meanwhile;
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
    UniqueHandle file(
        NullIfInvalid(CreateFileW(ForFileCalls(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!file || !GetFileInformationByHandle(file.get(), &information)) return std::nullopt;
    const std::uint64_t index =
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    if (index == 0) return std::nullopt;  // some network file systems give none
    return FileId{information.dwVolumeSerialNumber, index};
}

bool FileExists(const WideText& path) {
    const DWORD attributes = GetFileAttributesW(ForFileCalls(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

WriteResult WriteNewFile(const WideText& path, std::string_view bytes) {
    const WideText fullPath = ForFileCalls(path);
    DWORD written = 0;
    {
        // CREATE_NEW: a file that appeared since the caller looked (unzipped, synced, written
        // by a copy of the program under another name) is never truncated.
        UniqueHandle file(NullIfInvalid(CreateFileW(fullPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
        if (!file) {
            const DWORD error = GetLastError();
            const bool exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
            return exists && FileExists(path) ? WriteResult::AlreadyExists
                                              : WriteResult::CannotCreate;
        }
        if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr)) {
            written = 0;
        }
    }
    if (written == bytes.size()) return WriteResult::Written;
    DeleteFileW(fullPath.c_str());
    return WriteResult::ShortWrite;
}

std::optional<ByteText> ReadSharedFile(const WideText& path) {
    UniqueHandle file(
        NullIfInvalid(CreateFileW(ForFileCalls(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file) return std::nullopt;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxReadBytes) return std::nullopt;
    std::optional<ByteText> content;
    try {
        content.emplace(static_cast<std::size_t>(size.QuadPart), '\0');
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // A read that fails or finds the end early leaves part of the settings: no settings.
    for (std::size_t filled = 0; filled < content->size();) {
        DWORD got = 0;
        if (!ReadFile(file.get(), content->data() + filled,
                      static_cast<DWORD>(content->size() - filled), &got, nullptr) ||
            got == 0) {
            return std::nullopt;
        }
        filled += got;
    }
    return content;
}

std::size_t WideFromAnsi(std::string_view ansi, wchar_t* out) {
    const int size = static_cast<int>(ansi.size());
    return static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, out, size));
}

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte); }

bool NamesEqual(WideView a, WideView b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                          static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

WideText SystemDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    return length <= MAX_PATH ? WideText(buffer, length) : WideText();
}

std::uint32_t ProcessId() { return GetCurrentProcessId(); }

namespace {

// The other form of `path` that `convert` (GetShortPathNameW, GetLongPathNameW) gives; empty
// when it gives none.
template <typename Convert>
WideText OtherForm(const WideText& path, Convert convert) {
    const WideText longPath = ForFileCalls(path);
    const DWORD size = convert(longPath.c_str(), nullptr, 0);
    if (size == 0) return {};
    WideText form(size, L'\0');
    const DWORD length = convert(longPath.c_str(), form.data(), size);
    if (length == 0 || length >= size) return {};
    form.resize(length);
    // The "\\?\" of a long path's form stays in the other form; a drive's path does without.
    const WideView prefix = L"\\\\?\\";
    if (form.size() > 6 && WideView(form).substr(0, 4) == prefix && form[5] == L':')
        form.erase(0, 4);
    return form;
}

}  // namespace

WideText ShortPath(const WideText& path) { return OtherForm(path, GetShortPathNameW); }

WideText LongPath(const WideText& path) {
    WideText longPath = OtherForm(path, GetLongPathNameW);
    return longPath.empty() ? path : longPath;
}

WideText TemporaryFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    return length <= MAX_PATH ? WideText(buffer, length) : WideText();
}

WideText FullPath(const WideText& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    WideText full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

WideText ExpandEnvironment(const WideText& text) {
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    WideText expanded(size, L'\0');
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (length == 0 || length > size) return text;
    expanded.resize(length - 1);
    return expanded;
}

namespace {

files::SystemError ErrorOf(BOOL worked) { return worked ? files::kSuccess : GetLastError(); }

}  // namespace

files::SystemError MoveOnto(const WideText& from, const WideText& to) {
    return ErrorOf(MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
}

files::SystemError RemoveFile(const WideText& path) { return ErrorOf(DeleteFileW(path.c_str())); }

files::Entry EntryAt(const WideText& path) {
    const DWORD attributes = GetFileAttributesW(ForFileCalls(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        const bool none = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return none ? files::Entry::None : files::Entry::Other;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return files::Entry::Other;
    return attributes & FILE_ATTRIBUTE_READONLY ? files::Entry::ReadOnlyFile : files::Entry::File;
}

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

files::SystemError RenameFile(const WideText& from, const WideText& to) {
    return ErrorOf(MoveFileExW(from.c_str(), to.c_str(), 0));
}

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

SuspendedProcess::SuspendedProcess(const WideText& program, WideText& commandLine,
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
    DWORD creation = CREATE_SUSPENDED | CREATE_NO_WINDOW;
    if (breakaway) creation |= CREATE_BREAKAWAY_FROM_JOB;
    std::optional<InheritedHandleList> list;
    if (onlyItsHandles) {
        list.emplace(inputRead.get(), outputWrite.get());
        if (!list->get()) return;
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = list->get();
        creation |= kExtendedStartupInfoPresent;
    }
    PROCESS_INFORMATION started = {};
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, creation,
                       nullptr, folder.c_str(), &startup.StartupInfo, &started)) {
        process_.reset(started.hProcess);
        thread_.reset(started.hThread);
        inputEnd_.reset(inputWrite.release());
        outputEnd_.reset(outputRead.release());
    }
}

SuspendedProcess::~SuspendedProcess() {
    // Not handed over, it is still waiting for its input to end, or has not begun: it has done
    // nothing yet. Its end is awaited before its input closes.
    if (process_ && inputEnd_) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 5000);
    }
}

bool SuspendedProcess::Resume() {
    return process_ && ResumeThread(thread_.get()) != static_cast<DWORD>(-1);
}

bool SuspendedProcess::Wrote(std::string_view mark, unsigned patienceMs) {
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

void SuspendedProcess::HandOver() {
    // The write end is left open on purpose: the system closes it when this process ends, and
    // that is the command's signal to begin.
    inputEnd_.release();
}

}  // namespace platform
