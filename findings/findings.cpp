#include "findings/findings.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "findings/lines.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "registry/rules.h"
#include "settings/default_file.h"
#include "shortcut/rules.h"

namespace findings {

namespace {

bool IsAscii(WideView text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

// Made like a setting's name: letters, digits, "_" and "-", nothing else.
bool IsMadeLikeAName(WideView name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
               c == L'_' || c == L'-';
    });
}

// The edits (a unit added, removed or changed) from one name to the other, letter case ignored.
std::size_t EditDistance(WideView a, WideView b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = AsciiLower(a[i - 1]) == AsciiLower(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

WideView ClosestSetting(WideView name) {
    WideView closest = settings::kNamesRead[0];
    for (const WideView setting : settings::kNamesRead) {
        if (EditDistance(name, setting) < EditDistance(name, closest)) closest = setting;
    }
    return closest;
}

WideText Quoted(WideView text) { return L"\"" + WideText(text) + L"\""; }

// --- the rules ------------------------------------------------------------------------------

// Two names of ASCII letters, digits and "_" only are equal under a locale's comparison only
// when they are the same letters but for case: most lines are told apart without the call.
bool IsPlainName(WideView name) {
    return std::all_of(name.begin(), name.end(), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
               c == L'_';
    });
}

// The index in kNamesRead of the setting `name` names, or -1.
int SettingIndex(WideView name, settings::NamesEqual namesEqual) {
    const bool plain = IsPlainName(name);
    for (std::size_t k = 0; k < std::size(settings::kNamesRead); ++k) {
        const WideView setting = settings::kNamesRead[k];
        if (plain && !AsciiCaselessEqual(name, setting)) continue;
        if (namesEqual(name, setting)) return static_cast<int>(k);
    }
    return -1;
}

// The most lines the program never reads that are named one by one: a file of millions of
// them gets the first few and their count.
constexpr std::size_t kMostLinesNamed = 20;

// A line the program never reads, quoted at most in part, and whether it writes a setting again
// with the value of its first line.
struct UnreadLine {
    Line line;
    bool repeats;
};

// What the rules look at: the first line of each setting, the lines meant for a setting that
// the program never reads, and where findings go.
class Rules {
  public:
    Rules(const SettingsFile& file, const Reading& reading)
        : reading_(reading), encoding_(file.encoding) {
        ForEachLine(file, [&](std::size_t number, WideView text, std::string_view bytes) {
            if (!HasEquals(text)) return;
            const WideView name = NameOf(text);
            const int index = SettingIndex(name, reading_.namesEqual);
            if (index >= 0 && !first_[index]) {
                first_[index] = Copied(number, text, bytes);
                return;
            }
            if (index < 0 && !IsMeantForASetting(name)) return;
            const bool repeats = index >= 0 && ValueOf(first_[index]->text) == ValueOf(text);
            if (unread_.size() < kMostLinesNamed) {
                unread_.push_back({Copied(number, Excerpt(text), {}), repeats});
            } else {
                ++(repeats ? moreRepeated_ : moreUnread_);
            }
        });
    }

    std::vector<Finding> Run() {
        for (const UnreadLine& unread : unread_) Unread(unread);
        if (moreUnread_ != 0) {
            Add(Grade::Refused, nullptr, L"",
                L"and " + Number(moreUnread_) +
                    L" more lines like the ones above, which the program never reads");
        }
        if (moreRepeated_ != 0) {
            Add(Grade::Advice, nullptr, L"",
                L"and " + Number(moreRepeated_) +
                    L" more lines that write a setting again with the same value");
        }
        if (std::none_of(std::begin(first_), std::end(first_),
                         [](const auto& line) { return line.has_value(); })) {
            Add(Grade::Refused, nullptr, L"",
                L"the file holds none of the settings (no line such as shortcut_name=...): "
                L"every setting is empty, so players get a shortcut that starts nothing. Start "
                L"from the default file " +
                    WideText(reading_.programName) + L" writes on its first run");
            return Sorted();
        }
        RootKey();
        KeyPath();
        ValueName();
        TargetFile();
        ShortcutName();
        IconIndex();
        IconBesideTheProgram();
        Removal();
        AnsiLetters();
        Placeholders();
        return Sorted();
    }

  private:
    // A name made like a setting's (letters, digits, "_" and "-", no blank) that is none of them,
    // or a setting's name with blanks around it: a line the program never reads. Every other
    // line is a comment, as the program reads it.
    bool IsMeantForASetting(WideView name) const {
        return IsMadeLikeAName(name) || SettingIndex(Trimmed(name), reading_.namesEqual) >= 0;
    }

    const Line* LineFor(WideView setting) const {
        const auto at =
            std::find(std::begin(settings::kNamesRead), std::end(settings::kNamesRead), setting);
        const auto& line = first_[at - std::begin(settings::kNamesRead)];
        return line ? &*line : nullptr;
    }
    WideText Value(WideView setting) const {
        const Line* line = LineFor(setting);
        return line ? WideText(ValueOf(line->text)) : WideText();
    }

    // A finding about a setting the file lacks is left out where a line the program never
    // reads was meant for it: that line's finding says it all.
    void Add(Grade grade, const Line* line, WideView setting, WideText text) {
        if (!line && !setting.empty() &&
            std::find(covered_.begin(), covered_.end(), setting) != covered_.end()) {
            return;
        }
        found_.push_back({grade, line ? line->number : 0, line ? Excerpt(line->text) : WideText(),
                          WideText(setting), std::move(text)});
    }

    std::vector<Finding> Sorted() {
        std::stable_sort(found_.begin(), found_.end(), [](const Finding& a, const Finding& b) {
            if (a.grade != b.grade) return a.grade == Grade::Refused;
            return a.line - 1 < b.line - 1;  // a finding without a line after those with one
        });
        return std::move(found_);
    }

    // Where the setting is read from.
    WideText ReadFrom(WideView setting) const {
        const Line* read = LineFor(setting);
        return read ? L"line " + Number(read->number) + L" (" + Shown(Excerpt(read->text)) + L")"
                    : WideText();
    }

    void Unread(const UnreadLine& unread) {
        const Line& line = unread.line;
        const WideView name = NameOf(line.text);
        const int index = SettingIndex(name, reading_.namesEqual);
        if (index >= 0) return WrittenAgain(line, settings::kNamesRead[index], unread.repeats);
        const int blanked = SettingIndex(Trimmed(name), reading_.namesEqual);
        if (blanked >= 0) return NameWithBlanks(line, settings::kNamesRead[blanked]);
        UnknownName(line, name);
    }

    void WrittenAgain(const Line& line, WideView setting, bool repeats) {
        const Line* first = LineFor(setting);
        if (repeats) {
            Add(Grade::Advice, &line, setting,
                WideText(setting) +
                    L" is written again with the same value; the program reads "
                    L"only its first line, " +
                    ReadFrom(setting) + L". Delete one of the two");
            return;
        }
        Add(Grade::Refused, &line, setting,
            WideText(setting) + L" is written again: the program reads only its first line, " +
                ReadFrom(setting) + L", so players get " + Quoted(Excerpt(ValueOf(first->text))) +
                L", not this line's value. Keep one line " + WideText(setting) +
                L"=, with the value you mean");
    }

    void NameWithBlanks(const Line& line, WideView setting) {
        const WideText fix = WideText(setting) + L"=" + WideText(Trimmed(ValueOf(line.text)));
        const WideText where = ReadFrom(setting);
        if (where.empty()) covered_.push_back(setting);
        Add(Grade::Refused, &line, setting,
            L"the name has a blank before the = or at its start, so the program never reads "
            L"this line and takes " +
                WideText(setting) +
                (where.empty() ? L" as empty. Write " + fix
                               : L" from " + where + L". Keep one line: " + fix));
    }

    void UnknownName(const Line& line, WideView name) {
        const WideView closest = ClosestSetting(name);
        const WideText where = ReadFrom(closest);
        if (where.empty()) covered_.push_back(closest);
        Add(Grade::Refused, &line, closest,
            WideText(name) + L" is no setting's name, so the program never reads this line" +
                (where.empty() ? L" and takes " + WideText(closest) + L" as empty"
                               : L" (it reads " + WideText(closest) + L" from " + where + L")") +
                L". Did you mean " + WideText(closest) + L"? Write " + WideText(closest) + L"=" +
                WideText(ValueOf(line.text)));
    }

    // Where players' shortcut points when the install folder is empty on every machine.
    WideText TargetWithoutFolder() const {
        return L"players' shortcut points at " +
               shortcut::ComposeTexts(L"", {Value(L"shortcut_exe"), {}, {}, {}, {}}).targetPath +
               L" at the root of their drive";
    }

    void RootKey() {
        const Line* line = LineFor(L"reg_root_key");
        const WideText value = Value(L"reg_root_key");
        const std::uint32_t root = registry::RootKeyFromName(value);
        if (root == 0x80000004u || root == 0x80000006u) {
            Add(Grade::Refused, line, L"reg_root_key",
                L"reg_root_key names a root where no installer writes: the install folder is "
                L"empty on every machine, so " +
                    TargetWithoutFolder() +
                    L". Write the root your game's installer writes to, such as "
                    L"reg_root_key=HKEY_LOCAL_MACHINE");
            return;
        }
        if (root != 0) return;
        const auto full = FullRootName(value);
        WideText fix;
        if (!line) {
            fix = L"Add the line reg_root_key=HKEY_LOCAL_MACHINE (or the root your game uses)";
        } else if (full) {
            fix = L"Write reg_root_key=" + *full;
        } else {
            fix =
                L"Write the root's full name after reg_root_key=, such as HKEY_LOCAL_MACHINE or "
                L"HKEY_CURRENT_USER";
        }
        Add(Grade::Refused, line, L"reg_root_key",
            (value.empty() ? WideText(L"reg_root_key is empty")
                           : WideText(L"reg_root_key names no registry root")) +
                L": the install folder is empty on every machine, so " + TargetWithoutFolder() +
                L". " + fix);
    }

    // The registry root a text names in full (HKLM too), quotes and blanks around it left out.
    static std::optional<WideText> FullRootName(WideView text) {
        text = Trimmed(text);
        if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
            text = Trimmed(text.substr(1, text.size() - 2));
        }
        static constexpr std::array<std::array<WideView, 2>, 5> kAbbreviations = {{
            {L"HKCR", L"HKEY_CLASSES_ROOT"},
            {L"HKCU", L"HKEY_CURRENT_USER"},
            {L"HKLM", L"HKEY_LOCAL_MACHINE"},
            {L"HKU", L"HKEY_USERS"},
            {L"HKCC", L"HKEY_CURRENT_CONFIG"},
        }};
        const WideText upper = AsciiUpper(text);
        if (registry::RootKeyFromName(upper) != 0) return upper;
        for (const auto& [abbreviation, name] : kAbbreviations) {
            if (upper == abbreviation) return WideText(name);
        }
        return std::nullopt;
    }

    // What keeps the key path from one an installer writes: none at all (the value is read
    // straight below the root), the registry editor's address bar (quotes, "Computer\" in any
    // language before a root's name), a root's name (which belongs in reg_root_key), blanks
    // around a key's name, a name longer than the registry takes; and 64-bit regedit's
    // WOW6432Node.
    void KeyPath() {
        const Line* line = LineFor(L"reg_open_key");
        const WideText value = Value(L"reg_open_key");
        WideText path(registry::KeyPathBelowRoot(value));
        if (path.empty()) {
            Add(Grade::Refused, line, L"reg_open_key",
                L"reg_open_key is empty, so the program reads the value straight below the root, "
                L"where no installer writes: the install folder is empty on every machine. Write "
                L"the game's key path after reg_open_key=, such as "
                L"Software\\Codemasters\\Operation Flashpoint");
            return;
        }
        std::vector<WideText> faults;
        if (path.find(L'"') != WideText::npos) {
            faults.push_back(L"quotes");
            path.erase(std::remove(path.begin(), path.end(), L'"'), path.end());
        }
        std::vector<WideText> parts = SplitAt(path, L'\\');
        const bool addressBar =
            !parts.empty() &&
            (AsciiCaselessEqual(Trimmed(parts.front()), L"computer") ||
             (parts.size() > 1 && !FullRootName(parts[0]) && FullRootName(parts[1])));
        if (addressBar) {
            faults.push_back(L"the registry editor's \"" + WideText(Trimmed(parts.front())) +
                             L"\\\"");
            parts.erase(parts.begin());
        }
        std::optional<WideText> root;
        if (!parts.empty() && (root = FullRootName(parts.front()))) {
            faults.push_back(L"the root " + WideText(Trimmed(parts.front())) +
                             L", which belongs in reg_root_key");
            parts.erase(parts.begin());
        }
        if (std::any_of(parts.begin(), parts.end(),
                        [](const WideText& part) { return Trimmed(part) != part; })) {
            faults.push_back(L"a blank at the start or end of a key's name");
        }
        if (std::any_of(parts.begin(), parts.end(),
                        [](const WideText& part) { return part.size() > 255; })) {
            faults.push_back(L"a key's name longer than the 255 characters the registry takes");
        }
        const auto wow = std::find_if(parts.begin(), parts.end(), [](const WideText& part) {
            return AsciiCaselessEqual(Trimmed(part), L"WOW6432Node");
        });
        const bool viaWow = wow != parts.end();
        if (viaWow) parts.erase(wow);
        for (WideText& part : parts) part = Trimmed(part);
        const WideText fixed = Excerpt(Joined(parts, L"\\"));
        if (!faults.empty()) {
            WideText fix = L"reg_open_key=" + fixed;
            const WideText current = Value(L"reg_root_key");
            if (root && registry::RootKeyFromName(current) != registry::RootKeyFromName(*root)) {
                fix = L"reg_root_key=" + *root + L" and " + fix;
            }
            Add(Grade::Refused, line, L"reg_open_key",
                L"the key path holds " + Joined(faults, L"; ") +
                    L": no player's registry has that key. Write " + fix);
        } else if (viaWow) {
            Add(Grade::Advice, line, L"reg_open_key",
                L"the key path holds WOW6432Node\\, the name 64-bit regedit shows for the keys "
                L"of 32-bit programs: on 32-bit Windows there is no such key, and players there "
                L"get a dead shortcut. Write reg_open_key=" +
                    fixed + L" (the 32-bit program reads that view by itself)");
        }
    }

    void ValueName() {
        const WideText value = Value(L"reg_sub_key");
        if (Trimmed(value) == value) return;
        Add(Grade::Refused, LineFor(L"reg_sub_key"), L"reg_sub_key",
            L"the value name " + Quoted(Excerpt(value)) +
                L" has a blank at its start or end, which no installer writes. Write "
                L"reg_sub_key=" +
                WideText(Trimmed(value)));
    }

    void TargetFile() {
        const Line* line = LineFor(L"shortcut_exe");
        const WideText value = Value(L"shortcut_exe");
        const WideText target = L"<install folder>\\" + Excerpt(value);
        const auto refuse = [&](const WideText& text) {
            Add(Grade::Refused, line, L"shortcut_exe", text);
        };
        const WideView trimmed = Trimmed(value);
        if (value.empty() || value.back() == L'\\') {
            refuse(WideText(value.empty() ? L"shortcut_exe is empty" : L"shortcut_exe ends in \\") +
                   L": the shortcut points at a folder (" + target +
                   L"), not at a program. Write the game's file name after shortcut_exe=");
        } else if (trimmed.size() >= 2 && trimmed.front() == L'"' && trimmed.back() == L'"') {
            refuse(
                L"shortcut_exe is in quotes, which the program keeps as part of the file "
                L"name, and Windows has no file name with a quote. Write shortcut_exe=" +
                WideText(trimmed.substr(1, trimmed.size() - 2)));
        } else if (IsFullPath(value)) {
            refuse(
                L"shortcut_exe is a full path, which the program puts after the install "
                L"folder: players' shortcut points at " +
                target +
                L", which no disk holds. Write only the part below the install folder, such "
                L"as shortcut_exe=" +
                SplitAt(value, L'\\').back());
        } else if (const auto fault = PathFault(value)) {
            refuse(L"shortcut_exe makes a target no disk can hold (" + target + L"): " + *fault +
                   L". Change the line shortcut_exe=");
        }
    }

    static bool IsFullPath(WideView path) {
        const bool drive =
            path.size() >= 2 && path[1] == L':' &&
            ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
        return drive || path.substr(0, 2) == L"\\\\";
    }

    // Why no disk can hold the path's folders and file; nothing when each name is one Windows
    // can have.
    static std::optional<WideText> PathFault(WideView path) {
        const std::vector<WideText> names = SplitAt(path, L'\\');
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (const auto fault = NameFault(names[i])) {
                return WideText(i + 1 < names.size() ? L"the folder name " : L"the file name ") +
                       Quoted(Shown(names[i])) + L" holds " + *fault;
            }
        }
        return std::nullopt;
    }

