// VntTry.exe: what players get from a settings file, tried on the admin's own Windows before the
// file is handed out. Never for players: it deletes, moves and writes none of their files.
#include <new>

#include "app/run_failure.h"
#include "app/stages.h"
#include "base/paths.h"
#include "findings/findings.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/trial.h"
#include "registry/rules.h"
#include "shortcut/rules.h"
#include "trial/report.h"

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

// What a box players see means, before the other findings (where the rules do not hold it).
void AddBoxFinding(std::vector<findings::Finding>& found, WideView box,
                   const findings::SettingsFile& file, const findings::Reading& reading) {
    if (auto finding = findings::BoxFinding(box, file, reading)) {
        found.insert(found.begin(), std::move(*finding));
    }
}

// The Linux try's view of a file: its encoding and findings, and what a box players saw means,
// as one JSON object. Arguments: /findings FILE [BOX TEXT].
int FindingsForTheTry(const std::vector<WideText>& arguments) {
    const auto bytes = platform::ReadSharedFile(platform::FullPath(arguments[1]));
    if (!bytes) return 2;
    const findings::Reading reading = ThisWindowsReading();
    const findings::SettingsFile file = findings::ReadSettingsFile(AsView(*bytes), reading);
    std::vector<findings::Finding> found = findings::FindingsOf(file, reading);
    if (arguments.size() > 2) AddBoxFinding(found, arguments[2], file, reading);
    WideText json = L"{\"encoding\": ";
    AppendJsonString(json, findings::EncodingName(file, reading.codePage));
    json += L", \"findings\": [";
    for (std::size_t i = 0; i < found.size(); ++i) json += (i ? L", " : L"") + Json(found[i]);
    json += L"]}\n";
    platform::WriteOutput(platform::Output::Redirected, json);
    return 0;
}

// The settings file named on the command line (or dropped on the program), else Vnt.ini beside
// the program.
WideText SettingsFileToTry(const std::vector<WideText>& arguments) {
    if (arguments.empty()) return paths::DirectoryPart(platform::ProgramPath()) + L"Vnt.ini";
    return platform::FullPath(arguments[0]);
}

WideText WhyUnreadable(const WideText& path) {
    switch (platform::EntryAt(path)) {
        case files::Entry::None:
            return L"does not exist";
        case files::Entry::Other:
            return L"is not a settings file (a folder?)";
        case files::Entry::File:
        case files::Entry::ReadOnlyFile:
            break;
    }
    return L"cannot be read (another program holds it?), or is larger than the 64 MiB "
           L"Vnt.exe reads";
}

// The registry value the settings name, in words.
WideText RegistryValueInWords(const settings::Settings& settings) {
    const WideView root =
        registry::RootKeyName(registry::RootKeyFromName(settings.Lookup(L"reg_root_key")));
    if (root.empty()) return L"nothing: reg_root_key names no registry root";
    const WideText keyPath = settings.Lookup(L"reg_open_key");
    const WideText valueName = settings.Lookup(L"reg_sub_key");
    const WideView below = registry::KeyPathBelowRoot(keyPath);
    return WideText(root) + (below.empty() ? L"" : L"\\" + WideText(below)) + L", value " +
           (valueName.empty() ? WideText(L"(default)") : valueName);
}

// The box players see: its text as Vnt.exe shows it, the trial's folder in it read as this
// user's desktop.
WideText BoxText(const WideText& message, const WideText& trialFolder) {
    WideText text = messages::TextShown(message);
    const auto desktop = platform::DesktopDirectory();
    const auto at = text.find(trialFolder);
    if (desktop && at != WideText::npos) text.replace(at, trialFolder.size(), *desktop);
    return text;
}

// The stages Vnt.exe runs, with the shortcut saved in the trial's folder and the removal only
// planned.
void RunTheStages(const settings::Settings& settings, const WideText& folder, TrialFacts& facts) {
    try {
        facts.installDir = InstallDirStage(settings);
        const WideText& installDir = facts.installDir->dir;
        facts.meantTarget =
            shortcut::ComposeTexts(installDir, {settings.Lookup(L"shortcut_exe"), {}, {}, {}, {}})
                .targetPath;
        const SavedShortcut shortcut = ShortcutStage(settings, installDir, folder);
        facts.linkFileName = shortcut.linkFileName;
        facts.saved = platform::ReadShortcut(folder + shortcut.linkFileName);
        facts.targetExists = TargetExists(shortcut.targetPath);
        facts.removal = PlanRemoval(settings, installDir, shortcut.targetPath);
    } catch (const RunFailure& failure) {
        facts.box = BoxText(failure.message(), folder);
    } catch (const std::bad_alloc&) {
        facts.box = messages::TextShown(messages::kOutOfMemory);
    }
}

TrialReport TryTheFile(const WideText& path) {
    const auto bytes = platform::ReadSharedFile(path);
    if (!bytes) return {L"try: " + path + L" " + WhyUnreadable(path) + L"\n", 2};
    const platform::TrialFolder folder;
    if (folder.Path().empty()) {
        return {L"try: no folder could be made for the trial's shortcut in the temporary folder\n",
                2};
    }
    const findings::Reading reading = ThisWindowsReading();
    const findings::SettingsFile file = findings::ReadSettingsFile(AsView(*bytes), reading);
    settings::Settings settings(platform::NamesEqual, platform::WideFromAnsi,
                                platform::IsAnsiLeadByte);
    settings.Load(*bytes);

    TrialFacts facts;
    facts.settingsPath = path;
    facts.encoding = findings::EncodingName(file, reading.codePage);
    facts.registryValue = RegistryValueInWords(settings);
    facts.findings = findings::FindingsOf(file, reading);
    RunTheStages(settings, folder.Path(), facts);
    // What only this machine shows comes first: the box, a target the installed game lacks.
    if (facts.saved && facts.installDir && !facts.installDir->dir.empty() && !facts.targetExists) {
        facts.findings.insert(
            facts.findings.begin(),
            findings::TargetNotInstalled(file, reading, facts.installDir->dir, facts.meantTarget));
    }
    if (facts.box) AddBoxFinding(facts.findings, *facts.box, file, reading);
    return Report(facts);
}

// The trial of the file, or, where this 32-bit process can't hold what it needs (a line of
// millions of characters is read whole, as Vnt.exe reads it), the line that says so.
TrialReport TryTheFileWithinMemory(const WideText& path) {
    try {
        return TryTheFile(path);
    } catch (const std::bad_alloc&) {
        return {L"try: " + path + L" is too large for the trial to hold in memory\n", 2};
    }
}

}  // namespace

int main() {
    const std::vector<WideText> arguments = platform::Arguments();
    if (arguments.size() >= 2 && arguments[0] == L"/findings") {
        try {
            return FindingsForTheTry(arguments);
        } catch (const std::bad_alloc&) {
            return 2;
        }
    }
    const platform::Output output = platform::ChooseOutput();
    const WideText path = SettingsFileToTry(arguments);
    const platform::ComApartment com;
    const TrialReport report = TryTheFileWithinMemory(path);
    if (output == platform::Output::Window) {
        platform::ShowReport(L"VntTry - " + path, report.text);
    } else {
        platform::WriteOutput(output, report.text);
    }
    return report.exitCode;
}
