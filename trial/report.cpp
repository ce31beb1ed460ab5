#include "trial/report.h"

#include <algorithm>
#include <utility>

namespace {

using Rows = std::vector<std::pair<WideView, WideText>>;

WideText Decimal(long long value) {
    WideText text;
    unsigned long long rest = value < 0 ? 0 - static_cast<unsigned long long>(value) : value;
    do {
        text.insert(text.begin(), static_cast<wchar_t>(L'0' + rest % 10));
        rest /= 10;
    } while (rest != 0);
    return value < 0 ? L"-" + text : text;
}

WideText Counted(std::size_t count, WideView what) {
    return Decimal(static_cast<long long>(count)) + L" " + WideText(what) +
           (count == 1 ? L"" : L"s");
}

WideText InstallFolderRow(const InstallDirFound& found, const WideText& meantTarget) {
    switch (found.status) {
        case registry::ValueStatus::Found:
            if (found.dir.empty()) break;
            return found.dir + (found.in64BitView
                                    ? L" (in the 64-bit view, where a 64-bit installer writes)"
                                    : L" (in the view of 32-bit programs)");
        case registry::ValueStatus::Empty:
        case registry::ValueStatus::Missing:
        case registry::ValueStatus::WrongType:
        case registry::ValueStatus::ReadFailed:
            break;
    }
    return L"none: the game is not installed on this PC (no such value, or an empty one, in "
           L"either view); a player without it gets a shortcut to " +
           meantTarget + L", which starts nothing";
}

WideText RemovalRow(RemovalPlan plan) {
    switch (plan) {
        case RemovalPlan::GoesAhead:
            return L"Vnt.exe and Vnt.ini would be deleted once Vnt.exe has ended";
        case RemovalPlan::NoInstallFolder:
            return L"none: Vnt.exe and Vnt.ini stay, as the game is not installed on this PC";
        case RemovalPlan::NoTarget:
            return L"none: Vnt.exe and Vnt.ini stay, as the shortcut's target is no file here";
        case RemovalPlan::NotAsked:
            break;
    }
    return L"none: Vnt.exe and Vnt.ini stay (end_del is not 1)";
}

void AddShortcutRows(Rows& rows, const TrialFacts& facts) {
    const platform::SavedFields& saved = *facts.saved;
    rows.emplace_back(L"shortcut", facts.linkFileName.substr(1) +
                                       L" (saved in a folder of the try's, never the desktop, "
                                       L"and read back through this Windows' shell)");
    rows.emplace_back(L"target", saved.target);
    if (saved.target != facts.meantTarget) rows.emplace_back(L"target as meant", facts.meantTarget);
    rows.emplace_back(L"target file", facts.targetExists ? L"there, in the install folder"
                                                         : L"not there on this PC");
    rows.emplace_back(L"working folder", saved.workingDirectory);
    rows.emplace_back(L"arguments", saved.arguments);
    rows.emplace_back(L"description", saved.description);
    rows.emplace_back(L"icon location", saved.iconLocation.empty()
                                            ? WideText(L"(the target's own icon)")
                                            : saved.iconLocation);
    rows.emplace_back(L"icon index", Decimal(saved.iconIndex));
}

WideText Verdict(const TrialFacts& facts, std::size_t refused, std::size_t advice) {
    if (facts.box) return L"the run shows the error box: players get no shortcut";
    if (!facts.saved) return L"the shortcut could not be read back: players may get none";
    if (refused != 0) {
        return L"refused: " + Counted(refused, L"finding") +
               L" where players get no shortcut, a dead one or not the one meant";
    }
    const bool installed = facts.installDir && !facts.installDir->dir.empty();
    return L"players get the shortcut as meant" +
           (advice ? L", with " + Counted(advice, L"piece") + L" of advice" : WideText()) +
           (installed ? L"" : L" (the game is not installed here: its file was not checked)");
}

}  // namespace

TrialReport Report(const TrialFacts& facts) {
    Rows rows;
    rows.emplace_back(L"settings file", facts.settingsPath + L" (" + facts.encoding + L")");
    rows.emplace_back(L"registry value", facts.registryValue);
    if (facts.installDir) {
        rows.emplace_back(L"install folder",
                          InstallFolderRow(*facts.installDir, facts.meantTarget));
    }
    if (facts.box) rows.emplace_back(L"error box", *facts.box);
    if (facts.saved) AddShortcutRows(rows, facts);
    rows.emplace_back(L"removal", facts.box ? WideText(L"none: the run stopped at the box")
                                            : RemovalRow(facts.removal));
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    WideText text;
    for (const auto& [label, value] : rows) {
        text += WideText(label) + WideText(width + 2 - label.size(), L' ') +
                findings::Shown(value) + L"\n";
    }
    const auto refused = static_cast<std::size_t>(std::count_if(
        facts.findings.begin(), facts.findings.end(),
        [](const auto& finding) { return finding.grade == findings::Grade::Refused; }));
    for (const findings::Finding& finding : facts.findings) {
        text += (finding.grade == findings::Grade::Refused ? L"refused: " : L"advice: ") +
                findings::Describe(finding) + L"\n";
    }
    text += L"try: " + Verdict(facts, refused, facts.findings.size() - refused) + L"\n";
    return {std::move(text), facts.box || !facts.saved || refused != 0 ? 1 : 0};
}
