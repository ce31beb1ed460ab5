// The application: its title, its one taskbar button, the error box and the end of the run.
#pragma once

#include <memory>
#include <string>

#include "base/text.h"

// A window's handle, as <windows.h> declares it (HWND), which only the platform's code includes.
struct HWND__;

namespace platform {

// The application for as long as the object lives. Its window owns the form and the message
// boxes and carries the run's one taskbar button; it is made only when one of them is about to
// be shown (a run that shows nothing makes no window at all), and has no size: only its button
// is seen. It carries `runMark`, by which a second start of the same program file finds this
// run's windows.
class Application {
  public:
    // `outOfMemory`: the text that says the run had no memory left, made beforehand so that
    // showing it needs none.
    Application(const WideText& runMark, WideText outOfMemory);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The text of the taskbar button and the caption of every message box.
    void SetTitle(const ByteText& title);
    // A modal box with the stop icon and an OK button, owned by the application's window,
    // which shows its taskbar button from then on.
    void ShowErrorBox(const WideText& text);
    // The error box that says the run had no memory left.
    void ShowOutOfMemory();
    // Asks the run to end: at once when no window is shown, else when the message loop meets
    // it.
    void RequestEnd();
    bool EndRequested() const;

  private:
    // The application's window is made and handed out only to the platform's own windows
    // (platform/application_window.h).
    friend HWND__* ApplicationWindow(Application& application);
    struct State;
    std::unique_ptr<State> state_;
};

// Brings the visible window of the run marked `runMark` (its form, or its error box) to the
// front, restoring the run when it is minimised; does nothing when that run shows none.
void BringRunToFront(const WideText& runMark);

}  // namespace platform
