#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "app/run_failure.h"
#include "app/stages.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "messages/system_message.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "shortcut/check.h"
#include "shortcut/rules.h"

namespace {

// The settings of the shortcut's texts, looked up in their fixed order.
shortcut::ShortcutSettings TextSettings(const settings::Settings& settings) {
    shortcut::ShortcutSettings values;
    values.exe = settings.Lookup(L"shortcut_exe");
    values.name = settings.Lookup(L"shortcut_name");
    values.description = settings.Lookup(L"shortcut_description");
    values.parameters = settings.Lookup(L"shortcut_parameters");
    values.icon = settings.Lookup(L"shortcut_icon");
    return values;
}

WideText ComErrorMessage(std::uint32_t code) {
    const WideText text = messages::TrimSystemMessage(messages::SystemMessageInOrder(
        [code](std::uint32_t language) { return platform::SystemMessage(code, language); }));
    return text.empty() ? messages::OleErrorText(code) : text;
}

std::int32_t IconIndexFrom(const settings::Settings& settings) {
    const WideText text = settings.Lookup(L"shortcut_icon_index");
    if (text.empty()) return 0;
    const auto index = shortcut::ParseInteger(text);
    if (!index) throw RunFailure(messages::WithValue(messages::kNotAnInteger, text));
    return *index;
}

// The icon's location; the install folder is read again when the icon lies there.
WideText IconLocationFrom(const settings::Settings& settings, const WideText& iconFile) {
    const auto which = shortcut::IconFolderFor(settings.Lookup(L"shortcut_icon_path"));
    WideText folder;
    switch (which) {
        case shortcut::IconFolder::InstallFolder:
            folder = ReadInstallDir();
            break;
        case shortcut::IconFolder::ProgramFolder:
            folder = platform::ProgramPath();
            break;
        case shortcut::IconFolder::AsWritten:
            break;
    }
    return shortcut::IconLocation(which, folder, iconFile);
}

// The texts a shortcut is given.
struct LinkTexts {
    WideText target;
    WideText workingDirectory;
    WideText arguments;
    WideText description;
    WideText iconLocation;
    std::int32_t iconIndex = 0;
};

// The link object made; a run failure where there is none.
platform::ShellLink& Open(platform::MadeShellLink& made) {
    if (const auto* failure = std::get_if<platform::ShellLinkFailure>(&made)) {
        throw RunFailure(failure->noInterface ? WideText(messages::kNoInterface)
                                              : ComErrorMessage(failure->comError));
    }
    return *std::get_if<platform::ShellLink>(&made);
}

void SetFields(platform::ShellLink& link, const LinkTexts& texts) {
    link.SetPath(texts.target);
    link.SetWorkingDirectory(texts.workingDirectory);
    link.SetArguments(texts.arguments);
    link.SetDescription(texts.description);
    if (!texts.iconLocation.empty()) link.SetIconLocation(texts.iconLocation, texts.iconIndex);
}

// The forms of a path text as the file system sees them: as written and, where it differs, with
// its environment variables expanded, each as a full path from the current folder, with the file
// it names where `withFiles`.
shortcut::PathForms FormsOf(const WideText& path, bool withFiles) {
    shortcut::PathForms forms;
    if (path.empty()) return forms;
    const auto add = [&forms, withFiles](const WideText& text) {
        const WideText full = platform::FullPath(text);
        forms.push_back({platform::InCapitals(full),
                         withFiles ? platform::IdentityOfFile(full) : std::nullopt});
    };
    add(path);
    const WideText expanded = platform::ExpandEnvironment(path);
    if (expanded != path) add(expanded);
    return forms;
}

// The forms of a path meant and of the path read back. A path given back as it was set names the
// same place whatever is on the disk: the files are looked up only where the two differ.
std::pair<shortcut::PathForms, shortcut::PathForms> FormsOf(const WideText& meant,
                                                            const WideText& read) {
    if (meant == read) {
        auto forms = FormsOf(meant, false);
        return {forms, forms};
    }
    return {FormsOf(meant, true), FormsOf(read, true)};
}

// The facts of the fields meant and of those read back.
std::pair<shortcut::LinkFacts, shortcut::LinkFacts> FactsOf(const LinkTexts& meant,
                                                            const LinkTexts& read) {
    auto [meantTarget, readTarget] = FormsOf(meant.target, read.target);
    auto [meantFolder, readFolder] = FormsOf(meant.workingDirectory, read.workingDirectory);
    auto [meantIcon, readIcon] = FormsOf(meant.iconLocation, read.iconLocation);
    return {{std::move(meantTarget), std::move(meantFolder), meant.arguments, meant.description,
             std::move(meantIcon), meant.iconIndex},
            {std::move(readTarget), std::move(readFolder), read.arguments, read.description,
             std::move(readIcon), read.iconIndex}};
}

// A path read back may be longer than the one set (its long form), up to the longest path.
constexpr std::size_t kPathRoom = 32768;

// The shortcut saved at `path` as a double click reads it, with room for each field to be longer
// than the one meant, so that a field kept whole is told from one that only begins the same.
std::optional<LinkTexts> ReadBack(const WideText& path, const LinkTexts& meant) {
    auto made = platform::ShellLink::Make();
    auto* link = std::get_if<platform::ShellLink>(&made);
    if (!link || !link->Load(path)) return std::nullopt;
    const auto room = [](const WideText& text) { return std::max(text.size() + 1, kPathRoom); };
    LinkTexts read;
    read.target = link->TargetPath(room(meant.target));
    read.workingDirectory = link->WorkingDirectory(room(meant.workingDirectory));
    read.arguments = link->Arguments(room(meant.arguments));
    read.description = link->Description(room(meant.description));
    int index = 0;
    read.iconLocation = link->IconLocation(room(meant.iconLocation), index);
    read.iconIndex = index;
    return read;
}

// What the shortcut saved at `path` lost of what was meant; everything when it can't be read.
shortcut::LostFields Lost(const WideText& path, const LinkTexts& meant) {
    const auto read = ReadBack(path, meant);
    if (!read) return {true, true, true, true, true};
    const auto [meantFacts, readFacts] = FactsOf(meant, *read);
    return shortcut::Compare(meantFacts, readFacts);
}

// The short (8.3) form of a path the shell did not keep: its letters are all in every code
// page, and it is short enough for any shell. Where the path as written names nothing, that of
// its environment variables' expansion (a shell may take a variable for a folder's name), which
// may be the expansion itself. Empty where there is none, or it is no other text.
WideText ShortForm(const WideText& path) {
    for (const WideText& text : {path, platform::ExpandEnvironment(path)}) {
        const WideText shortPath = platform::ShortPath(platform::FullPath(text));
        if (!shortPath.empty()) return shortPath == path ? WideText() : shortPath;
    }
    return {};
}

// The paths that the saved shortcut lost, in their short forms; nothing when a lost field has
// none (a path that does not exist, the arguments, the description).
std::optional<LinkTexts> InShortForms(const LinkTexts& meant, const shortcut::LostFields& lost) {
    if (lost.arguments || lost.description) return std::nullopt;
    LinkTexts texts = meant;
    for (const auto& [isLost, path] : {std::pair{lost.target, &texts.target},
                                       std::pair{lost.workingDirectory, &texts.workingDirectory},
                                       std::pair{lost.icon, &texts.iconLocation}}) {
        if (!isLost) continue;
        *path = ShortForm(*path);
        if (path->empty()) return std::nullopt;
    }
    return texts;
}

// Saves the shortcut at `path` and reads it back; where a path was not kept, once more with the
// short forms of the paths lost. True when the file holds what was meant.
bool SaveChecked(platform::ShellLink& link, const LinkTexts& meant, const WideText& path) {
    if (!link.Save(path)) return false;
    const auto lost = Lost(path, meant);
    if (!lost.Any()) return true;
    const auto shortForms = InShortForms(meant, lost);
    if (!shortForms) return false;
    SetFields(link, *shortForms);
    return link.Save(path) && !Lost(path, meant).Any();
}

// How long the move onto the shortcut's name waits for a program that opened the new file (a
// virus scanner, say).
constexpr unsigned kMovePatienceMs = 3000;

// The file the shortcut is saved and checked in, removed when the stage ends without having
// moved it onto the shortcut's name.
struct CheckedFile {
    explicit CheckedFile(WideText name) : path(std::move(name)) {}
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;
    ~CheckedFile() {
        if (!moved) platform::RemoveFile(path);
    }
    const WideText path;
    bool moved = false;
};

}  // namespace

