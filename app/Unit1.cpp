#include "app/Unit1.h"

#include <new>

#include "app/run_failure.h"
#include "app/stages.h"
#include "messages/error_box.h"
#include "messages/messages.h"

namespace {

// The design-time layout, in pixels at 96 dots per inch; the captions are replaced at once.
constexpr platform::FormDesign kDesign = {
    "TForm1",
    "Form1",
    271,
    91,
    {"MS Sans Serif", -11},
    {64, 16, 0, 0, "Label1"},
    {96, 56, 75, 25, "Button1"},
};

}  // namespace

TForm1::TForm1(platform::Application& application) : platform::Form(kDesign, application) {}

void TForm1::OnCreate() {
    // The outer handler also takes a lack of memory met while a failure is being shown.
    try {
        try {
            FormCreate();
        } catch (const RunFailure& failure) {
            application_.ShowErrorBox(messages::TextShown(failure.message()));
        }
    } catch (const std::bad_alloc&) {
        application_.ShowOutOfMemory();
    }
}

void TForm1::FormCreate() {
    SetCaption("Vantrel");
    Label1.SetCaption("Program created by Drennic [QS]");
    Button1.SetCaption("OK");
    application_.SetTitle(Caption());

    auto found = SettingsStage();
    Settings.Load(std::move(found.bytes));
    if (found.defaultFileWritten) {
        application_.RequestEnd();
        return;
    }

    const WideText installDir = InstallDirStage(Settings).dir;

    auto shortcut = ShortcutStage(Settings, installDir);
    LinkFileName = std::move(shortcut.linkFileName);
    IconFile = std::move(shortcut.iconFile);
    IconIndex = shortcut.iconIndex;

    SelfRemovalStage(Settings, installDir, shortcut.targetPath);
    application_.RequestEnd();
}

void TForm1::Button1Click() { application_.RequestEnd(); }
