#include "cleanup/removal.h"

namespace cleanup {

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// "X:\" at the start.
bool StartsWithDrive(WideView path) {
    return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == L':' && path[2] == L'\\';
}

}  // namespace

WideText RemovalFileName(std::uint32_t processId, unsigned attempt) {
    WideText name = L"Vnt-removal-";
    AppendHex(name, processId, 8);
    if (attempt > 0) {
        name += L'-';
        AppendHex(name, attempt % kRemovalNameTries, 1);
    }
    return name + L".tmp";
}

bool FitsAsCommandFolder(WideView folder, WideView fileName) {
    return StartsWithDrive(folder) && folder.back() == L'\\' &&
           folder.size() + fileName.size() <= kLongestCommandPath;
}

bool IsPlainSystemFolder(WideView systemFolder) {
    if (!StartsWithDrive(systemFolder)) return false;
    for (const wchar_t c : systemFolder) {
        if (IsAsciiLetter(c) || IsAsciiDigit(c)) continue;
        if (WideView(L" \\:._-").find(c) == WideView::npos) return false;
    }
    return true;
}

WideText RemovalCommandLine(WideView systemFolder, WideView fileName) {
    const WideText name(fileName);
    // "set /p" waits for the end of its input, the program's end. No "@" before the block and a
    // blank before each ")": Wine's interpreter needs both; it also needs the parentheses to
    // keep "exit" under the "if". del /F /A: also a read-only, hidden or system file. Where ping
    // can't run (or fails), the interpreter counts instead: about a second under Wine. Not "||",
    // which Wine 8's interpreter follows after a success too; not "rem", which would take the
    // ")" that closes the block.
    return L"cmd /D /Q /C \"set /p VNT_END= >nul 2>nul & for /L %i in (1,1,30) do (del /F /A " +
           name + L" 2>nul & if not exist " + name + L" (exit ) & \"" + WideText(systemFolder) +
           L"\\ping.exe\" -n 2 127.0.0.1 >nul 2>nul & if errorlevel 1 for /L %j in "
           L"(1,1,100000) do set VNT_WAIT=%j )\"";
}

}  // namespace cleanup