    static std::optional<WideText> NameFault(const WideText& name) {
        if (name == L"." || name == L"..") return std::nullopt;
        if (name.empty()) return WideText(L"an empty name (a doubled \\)");
        for (const wchar_t c : name) {
            if (c == L'"') return WideText(L"a quote");
            if (c < 0x20 || WideView(L"<>:/|?*").find(c) != WideView::npos) {
                return L"the character '" + Shown(WideView(&c, 1)) + L"'";
            }
        }
        if (name.back() == L' ' || name.back() == L'.') {
            return WideText(L"a blank or a dot at its end, which Windows drops");
        }
        // Only a device name is left that the shortcut's own name rule refuses.
        if (!shortcut::IsPlainFileName(name)) {
            return L"the device name " + name.substr(0, name.find(L'.'));
        }
        return std::nullopt;
    }

    void ShortcutName() {
        const Line* line = LineFor(L"shortcut_name");
        const WideText name = Value(L"shortcut_name");
        if (name.empty()) {
            const bool removes = Value(L"end_del") == L"1";
            Add(Grade::Refused, line, L"shortcut_name",
                WideText(L"shortcut_name is empty: every player gets a desktop file named "
                         L"\".lnk\"") +
                    (removes ? L", and the program deletes itself (end_del=1), so there is "
                               L"nothing to run again"
                             : L"") +
                    L". Write the shortcut's name after shortcut_name=");
        } else if (!shortcut::IsPlainFileName(name)) {
            Add(Grade::Refused, line, L"shortcut_name",
                BoxSaid(messages::WithValue(messages::kBadName, Excerpt(name))) +
                    L": a shortcut's name can hold none of < > : \" / \\ | ? * and no device name "
                    L"such as CON or NUL. Write a name without them after shortcut_name=");
        }
    }

