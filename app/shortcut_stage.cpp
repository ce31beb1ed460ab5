#include "app/Unit1.h"
#include "app/messages.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "platform/shell.h"
#include "shortcut/message_order.h"
#include "shortcut/rules.h"

namespace {

WideText Setting(std::string_view name) { return platform::WideFromAnsi(Settings.Lookup(name)); }

WideText ComErrorMessage(std::uint32_t code) {
    const WideText text = shortcut::TrimSystemMessage(shortcut::SystemMessageInOrder(
        [code](std::uint32_t language) { return platform::SystemMessage(code, language); }));
    return text.empty() ? messages::OleErrorText(code) : text;
}

std::int32_t IconIndexFromSettings() {
    const std::string text = Settings.Lookup("shortcut_icon_index");
    if (text.empty()) return 0;
    const auto index = shortcut::ParseInteger(text);
    if (!index) throw RunFailure(WithValue(messages::kNotAnInteger, platform::WideFromAnsi(text)));
    return *index;
}

void SetIcon(platform::ShellLink& link) {
    IconIndex = IconIndexFromSettings();
    const WideText location = shortcut::IconLocation(
        IconFile, Settings.Lookup("shortcut_icon_path"), platform::ProgramPath(), ReadInstallDir);
    link.SetIconLocation(location, IconIndex);
}

}  // namespace

void ShortcutStage(const WideText& installDir) {
    const auto texts = shortcut::ComposeTexts(installDir, Setting);
    LinkFileName = texts.linkFileName;
    IconFile = texts.iconFile;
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
    if (!IconFile.empty()) SetIcon(link);

    const auto desktop = platform::DesktopDirectory();
    if (!desktop) throw RunFailure(messages::kNoDesktop);
    const WideText linkPath = *desktop + LinkFileName;
    // The shell may refuse a target without saying so (one longer than it takes): the saved
    // shortcut would start nothing.
    if (link.TargetPath().empty() || !link.Save(linkPath)) {
        throw RunFailure(WithValue(messages::kCannotSave, linkPath));
    }
}
