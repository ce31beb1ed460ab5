#include "cleanup/removal.h"

namespace cleanup {

namespace {

WideText Expanded(const wchar_t* variable) { return L"\"!" + WideText(variable) + L"!\""; }

}  // namespace

WideText RemovalCommandLine(WideView systemDirectory) {
    const WideText system(systemDirectory);
    const WideText program = Expanded(kProgramVariable);
    // No "@" before the block and a blank before each ")": Wine's interpreter needs both; it
    // also needs the parentheses to keep "exit" under the "if".
    return L"\"" + system + L"\\cmd.exe\" /Q /V:ON /c \"for /L %i in (1,1,30) do (\"" + system +
           L"\\ping.exe\" -n 2 127.0.0.1 >nul & del " + program + L" 2>nul & if not exist " +
           program + L" (del " + Expanded(kSettingsVariable) + L" 2>nul & exit ) )\"";
}

std::vector<WideText> VariablesNamedIn(WideView path) {
    std::vector<WideText> names;
    for (const wchar_t sign : {L'%', L'!'}) {
        auto open = path.find(sign);
        while (open != WideView::npos) {
            const auto close = path.find(sign, open + 1);
            if (close == WideView::npos) break;
            const auto name = path.substr(open + 1, close - open - 1);
            if (!name.empty()) names.emplace_back(name);
            const auto colon = name.find(L':');
            if (colon != WideView::npos && colon > 0) names.emplace_back(name.substr(0, colon));
            open = close;
        }
    }
    return names;
}

}  // namespace cleanup
