// Inside the platform layer only: the application's window, for the windows it owns.
#pragma once

#include "platform/application.h"
#include "platform/win32.h"

namespace platform {

// The application's window, made at the first call; null when the system makes none
// (GetLastError tells why).
HWND ApplicationWindow(Application& application);

// Shows the application's window, and with it the run's taskbar button, without activating it.
void ShowTaskbarButton(Application& application);

// Minimises the application's window, and with it the windows it owns, to its taskbar button.
void MinimiseApplication(Application& application);

// Gives a window that is about to be shown the application icon, in both sizes.
void SetApplicationIcon(HWND window);

// Registers a window class of this program; false when the system refuses it.
bool RegisterWindowClass(const char* name, WNDPROC procedure, HBRUSH background);

}  // namespace platform
