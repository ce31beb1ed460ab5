#include "platform/trial.h"

#include <memory>
#include <variant>

#include "platform/shell.h"
#include "platform/system.h"
#include "platform/win32.h"
// platform/win32.h first: it brings the Windows types.
#include <shellapi.h>

namespace platform {

namespace {

void CloseFind(HANDLE search) { FindClose(search); }

struct LocalFreeDeleter {
    void operator()(wchar_t** block) const { LocalFree(block); }
};

std::size_t WideFromCodePage(UINT codePage, std::string_view ansi, wchar_t* out) {
    const int size = static_cast<int>(ansi.size());
    return static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, ansi.data(), size, out, size));
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// Every file in the folder deleted; folders in it are left.
void DeleteFilesIn(const WideText& folder) {
    WIN32_FIND_DATAW found;
    const Unique<HANDLE, CloseFind> search(
        NullIfInvalid(FindFirstFileW((folder + L"\\*").c_str(), &found)));
    for (bool more = static_cast<bool>(search); more; more = FindNextFileW(search.get(), &found)) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        }
    }
}

}  // namespace

std::vector<WideText> Arguments() {
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreeDeleter> arguments(
        CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<WideText> list;
    for (int i = 1; arguments && i < count; ++i) list.emplace_back(arguments.get()[i]);
    return list;
}

Output ChooseOutput() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE && !IsConsole(output) &&
        GetFileType(output) != FILE_TYPE_UNKNOWN) {
        return Output::Redirected;
    }
    DWORD processes[2] = {};
    if (IsConsole(output) && GetConsoleProcessList(processes, 2) > 1) return Output::Console;
    FreeConsole();
    return Output::Window;
}

void WriteOutput(Output output, WideView text) {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == Output::Console) {
        DWORD written = 0;
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    // Windows' line ends, which every editor of a redirected report reads.
    WideText lines;
    for (const wchar_t c : text) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    const int size = static_cast<int>(lines.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, lines.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, lines.data(), size, utf8.data(), bytes, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

unsigned AnsiCodePage() { return GetACP(); }

std::size_t WideFrom1251(std::string_view ansi, wchar_t* out) {
    return WideFromCodePage(1251, ansi, out);
}
std::size_t WideFrom1252(std::string_view ansi, wchar_t* out) {
    return WideFromCodePage(1252, ansi, out);
}

TrialFolder::TrialFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) return;
    for (unsigned attempt = 0; attempt < 10; ++attempt) {
        WideText path = WideText(temp, length) + L"VntTry-";
        AppendHex(path, GetCurrentProcessId(), 8);
        path += static_cast<wchar_t>(L'0' + attempt);
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            path_ = std::move(path);
            return;
        }
    }
}

TrialFolder::~TrialFolder() {
    if (path_.empty()) return;
    DeleteFilesIn(path_);
    RemoveDirectoryW(path_.c_str());
}

std::optional<SavedFields> ReadShortcut(const WideText& path) {
    auto made = ShellLink::Make();
    auto* link = std::get_if<ShellLink>(&made);
    if (!link || !link->Load(path)) return std::nullopt;
    // Room for the longest field a shortcut holds.
    constexpr std::size_t kRoom = 32 * 1024;
    SavedFields fields;
    fields.target = link->TargetPath(kRoom);
    fields.workingDirectory = link->WorkingDirectory(kRoom);
    fields.arguments = link->Arguments(kRoom);
    fields.description = link->Description(kRoom);
    fields.iconLocation = link->IconLocation(kRoom, fields.iconIndex);
    return fields;
}

}  // namespace platform