    void IconIndex() {
        if (Value(L"shortcut_icon").empty()) return;
        const WideText index = Value(L"shortcut_icon_index");
        if (index.empty() || shortcut::ParseInteger(index)) return;
        const auto trimmed = shortcut::ParseInteger(Trimmed(index));
        Add(Grade::Refused, LineFor(L"shortcut_icon_index"), L"shortcut_icon_index",
            BoxSaid(messages::WithValue(messages::kNotAnInteger, Excerpt(index))) +
                L": the icon's index is a whole number (such as 0, 12 or -1) with nothing after "
                L"it, not even a blank. Write shortcut_icon_index=" +
                (trimmed ? WideText(Trimmed(index)) : WideText(L"0")));
    }

    // An icon taken from beside the program, where players have only the program and its
    // settings file, and those only until end_del=1 deletes them.
    void IconBesideTheProgram() {
        const WideText icon = Value(L"shortcut_icon");
        if (icon.empty() || shortcut::IconFolderFor(Value(L"shortcut_icon_path")) !=
                                shortcut::IconFolder::ProgramFolder) {
            return;
        }
        const WideText program(reading_.programName);
        const WideText instead =
            L"Name a file of the game's folder (shortcut_icon_path= empty), "
            L"or leave shortcut_icon empty for the game's own icon";
        const Line* line = LineFor(L"shortcut_icon_path");
        if (!AsciiCaselessEqual(icon, program)) {
            Add(Grade::Advice, line, L"shortcut_icon_path",
                L"shortcut_icon_path=this takes the icon from " + icon + L" beside " + program +
                    L", but players get only " + program +
                    L" and its settings file: their shortcut shows no icon of its own. " + instead);
        } else if (Value(L"end_del") == L"1") {
            Add(Grade::Advice, line, L"shortcut_icon_path",
                L"the shortcut's icon is " + program + L"'s own, and end_del=1 deletes " + program +
                    L": players' shortcut loses its icon. " + instead);
        }
    }

