// Unit1: the main window TForm1 with its run sequence, and the state the run keeps until the
// process ends.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/system.h"
#include "settings/settings.h"

// Unit-level state, set during the run. Every text is UTF-16: the settings' values as the file
// holds them, and the shortcut's texts composed from them.
inline settings::Settings Settings{platform::NamesEqual, platform::WideFromAnsi,
                                   platform::IsAnsiLeadByte};
inline std::uint32_t RegRootKey = 0;
inline WideText RegKeyPath;
inline WideText RegValueName;
inline WideText LinkFileName;
inline WideText IconFile;
inline std::int32_t IconIndex = 0;

class TForm1 : public platform::Form {
  public:
    explicit TForm1(platform::Application& application);

    platform::Control& Label1 = label_;
    platform::Control& Button1 = button_;

    // The whole run, inside the creation of the form, before it has a window: a run that
    // shows nothing makes none.
    void FormCreate();
    void Button1Click();

  private:
    // The form-creation frame: shows a failure of the run in the error box.
    void OnCreate() override;
    void OnButtonClick() override { Button1Click(); }
};