SavedShortcut ShortcutStage(const settings::Settings& settings, const WideText& installDir) {
    const auto texts = shortcut::ComposeTexts(installDir, TextSettings(settings));
    SavedShortcut saved{texts.linkFileName, texts.iconFile, 0};
    // The name must name a file in the desktop folder, and one Windows can create there.
    if (!shortcut::IsPlainFileName(texts.name)) {
        throw RunFailure(messages::WithValue(messages::kBadName, texts.name));
    }

    auto made = platform::ShellLink::Make();
    platform::ShellLink& link = Open(made);
    LinkTexts meant{
        texts.targetPath, texts.workingDirectory, texts.arguments, texts.description, {}, 0};
    if (!saved.iconFile.empty()) {
        saved.iconIndex = IconIndexFrom(settings);
        meant.iconLocation = IconLocationFrom(settings, saved.iconFile);
        meant.iconIndex = saved.iconIndex;
    }
    SetFields(link, meant);

    const auto desktop = platform::DesktopDirectory();
    if (!desktop) throw RunFailure(messages::kNoDesktop);
    const WideText linkPath = *desktop + saved.linkFileName;
    // Saved under a name of its own first and read back as a double click will read it: only a
    // shortcut that starts what was meant replaces one the user has under its name.
    CheckedFile checked(*desktop + L"\\" + shortcut::TemporaryLinkName(platform::ProcessId()));
    checked.moved = SaveChecked(link, meant, checked.path) &&
                    platform::MoveOnto(checked.path, linkPath, kMovePatienceMs);
    if (!checked.moved) throw RunFailure(messages::WithValue(messages::kCannotSave, linkPath));
    return saved;
}