    void Removal() {
        const WideText value = Value(L"end_del");
        if (value.empty() || value == L"0" || value == L"1") return;
        Add(Grade::Advice, LineFor(L"end_del"), L"end_del",
            L"end_del is " + Quoted(Excerpt(value)) +
                L": only 1, exactly, has the program delete " + WideText(reading_.programName) +
                L" and its settings file, so both stay on players' machines. Write end_del=1 "
                L"to have them deleted, or end_del=0 to keep them");
    }

    // An ANSI file's letters outside ASCII, on the lines the program reads: each player's
    // Windows reads them in its own code page.
    void AnsiLetters() {
        if (encoding_ != settings::TextEncoding::Ansi) return;
        const Line* first = nullptr;
        for (const WideView setting : settings::kNamesRead) {
            const Line* line = LineFor(setting);
            if (line && !IsAscii(line->text) && (!first || line->number < first->number)) {
                first = line;
            }
        }
        if (!first) return;
        const WideText elsewhere = FromAnsi(AsView(first->bytes), reading_.otherAnsiToWide);
        Add(Grade::Advice, first, L"",
            L"the file is ANSI and holds letters outside ASCII, which each player's Windows "
            L"reads in its own code page: on a Windows of code page " +
                Number(reading_.otherCodePage) + L" this line reads (" + Shown(Excerpt(elsewhere)) +
                L"). Save the file as UTF-8 or UTF-16 (Notepad: Save as, Encoding), which every "
                L"Windows reads alike");
    }

