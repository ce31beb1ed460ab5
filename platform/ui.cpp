#include "platform/ui.h"

#include "platform/win32.h"

namespace platform {

namespace {

constexpr char kApplicationClass[] = "TApplication";
// IDOK, so that Enter presses the button as well.
constexpr int kButtonId = IDOK;
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

// The window of the live Application, owned by it.
HWND applicationWindow = nullptr;
bool endRequested = false;

HWND AsWindow(void* window) { return static_cast<HWND>(window); }

std::string WindowText(HWND window) {
    char buffer[256] = {};
    const int length = GetWindowTextA(window, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? length : 0);
}

// Sizes a label to its text in its font, as a self-sizing label does.
void SizeToText(HWND control) {
    const std::string text = WindowText(control);
    const WindowDC dc(control);
    const HGDIOBJ previous =
        SelectObject(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    RECT extent = {};
    DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    SelectObject(dc.get(), previous);
    SetWindowPos(control, nullptr, 0, 0, extent.right, extent.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateChild(HWND parent, const char* windowClass, DWORD style, const ControlDesign& design,
                 int id, HFONT font) {
    HWND child = CreateWindowExA(0, windowClass, design.caption, WS_CHILD | WS_VISIBLE | style,
                                 design.left, design.top, design.width, design.height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

// Gives a window that is about to be shown the application icon, in both sizes. Loading it
// costs a share of a run that ends by itself, which never shows a window.
void SetApplicationIcon(HWND window) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const auto& [which, metric] :
         {std::pair{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}}) {
        const int size = GetSystemMetrics(metric);
        const HANDLE icon = LoadImageA(instance, "MAINICON", IMAGE_ICON, size, size, LR_SHARED);
        SendMessageA(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    }
}

// The show state asked for by whoever started the process: minimised or maximised, else normal.
int StartupShowState() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        if (startup.wShowWindow == SW_SHOWMINNOACTIVE) return SW_SHOWMINNOACTIVE;
        if (startup.wShowWindow == SW_SHOWMAXIMIZED) return SW_SHOWMAXIMIZED;
    }
    return SW_SHOWNORMAL;
}

void RegisterWindowClass(const char* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

// A click on the taskbar button activates the application's window, which has no size: the
// activation goes on to the window the user last had in front, the box or the form.
LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
        const HWND popup = GetLastActivePopup(window);
        if (popup != window && IsWindowVisible(popup) && IsWindowEnabled(popup)) {
            if (IsIconic(popup)) ShowWindow(popup, SW_RESTORE);
            SetActiveWindow(popup);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Shows the application's window, and with it the run's taskbar button, without activating it:
// by SetWindowPos, so that the first ShowWindow of the process, which takes the start-up show
// state, is still the form's.
void ShowTaskbarButton() {
    if (IsWindowVisible(applicationWindow)) return;
    SetApplicationIcon(applicationWindow);
    SetWindowPos(applicationWindow, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

struct Application::Window {
    WideText runMark;
    UniqueWindow window;
    // A property named by a string holds a global atom until it is removed.
    ~Window() { RemovePropW(window.get(), runMark.c_str()); }
};

Application::Application(const WideText& runMark) : window_(std::make_unique<Window>()) {
    window_->runMark = runMark;
    RegisterWindowClass(kApplicationClass, ApplicationProcedure, nullptr);
    // Unowned, not a tool window, of no size: the frame of a taskbar button, as a component
    // library's application window is.
    window_->window.reset(CreateWindowExA(
        0, kApplicationClass, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    applicationWindow = window_->window.get();
    SetPropW(applicationWindow, runMark.c_str(), applicationWindow);
}

Application::~Application() { applicationWindow = nullptr; }

namespace {

struct RunSearch {
    const WideText& mark;
    DWORD process = 0;  // the marked run's process, once found
    HWND shown = nullptr;
};

BOOL CALLBACK FindMarkedRun(HWND window, LPARAM search) {
    auto& run = *reinterpret_cast<RunSearch*>(search);
    if (!GetPropW(window, run.mark.c_str())) return TRUE;
    GetWindowThreadProcessId(window, &run.process);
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
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&run));
    if (!run.shown) return;
    if (IsIconic(run.shown)) ShowWindow(run.shown, SW_RESTORE);
    SetForegroundWindow(run.shown);
}

void SetApplicationTitle(const std::string& title) {
    SetWindowTextA(applicationWindow, title.c_str());
}

void ShowErrorBox(const WideText& text) {
    wchar_t title[256] = {};
    GetWindowTextW(applicationWindow, title, 256);
    ShowTaskbarButton();
    MessageBoxW(applicationWindow, text.c_str(), title, MB_OK | MB_ICONSTOP);
}

void RequestEnd() {
    endRequested = true;
    PostQuitMessage(0);
}

void Control::SetCaption(const std::string& caption) {
    SetWindowTextA(AsWindow(window_), caption.c_str());
    // Measuring text loads the font, a real cost under Wine: a hidden window waits until it
    // is shown (WM_SHOWWINDOW), and a run that ends by itself never pays for it.
    if (autoSize_ && IsWindowVisible(AsWindow(window_))) SizeToText(AsWindow(window_));
}

struct Form::Native {
    UniqueFont font;
    UniqueWindow window;  // destroyed before the font its controls use

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* form =
                static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            form->native_->window.reset(window);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        }
        auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (!form) return DefWindowProcA(window, message, wParam, lParam);
        switch (message) {
            case WM_CREATE:
                CreateControls(*form);
                Guarded([form] { form->OnCreate(); });
                return 0;
            case WM_COMMAND:
                if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
                    Guarded([form] { form->OnButtonClick(); });
                    return 0;
                }
                break;
            case WM_SHOWWINDOW:
                if (wParam) {
                    Guarded([form, window] {
                        SetApplicationIcon(window);
                        if (form->label_.autoSize_) SizeToText(AsWindow(form->label_.window_));
                    });
                }
                break;
            case WM_SETFOCUS:
                SetFocus(AsWindow(form->button_.window_));
                return 0;
            case WM_GETFONT:
                return reinterpret_cast<LRESULT>(form->native_->font.get());
            case WM_DESTROY:
                PostQuitMessage(0);
                return 0;
            case WM_NCDESTROY:
                // The system has destroyed the window: nothing is called on it any more.
                SetWindowLongPtrA(window, GWLP_USERDATA, 0);
                form->native_->window.release();
                break;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // No exception may unwind through the system's window code.
    template <typename Handler>
    static void Guarded(Handler handler) {
        try {
            handler();
        } catch (...) {
        }
    }

    static void CreateControls(Form& form) {
        const FormDesign& design = form.design_;
        HWND window = form.native_->window.get();
        HFONT font = CreateFontA(design.font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, design.font.face);
        form.native_->font.reset(font);
        form.label_.window_ = CreateChild(window, "STATIC", SS_LEFT, design.label, -1, font);
        form.label_.autoSize_ = design.label.width == 0;
        form.button_.window_ = CreateChild(window, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON,
                                           design.button, kButtonId, font);
    }
};

namespace {

// The errors of a creation that found no memory or no window handle left.
bool IsOutOfMemory(DWORD error) {
    return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ||
           error == ERROR_NO_MORE_USER_HANDLES || error == ERROR_NO_SYSTEM_RESOURCES;
}

}  // namespace

Form::Form(const FormDesign& design) : design_(design), native_(std::make_unique<Native>()) {}

Form::~Form() {
    // The window goes before the object its messages would reach.
    if (native_->window) SetWindowLongPtrA(native_->window.get(), GWLP_USERDATA, 0);
}

Creation Form::Create() {
    RegisterWindowClass(design_.className, Native::Procedure,
                        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    RECT frame = {0, 0, design_.clientWidth, design_.clientHeight};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetLastError(ERROR_SUCCESS);
    if (CreateWindowExA(kFormExStyle, design_.className, design_.caption, kFormStyle, left, top,
                        width, height, applicationWindow, nullptr, GetModuleHandleA(nullptr),
                        this)) {
        return Creation::Created;
    }
    return IsOutOfMemory(GetLastError()) ? Creation::OutOfMemory : Creation::Failed;
}

void Form::RunMessageLoop() {
    HWND window = native_->window.get();
    // A run that ended by itself has nothing to show: showing and painting the window only to
    // close it at once would cost a visible flash and a fifth of the run's time.
    if (!endRequested) {
        ShowTaskbarButton();
        ShowWindow(window, StartupShowState());
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageA(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Form::SetCaption(const std::string& caption) {
    SetWindowTextA(native_->window.get(), caption.c_str());
}

std::string Form::Caption() const { return WindowText(native_->window.get()); }

}  // namespace platform
