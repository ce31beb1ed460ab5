#include "platform/console.h"

#include <memory>

#include "platform/win32.h"

#include <shellapi.h>

namespace platform {

namespace {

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
    const int size = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr,
                                          nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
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

}  // namespace platform