    // The default file's own values, left in: its shortcut name and description, and the
    // placeholder server of its arguments.
    void Placeholders() {
        const SettingsFile defaults =
            ReadSettingsFile(AsView(settings::JoinLines(settings::DefaultLines())), reading_);
        const auto defaultValue = [&](WideView setting) {
            const auto line = LineOf(defaults, setting, reading_.namesEqual);
            return line ? WideText(ValueOf(line->text)) : WideText();
        };
        for (const WideView setting : {L"shortcut_name", L"shortcut_description"}) {
            const WideText value = defaultValue(setting);
            if (Value(setting) != value) continue;
            Add(Grade::Advice, LineFor(setting), setting,
                WideText(setting) + L" is still the default file's " + Quoted(value) +
                    L". Write your own after " + WideText(setting) + L"=");
        }
        const WideText server = ServerOf(defaultValue(L"shortcut_parameters"));
        if (!server.empty() && HoldsAddress(Value(L"shortcut_parameters"), server)) {
            Add(Grade::Advice, LineFor(L"shortcut_parameters"), L"shortcut_parameters",
                L"shortcut_parameters still holds the default file's placeholder server " + server +
                    L", which is no real host. Put your server's address there");
        }
    }

    // The address after "-connect=" in the default arguments.
    static WideText ServerOf(WideView arguments) {
        constexpr WideView kConnect = L"-connect=";
        const auto at = arguments.find(kConnect);
        if (at == WideView::npos) return {};
        const WideView rest = arguments.substr(at + kConnect.size());
        return WideText(rest.substr(0, rest.find(L' ')));
    }

