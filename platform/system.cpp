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

files::Entry EntryAt(const WideText& path) { return EntryAtAsGiven(ForFileCalls(path)); }

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

files::SystemError RenameFile(const WideText& from, const WideText& to) {
    return ErrorOf(MoveFileExW(from.c_str(), to.c_str(), 0));
}

files::Entry EntryAtAsGiven(const WideText& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        const bool none = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return none ? files::Entry::None : files::Entry::Other;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return files::Entry::Other;
    return attributes & FILE_ATTRIBUTE_READONLY ? files::Entry::ReadOnlyFile : files::Entry::File;
}

}  // namespace platform
