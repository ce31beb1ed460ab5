#include <algorithm>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "app/patience.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "base/paths.h"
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

// Where the shortcut is saved before it takes its name: each time under the next temporary name
// in the desktop folder that nothing holds yet (a file or folder under one, left by a run that
// was killed, is left alone), or, where no temporary name fits, straight onto the name itself.
class SavePlaces {
  public:
    SavePlaces(const WideText& desktop, const WideText& linkPath)
        : linkPath_(linkPath),
          names_(
              shortcut::TemporaryLinkNames(platform::ProcessId(), desktop.size(), linkPath.size())),
          folder_(desktop + L"\\") {}

    bool Straight() const { return names_.empty(); }
    // A file saved straight onto the name that is not kept stays there for the user's shortcut,
    // set aside, to replace on its way back: the name is never left empty before that.
    void LeaveStraightFile() { leavesStraightFile_ = true; }
    bool LeavesStraightFile() const { return leavesStraightFile_; }

    // The next place; nothing when every temporary name is taken.
    std::optional<WideText> Next() {
        if (Straight()) return linkPath_;
        while (next_ < names_.size()) {
            WideText path = folder_ + names_[next_++];
            if (platform::EntryAt(path) == files::Entry::None) return path;
        }
        return std::nullopt;
    }

  private:
    const WideText linkPath_;
    const std::vector<WideText> names_;
    const WideText folder_;
    std::size_t next_ = 0;
    bool leavesStraightFile_ = false;
};

// A file the shortcut was saved in, removed when the stage ends without having kept it (moved
// onto the shortcut's name, or saved straight there and found to hold what was meant), with the
// patience of the move for another program that looks at a file just written.
class SavedFile {
  public:
    // No file: nothing was saved.
    SavedFile() = default;
    explicit SavedFile(WideText path) : path_(std::move(path)) {}
    SavedFile(SavedFile&& other) noexcept : path_(std::move(other.path_)), kept_(other.kept_) {
        other.kept_ = true;
    }
    SavedFile& operator=(SavedFile&&) = delete;
    ~SavedFile() {
        if (!kept_ && !path_.empty()) RemovePatiently(path_, kFilePatienceMs);
    }
    explicit operator bool() const { return !path_.empty(); }
    const WideText& Path() const { return path_; }
    void Keep() { kept_ = true; }

  private:
    WideText path_;
    bool kept_ = false;
};

// Saves the shortcut at the next place; the file when the save worked. A save onto the name
// itself that failed leaves what is there.
SavedFile SaveAtNextPlace(platform::ShellLink& link, SavePlaces& places) {
    const auto path = places.Next();
    if (!path) return {};
    if (places.Straight()) {
        if (!link.Save(*path)) return {};
        SavedFile file(*path);
        if (places.LeavesStraightFile()) file.Keep();
        return file;
    }
    SavedFile file(*path);
    if (!link.Save(*path)) return {};
    return file;
}

// Saves the shortcut and reads it back; the file when it holds what was meant. Where a path was
// not kept, the shortcut is saved once more with the short forms of the paths lost, at a place
// of its own, so that another program still looking at the first file does not stop the second
// save; the first file is then removed.
SavedFile SaveChecked(platform::ShellLink& link, const LinkTexts& meant, SavePlaces& places) {
    SavedFile first = SaveAtNextPlace(link, places);
    if (!first) return {};
    const auto lost = Lost(first.Path(), meant);
    if (!lost.Any()) return first;
    const auto shortForms = InShortForms(meant, lost);
    if (!shortForms) return {};
    SetFields(link, *shortForms);
    SavedFile second = SaveAtNextPlace(link, places);
    if (!second) return {};
    if (places.Straight()) first.Keep();  // one file, saved twice: the second owns it
    if (Lost(second.Path(), meant).Any()) return {};
    return second;
}

// Moves the checked file onto the shortcut's name (nothing to move where it was saved there)
// and tells the shell. A shortcut that replaced one of the same name is told as that item
// changed, so that the desktop keeps its icon where the user put it, and the temporary file as
// gone; a new one as the temporary file renamed, so that its icon, if the desktop showed it
// already, becomes the shortcut's.
bool MoveOntoName(SavedFile& file, const WideText& linkPath, bool straight, bool replacing) {
    if (!straight && MovePatiently(file.Path(), linkPath, kFilePatienceMs) != files::kSuccess) {
        return false;
    }
    file.Keep();
    if (replacing) {
        if (!straight) platform::NotifyShell(platform::ShellChange::Deleted, file.Path());
        platform::NotifyShell(platform::ShellChange::Updated, linkPath);
    } else if (straight) {
        platform::NotifyShell(platform::ShellChange::Created, linkPath);
    } else {
        platform::NotifyShell(platform::ShellChange::Renamed, file.Path(), linkPath);
    }
    return true;
}

