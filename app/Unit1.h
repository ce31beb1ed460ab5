// Unit1: the main window TForm1 with its run sequence, and the state the run keeps until the
// process ends.
#pragma once

#include <cstdint>
#include <string>

#include "base/text.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "settings/settings.h"

// Unit-level state, set during the run. The registry's names are settings text; the shortcut's
// texts are composed in UTF-16.
inline settings::Settings Settings{platform::NamesEqual};
inline std::uint32_t RegRootKey = 0;
inline std::string RegKeyPath;
inline std::string RegValueName;
inline WideText LinkFileName;
inline WideText IconFile;
inline std::int32_t IconIndex = 0;

class TForm1 : public platform::Form {
  public:
    TForm1();

    platform::Control& Label1 = label_;
    platform::Control& Button1 = button_;

    // The whole run, inside the creation of the window.
    void FormCreate();
    void Button1Click();

  private:
    // The window-creation frame: shows a failure of the run in the error box.
    void OnCreate() override;
    void OnButtonClick() override { Button1Click(); }
};
