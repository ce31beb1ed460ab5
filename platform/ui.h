// The user interface: the application's window and title, the one dialog-style form with a
// label and a push button, the error box and the message loop.
#pragma once

#include <memory>
#include <string>

#include "base/text.h"

namespace platform {

// The application's window, for as long as the object lives: it owns the form and the message
// boxes, and carries the run's one taskbar button. It stays hidden until a failure is about to
// be shown, and then has no size: only its button is seen. It carries `runMark`, by which a
// second start of the same program file finds this run's windows.
class Application {
  public:
    explicit Application(const WideText& runMark);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

  private:
    struct Window;
    std::unique_ptr<Window> window_;
};

// Brings the visible window of the run marked `runMark` (its form, or its error box) to the
// front; does nothing when that run shows none.
void BringRunToFront(const WideText& runMark);

// The text of the taskbar button and the caption of every message box.
void SetApplicationTitle(const std::string& title);
// A modal box with the stop icon and an OK button, owned by the application's window, which
// shows its taskbar button from then on.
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

enum class Creation { Created, OutOfMemory, Failed };

// A fixed-size dialog-style window, centred on the desktop, in the colour of button faces,
// owned by the application's window (so that it has no taskbar button of its own).
class Form {
  public:
    explicit Form(const FormDesign& design);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Creates the window and its controls; OnCreate runs inside the creation. OutOfMemory: the
    // system had no memory or window handles left for it.
    Creation Create();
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
    std::unique_ptr<Native> native_;  // the window and its font
};

}  // namespace platform
