// VntTry.exe: what players get from a settings file, tried on the admin's own Windows before the
// file is handed out. Never for players: it deletes, moves and writes none of their files.
#include "findings/findings.h"
#include "platform/console.h"
#include "platform/system.h"

namespace {

// How this Windows reads a settings file, and how a Windows of another code page reads it.
findings::Reading ThisWindowsReading() {
    const unsigned codePage = platform::AnsiCodePage();
    const bool cyrillic = codePage == 1251;
    return {platform::NamesEqual, platform::WideFromAnsi, codePage,
            cyrillic ? platform::WideFrom1252 : platform::WideFrom1251, cyrillic ? 1252u : 1251u};
}

void AppendJsonString(WideText& json, WideView text) {
    json += L'"';
    for (const wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            json += L'\\';
            json += c;
        } else if (c < 0x20) {
            json += L"\\u00";
            AppendHex(json, c, 2);
        } else {
            json += c;
        }
    }
    json += L'"';
}

WideText Json(const findings::Finding& finding) {
    WideText json = L"{\"grade\": ";
    AppendJsonString(json, finding.grade == findings::Grade::Refused ? L"refused" : L"advice");
    json += L", \"setting\": ";
    AppendJsonString(json, finding.setting);
    json += L", \"text\": ";
    AppendJsonString(json, findings::Describe(finding));
    return json + L"}";
}

// The Linux try's view of a file: its encoding and findings, and what a box players saw means,
// as one JSON object. Arguments: /findings FILE [BOX TEXT].
int FindingsForTheTry(const std::vector<WideText>& arguments) {
    const auto bytes = platform::ReadSharedFile(platform::FullPath(arguments[1]));
    if (!bytes) return 2;
    const findings::Reading reading = ThisWindowsReading();
    const findings::SettingsFile file = findings::ReadSettingsFile(AsView(*bytes), reading);
    std::vector<findings::Finding> found = findings::FindingsOf(file, reading);
    if (arguments.size() > 2) {
        if (auto box = findings::BoxFinding(arguments[2], file, reading)) {
            found.insert(found.begin(), std::move(*box));
        }
    }
    WideText json = L"{\"encoding\": ";
    AppendJsonString(json, findings::EncodingName(file, reading.codePage));
    json += L", \"findings\": [";
    for (std::size_t i = 0; i < found.size(); ++i) json += (i ? L", " : L"") + Json(found[i]);
    json += L"]}\n";
    platform::WriteOutput(platform::Output::Redirected, json);
    return 0;
}

}  // namespace

int main() {
    const std::vector<WideText> arguments = platform::Arguments();
    if (arguments.size() >= 2 && arguments[0] == L"/findings") return FindingsForTheTry(arguments);
    return 2;
}
