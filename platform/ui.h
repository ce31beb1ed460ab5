// The user interface: the application's hidden window and title, the one dialog-style form
// with a label and a push button, the error box and the message loop.
#pragma once

#include <string>

#include "base/text.h"

namespace platform {

// The application's hidden window, which owns the message boxes, for as long as the object
// lives. It carries `runMark`, by which a second start of the same program file finds this
// run's windows.
class Application {
  public:
    explicit Application(const WideText& runMark);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

  private:
    WideText runMark_;
};

// Brings the visible window of the run marked `runMark` (its form, or its error box) to the
// front; does nothing when that run shows none.
void BringRunToFront(const WideText& runMark);

// The text of the taskbar button and the caption of every message box.
void SetApplicationTitle(const std::string& title);
// A modal box with the stop icon and an OK button, owned by the application's window.
void ShowErrorBox(const WideText& text);
// Posts the quit request; the message loop ends when it meets it.
void RequestEnd();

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

class Control {
  public:
    void SetCaption(const std::string& caption);

  private:
    friend class Form;
    void* window_ = nullptr;
    bool autoSize_ = false;
};

// A fixed-size dialog-style window, centred on the desktop, in the colour of button faces.
class Form {
  public:
    explicit Form(const FormDesign& design) : design_(design) {}
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Creates the window and its controls; OnCreate runs inside the creation.
    void Create();
    // Shows the window by the process's start-up show state, unless the end was already
    // requested, then dispatches messages until the end request.
    void RunMessageLoop();

    void SetCaption(const std::string& caption);
    std::string Caption() const;

  protected:
    virtual void OnCreate() = 0;
    virtual void OnButtonClick() = 0;

    Control label_;
    Control button_;

  private:
    struct Native;
    friend struct Native;
    const FormDesign& design_;
    void* window_ = nullptr;
    void* font_ = nullptr;
};

}  // namespace platform