    // The address as a whole, not as a part of a longer one (192.0.2.10 in 192.0.2.100).
    static bool HoldsAddress(WideView text, WideView address) {
        const auto partOfAddress = [](wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'.'; };
        for (auto at = text.find(address); at != WideView::npos; at = text.find(address, at + 1)) {
            const std::size_t end = at + address.size();
            const bool before = at > 0 && partOfAddress(text[at - 1]);
            const bool after = end < text.size() && text[end] >= L'0' && text[end] <= L'9';
            if (!before && !after) return true;
        }
        return false;
    }

    static std::vector<WideText> SplitAt(WideView text, wchar_t separator) {
        std::vector<WideText> parts;
        std::size_t start = 0;
        for (auto at = text.find(separator); at != WideView::npos;
             at = text.find(separator, start)) {
            parts.emplace_back(text.substr(start, at - start));
            start = at + 1;
        }
        parts.emplace_back(text.substr(start));
        return parts;
    }

    static WideText Joined(const std::vector<WideText>& parts, WideView between) {
        WideText joined;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i != 0) joined += between;
            joined += parts[i];
        }
        return joined;
    }

    static WideText BoxSaid(const WideText& message) {
        return L"players get the error box " + Quoted(messages::TextShown(message)) +
               L" and no shortcut";
    }

    const Reading& reading_;
    settings::TextEncoding encoding_;
    std::optional<Line> first_[std::size(settings::kNamesRead)];
    std::vector<UnreadLine> unread_;
    std::size_t moreUnread_ = 0, moreRepeated_ = 0;
    std::vector<WideView> covered_;  // settings the file lacks, meant by a line never read
    std::vector<Finding> found_;
};

