#include "cleanup/removal.h"

#include "base/paths.h"

namespace cleanup {

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// "X:\" at the start.
bool StartsWithDrive(WideView path) {
    return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == L':' && path[2] == L'\\';
}

// The command's pause between two tries: the system's ping, or where ping can't run (or fails) a
// count of the interpreter's own, about a second under Wine.
WideText Pause(WideView systemFolder) {
    return L"\"" + WideText(systemFolder) +
           L"\\ping.exe\" -n 2 127.0.0.1 >nul 2>nul & if errorlevel 1 for /L %j in "
           L"(1,1,100000) do set VNT_WAIT=%j ";
}

}  // namespace

WideText RemovalFileName(std::uint32_t processId, unsigned attempt) {
    return paths::NumberedName(L"Vnt-removal-", processId, attempt, L".tmp");
}

WideText RemovalSettingsName(std::uint32_t processId, unsigned attempt) {
    return paths::NumberedName(L"Vnt-removal-", processId, attempt, L".ini");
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

WideText RemovalCommandLine(WideView systemFolder, WideView programName, WideView settingsName) {
    const WideText program(programName);
    const WideText settings(settingsName);
    const WideText pause = Pause(systemFolder);
    // The mark right before "&": no blank follows it. "set /p" waits for the end of its input,
    // the program's end. Each try deletes the program's file and, while it is still there,
    // pauses; once it is gone, deletes the settings file and pauses while that is still there;
    // once both are gone the tries left do nothing. Nothing follows an "if" on its line but its
    // own "else": Wine 10's interpreter takes the rest of the line into an "if", Wine 8's follows
    // "||" after a success too. No "@" before a block and a blank before each ")": Wine 8's
    // interpreter needs both. del /F /A: also a read-only, hidden or system file.
    return L"cmd /D /E:ON /V:OFF /Q /C \"echo " +
           WideText(kWaitingMark.begin(), kWaitingMark.end()) +
           L"& set /p VNT_END= >nul 2>nul & for /L %i in (1,1,30) do (del /F /A " + program +
           L" 2>nul & if exist " + program + L" (" + pause + L") else (del /F /A " + settings +
           L" 2>nul & if exist " + settings + L" (" + pause + L") ) )\"";
}

}  // namespace cleanup