// Saves the shortcut, checks it and moves it onto its name; every other file it was saved in is
// gone when this returns.
bool SaveOntoName(platform::ShellLink& link, const LinkTexts& meant, SavePlaces& places,
                  const WideText& linkPath, bool replacing) {
    SavedFile checked = SaveChecked(link, meant, places);
    return checked && MoveOntoName(checked, linkPath, places.Straight(), replacing);
}

// A shortcut the user has under the name, renamed aside to the first temporary name not taken
// (a rename takes paths of any length; only the link object is bound to kLongestLinkPath): its
// path, empty when it could not be renamed.
WideText SetAside(const WideText& desktop, const WideText& linkPath) {
    // Every temporary name fits a rename: as for a desktop of no length.
    std::vector<WideText> asides;
    for (const WideText& name : shortcut::TemporaryLinkNames(platform::ProcessId(), 0, 0)) {
        asides.push_back(paths::ExtendedLengthPath(desktop + L"\\" + name));
    }
    const auto chosen =
        RenameToFirstFree(linkPath, asides, kFilePatienceMs, [](std::size_t) { return true; });
    return chosen ? asides[*chosen] : WideText();
}

// The shortcut set aside back under its name, replacing whatever the save left there, where the
// new one was not kept; else removed. False when it could not get its name back.
bool PutBack(const WideText& aside, const WideText& linkPath, bool newKept) {
    if (aside.empty()) return true;
    if (newKept) {
        RemovePatiently(aside, kFilePatienceMs);
        return true;
    }
    return MovePatiently(aside, linkPath, kFilePatienceMs) == files::kSuccess;
}

// The message that says where the user's shortcut, set aside, stays: under its temporary name
// in the desktop folder, as the user would look for it.
WideText NotRestoredMessage(const WideText& desktop, const WideText& linkPath,
                            const WideText& aside) {
    const WideText shown = desktop + aside.substr(aside.rfind(L'\\'));
    return messages::WithValues(messages::kShortcutNotRestored, {linkPath, shown});
}

}  // namespace

SavedShortcut ShortcutStage(const settings::Settings& settings, const WideText& installDir,
                            const std::optional<WideText>& folder) {
    const auto texts = shortcut::ComposeTexts(installDir, TextSettings(settings));
    SavedShortcut saved{texts.linkFileName, texts.iconFile, 0, texts.targetPath};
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

    const auto desktop = folder ? folder : platform::DesktopDirectory();
    if (!desktop) throw RunFailure(messages::kNoDesktop);
    const WideText linkPath = *desktop + saved.linkFileName;
    // Saved under a name of its own first and read back as a double click will read it: only a
    // shortcut that starts what was meant replaces one the user has under its name.
    const files::Entry existing = platform::EntryAt(linkPath);
    const bool replacing = existing != files::Entry::None;
    SavePlaces places(*desktop, linkPath);
    const WideText cannotSave = messages::WithValue(messages::kCannotSave, linkPath);
    // Saved straight onto the name, a shortcut of that name is set aside first, so that a check
    // that fails loses nothing; what the move onto the name would not replace (a read-only
    // shortcut, a folder) stops the save there too, before anything changes.
    const WideText longLinkPath = paths::ExtendedLengthPath(linkPath);
    const bool setsAside = places.Straight() && replacing;
    if (setsAside && existing != files::Entry::File) throw RunFailure(cannotSave);
    const WideText aside = setsAside ? SetAside(*desktop, longLinkPath) : WideText();
    if (setsAside && aside.empty()) throw RunFailure(cannotSave);
    if (setsAside) places.LeaveStraightFile();
    // Whatever happens from here on, the user's shortcut is put back before anything is shown;
    // where it can't get its name back, the box says where it is.
    WideText notRestored;
    bool kept = false;
    try {
        if (setsAside) notRestored = NotRestoredMessage(*desktop, linkPath, aside);
        kept = SaveOntoName(link, meant, places, linkPath, replacing);
    } catch (...) {
        if (!PutBack(aside, longLinkPath, false) && !notRestored.empty()) {
            throw RunFailure(std::move(notRestored));
        }
        throw;
    }
    if (!PutBack(aside, longLinkPath, kept)) throw RunFailure(std::move(notRestored));
    if (!kept) throw RunFailure(cannotSave);
    return saved;
}