// Whether the box shows `pattern`, its "%s" standing for any text, with the "." rule's ending.
bool BoxShows(WideView box, WideView pattern) {
    if (!box.empty() && box.back() == L'.' && (pattern.empty() || pattern.back() != L'.')) {
        box.remove_suffix(1);
    }
    const auto hole = pattern.find(L"%s");
    if (hole == WideView::npos) return box == pattern;
    const WideView before = pattern.substr(0, hole), after = pattern.substr(hole + 2);
    return box.size() >= before.size() + after.size() && box.substr(0, before.size()) == before &&
           box.substr(box.size() - after.size()) == after;
}

}  // namespace

std::vector<Finding> FindingsOf(const SettingsFile& file, const Reading& reading) {
    return Rules(file, reading).Run();
}

std::optional<Finding> BoxFinding(WideView boxText, const SettingsFile& file,
                                  const Reading& reading) {
    // The settings' own rules foretell these, with their line and fix.
    if (BoxShows(boxText, messages::kBadName) || BoxShows(boxText, messages::kNotAnInteger)) {
        return std::nullopt;
    }
    const struct {
        const wchar_t* message;
        const wchar_t* setting;
        const wchar_t* means;
    } kBoxes[] = {
        {messages::kCannotSave, L"shortcut_name",
         L"the shortcut could not be saved on the desktop under that name (the desktop's path "
         L"and the name together over 259 characters, or a target the shell refuses). Shorten "
         L"shortcut_name=, and check shortcut_exe="},
        {messages::kWrongType, L"reg_sub_key",
         L"the registry value that reg_sub_key names holds no text on this machine (a number, "
         L"say), so the program can't read the install folder from it. Check that reg_sub_key= "
         L"names the value that holds the game's folder"},
        {messages::kReadFailed, L"reg_sub_key",
         L"the registry value that reg_sub_key names could not be read on this machine. Check "
         L"that reg_sub_key= names the value that holds the game's folder"},
        {messages::kNoDesktop, L"",
         L"this Windows has no desktop folder the program could find; nothing in the file "
         L"causes it"},
        {messages::kCannotOpen, L"",
         L"the settings file could not be read (another program holds it open for writing, or "
         L"the folder refuses it); nothing in its lines causes it"},
    };
    for (const auto& box : kBoxes) {
        if (!BoxShows(boxText, box.message)) continue;
        const WideView setting = box.setting;
        const auto line =
            setting.empty() ? std::nullopt : LineOf(file, setting, reading.namesEqual);
        return Finding{Grade::Refused, line ? line->number : 0, line ? line->text : WideText(),
                       WideText(setting),
                       L"players get the error box \"" + WideText(boxText) +
                           L"\" and no shortcut: " + box.means};
    }
    return Finding{Grade::Refused,
                   0,
                   {},
                   {},
                   L"players get the error box \"" + WideText(boxText) +
                       L"\" and no shortcut; it comes from this machine (its shell or its "
                       L"memory), not from a line of the file"};
}

Finding TargetNotInstalled(const SettingsFile& file, const Reading& reading, WideView installDir,
                           WideView target) {
    const auto line = LineOf(file, L"shortcut_exe", reading.namesEqual);
    return {Grade::Refused, line ? line->number : 0, line ? line->text : WideText(),
            L"shortcut_exe",
            L"the game is installed here, in " + WideText(installDir) + L", but holds no file " +
                WideText(target) +
                L": players get a shortcut that starts nothing. Write the game's own file name "
                L"(as its folder shows it) after shortcut_exe="};
}

}  // namespace findings
