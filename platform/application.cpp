#include "platform/application.h"

#include <utility>

#include "platform/application_window.h"

namespace platform {

namespace {

constexpr char kApplicationClass[] = "TApplication";

struct PopupSearch {
    HWND owner;
    HWND found = nullptr;
};

BOOL CALLBACK FindWaitingPopup(HWND candidate, LPARAM search) {
    auto& popup = *reinterpret_cast<PopupSearch*>(search);
    if (GetWindow(candidate, GW_OWNER) != popup.owner || !IsWindowEnabled(candidate)) return TRUE;
    popup.found = candidate;
    return FALSE;
}

// The box or the form that waits, owned by the application's window `window` (never both: the
// form comes after the last box); null when neither does. Not GetLastActivePopup: once this
// window is activated, it is its own last active popup by the time it hears of it (Wine);
// not GW_ENABLEDPOPUP, which Wine 8 does not give.
HWND WaitingPopup(HWND window) {
    PopupSearch search{window};
    EnumThreadWindows(GetCurrentThreadId(), FindWaitingPopup, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Hands the activation on to the box or the form; false when neither waits.
bool HandActivationOn(HWND window) {
    const HWND popup = WaitingPopup(window);
    if (!popup) return false;
    if (IsIconic(popup)) ShowWindow(popup, SW_RESTORE);
    SetActiveWindow(popup);
    return true;
}

// A click on the taskbar button activates the application's window, which has no size: the
// activation goes on, once the window is restored. Minimised, it hides the windows it owns
// (Windows does so itself, Wine does not), and shows them again when restored.
LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window) && HandActivationOn(window)) {
                return 0;
            }
            break;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) ShowOwnedPopups(window, FALSE);
            if (wParam == SIZE_RESTORED) {
                ShowOwnedPopups(window, TRUE);
                if (GetActiveWindow() == window) HandActivationOn(window);
            }
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

struct Application::State {
    WideText runMark;
    WideText outOfMemory;
    ByteText title;
    UniqueWindow window;
    bool windowTried = false;  // a window the system refused is not asked for again
    bool endRequested = false;

    ~State() {
        // A property named by a string holds a global atom until it is removed.
        if (window) RemovePropW(window.get(), runMark.c_str());
    }

    // Unowned, not a tool window, of no size: the frame of a taskbar button, as a component
    // library's application window is.
    void MakeWindow() {
        windowTried = true;
        if (!RegisterWindowClass(kApplicationClass, ApplicationProcedure, nullptr)) return;
        window.reset(CreateWindowExA(0, kApplicationClass, title.c_str(),
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0,
                                     0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
        if (window) SetPropW(window.get(), runMark.c_str(), window.get());
    }
};

Application::Application(const WideText& runMark, WideText outOfMemory)
    : state_(std::make_unique<State>()) {
    state_->runMark = runMark;
    state_->outOfMemory = std::move(outOfMemory);
}

Application::~Application() = default;

HWND ApplicationWindow(Application& application) {
    Application::State& state = *application.state_;
    if (!state.windowTried) state.MakeWindow();
    return state.window.get();
}

void SetApplicationIcon(HWND window) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const auto& [which, metric] :
         {std::pair{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}}) {
        const int size = GetSystemMetrics(metric);
        const HANDLE icon = LoadImageA(instance, "MAINICON", IMAGE_ICON, size, size, LR_SHARED);
        SendMessageA(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    }
}

bool RegisterWindowClass(const char* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// By SetWindowPos, so that the first ShowWindow of the process, which takes the start-up show
// state, is still the form's.
void ShowTaskbarButton(Application& application) {
    const HWND window = ApplicationWindow(application);
    if (!window || IsWindowVisible(window)) return;
    SetApplicationIcon(window);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MinimiseApplication(Application& application) {
    if (const HWND window = ApplicationWindow(application)) ShowWindow(window, SW_MINIMIZE);
}

namespace {

struct RunSearch {
    const WideText& mark;
    DWORD process = 0;           // the marked run's process, once found
    HWND application = nullptr;  // its application's window
    HWND shown = nullptr;
};

BOOL CALLBACK FindMarkedRun(HWND window, LPARAM search) {
    auto& run = *reinterpret_cast<RunSearch*>(search);
    if (!GetPropW(window, run.mark.c_str())) return TRUE;
    GetWindowThreadProcessId(window, &run.process);
    run.application = window;
    return FALSE;
}

// Windows come in their order on the screen, the frontmost first. The application's window,
// marked and of no size, only carries the taskbar button.
BOOL CALLBACK FindShownWindow(HWND window, LPARAM search) {
    auto& run = *reinterpret_cast<RunSearch*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != run.process || !IsWindowVisible(window) || GetPropW(window, run.mark.c_str())) {
        return TRUE;
    }
    run.shown = window;
    return FALSE;
}

}  // namespace

void BringRunToFront(const WideText& runMark) {
    RunSearch run{runMark};
    EnumWindows(FindMarkedRun, reinterpret_cast<LPARAM>(&run));
    if (!run.process) return;
    // A run started minimised shows its windows again with its application's window.
    if (IsIconic(run.application)) ShowWindow(run.application, SW_RESTORE);
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&run));
    if (!run.shown) return;
    if (IsIconic(run.shown)) ShowWindow(run.shown, SW_RESTORE);
    SetForegroundWindow(run.shown);
}

void Application::SetTitle(const ByteText& title) {
    state_->title = title;
    if (state_->window) SetWindowTextA(state_->window.get(), title.c_str());
}

void Application::ShowErrorBox(const WideText& text) {
    // The box may be the first window of the run: the application's window is made for it.
    const HWND owner = ApplicationWindow(*this);
    wchar_t title[256] = {};
    if (owner) {
        GetWindowTextW(owner, title, 256);
    } else {
        // ASCII: a code unit per byte.
        for (std::size_t i = 0; i < state_->title.size() && i < 255; ++i) {
            title[i] = state_->title[i];
        }
    }
    ShowTaskbarButton(*this);
    // MB_SETFOREGROUND: the keyboard goes to the box, where the system lets the run have it.
    MessageBoxW(owner, text.c_str(), title, MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
}

void Application::ShowOutOfMemory() { ShowErrorBox(state_->outOfMemory); }

void Application::RequestEnd() {
    state_->endRequested = true;
    // The message loop runs only once a window is shown.
    if (state_->window) PostQuitMessage(0);
}

bool Application::EndRequested() const { return state_->endRequested; }

}  // namespace platform
