#include "app/run_failure.h"
#include "app/stages.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "messages/system_message.h"
#include "platform/shell.h"
#include "platform/system.h"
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
    if (!index) throw RunFailure(WithValue(messages::kNotAnInteger, text));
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

}  // namespace

SavedShortcut ShortcutStage(const settings::Settings& settings, const WideText& installDir) {
    const auto texts = shortcut::ComposeTexts(installDir, TextSettings(settings));
    SavedShortcut saved{texts.linkFileName, texts.iconFile, 0};
    // The name must name a file in the desktop folder, and one Windows can create there.
    if (!shortcut::IsPlainFileName(texts.name)) {
        throw RunFailure(WithValue(messages::kBadName, texts.name));
    }

    platform::ShellLink link;
    if (const auto error = link.Create()) throw RunFailure(ComErrorMessage(error));
    if (!link.QueryInterfaces()) throw RunFailure(messages::kNoInterface);
    link.SetPath(texts.targetPath);
    link.SetWorkingDirectory(texts.workingDirectory);
    link.SetArguments(texts.arguments);
    link.SetDescription(texts.description);
    if (!saved.iconFile.empty()) {
        saved.iconIndex = IconIndexFrom(settings);
        link.SetIconLocation(IconLocationFrom(settings, saved.iconFile), saved.iconIndex);
    }

    const auto desktop = platform::DesktopDirectory();
    if (!desktop) throw RunFailure(messages::kNoDesktop);
    const WideText linkPath = *desktop + saved.linkFileName;
    // A target the shell did not keep would give a shortcut that starts nothing, or another file.
    if (!shortcut::TargetKept(texts.targetPath, link.TargetPath()) || !link.Save(linkPath)) {
        throw RunFailure(WithValue(messages::kCannotSave, linkPath));
    }
    return saved;
}
