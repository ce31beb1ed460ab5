#include "platform/system.h"

#include <new>
#include <vector>

#include "platform/win32.h"

namespace platform {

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

std::string ProgramPath() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return std::string(buffer, length);
}

ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}

ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

WriteResult WriteNewFile(const std::string& path, std::string_view bytes) {
    DWORD written = 0;
    {
        UniqueFile file(NullIfInvalid(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
        if (!file) return WriteResult::CannotCreate;
        if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr)) {
            written = 0;
        }
    }
    if (written == bytes.size()) return WriteResult::Written;
    DeleteFileA(path.c_str());
    return WriteResult::ShortWrite;
}

std::optional<std::string> ReadSharedFile(const std::string& path) {
    UniqueFile file(NullIfInvalid(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file) return std::nullopt;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxReadBytes) return std::nullopt;
    std::string content;
    try {
        content.resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::size_t filled = 0;
    DWORD got = 0;
    while (filled < content.size() &&
           ReadFile(file.get(), content.data() + filled,
                    static_cast<DWORD>(content.size() - filled), &got, nullptr) &&
           got > 0) {
        filled += got;
    }
    content.resize(filled);
    return content;
}

void DeleteFileQuietly(const std::string& path) { DeleteFileA(path.c_str()); }

std::string WideToAnsi(const wchar_t* text, int length) {
    if (length == 0) return {};
    std::string ansi(WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr),
                     '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, ansi.data(), static_cast<int>(ansi.size()),
                        nullptr, nullptr);
    return ansi;
}

std::vector<wchar_t> ToWide(UINT codePage, std::string_view text) {
    const int size = static_cast<int>(text.size());
    std::vector<wchar_t> wide(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0));
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string AnsiFromUtf8(std::string_view text) {
    const std::vector<wchar_t> wide = ToWide(CP_UTF8, text);
    return WideToAnsi(wide.data(), static_cast<int>(wide.size()));
}

std::string AnsiFromUtf16Le(std::string_view bytes) {
    std::vector<wchar_t> wide(bytes.size() / 2);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return WideToAnsi(wide.data(), static_cast<int>(wide.size()));
}

bool NamesEqual(std::string_view a, std::string_view b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                          static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::string SystemDirectory() {
    char buffer[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
    return length < sizeof buffer ? std::string(buffer, length) : std::string();
}

void SetEnvironment(const std::string& name, const std::string& value) {
    SetEnvironmentVariableA(name.c_str(), value.c_str());
}

void RemoveEnvironment(const std::string& name) { SetEnvironmentVariableA(name.c_str(), nullptr); }

void StartHidden(const std::string& commandLine) { WinExec(commandLine.c_str(), SW_HIDE); }

}  // namespace platform
