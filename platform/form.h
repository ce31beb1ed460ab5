// The one dialog-style form, with a label and a push button, and the message loop.
#pragma once

#include <memory>
#include <string>

#include "base/text.h"

namespace platform {

struct FontDesign {
    const char* face;
    int height;
};

struct ControlDesign {
    int left, top, width, height;  // a width of 0: the control sizes itself to its text
    const char* caption;
};

struct FormDesign {
    const char* className;
    const char* caption;
    int clientWidth, clientHeight;
    FontDesign font;
    ControlDesign label;
    ControlDesign button;
};

class Application;
class Form;

// A control of the form: its caption, shown by its window once the form has one.
class Control {
  public:
    void SetCaption(const ByteText& caption);

  private:
    friend class Form;
    explicit Control(Form& form, const ControlDesign& design)
        : form_(form), caption_(design.caption) {}
    Form& form_;
    ByteText caption_;
};

// Creation: what Form::Create gave. Ended: the run ended by itself and no window was made;
// OutOfMemory: the system had no memory or window handles left for the window.
enum class Creation { Ended, Created, OutOfMemory, Failed };

// A fixed-size dialog-style window, centred on the desktop, in the colour of button faces,
// owned by the application's window (so that it has no taskbar button of its own).
class Form {
  public:
    Form(const FormDesign& design, Application& application);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Runs OnCreate; then, unless the end was requested there, makes the window and its
    // controls, all of which it needs (a form without its button fails). An exception that
    // leaves OnCreate or OnButtonClick shows the box that says the run had no memory left:
    // the runtime throws nothing else (platform/lean_runtime.cpp).
    Creation Create();
    // Shows the window by the process's start-up show state (a minimised start minimises the
    // application's window, which hides the form), in front with the keyboard unless minimised,
    // then dispatches messages until the end request.
    void RunMessageLoop();

    void SetCaption(const ByteText& caption);
    ByteText Caption() const;

  protected:
    virtual void OnCreate() = 0;
    virtual void OnButtonClick() = 0;

    Application& application_;
    Control label_;
    Control button_;

  private:
    friend class Control;
    struct Native;
    friend struct Native;
    // Shows a control's caption in its window, if it has one.
    void ShowCaption(const Control& control);

    const FormDesign& design_;
    ByteText caption_;
    std::unique_ptr<Native> native_;  // the window, its controls and their font
};

}  // namespace platform
