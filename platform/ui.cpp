#include "platform/ui.h"

#include "platform/win32.h"

namespace platform {

namespace {

constexpr char kApplicationClass[] = "TApplication";
// IDOK, so that Enter presses the button as well.
constexpr int kButtonId = IDOK;
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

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

}  // namespace

Application::Application(const WideText& runMark) : runMark_(runMark) {
    RegisterWindowClass(kApplicationClass, DefWindowProcA, nullptr);
    applicationWindow = CreateWindowExA(0, kApplicationClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                        nullptr, GetModuleHandleA(nullptr), nullptr);
    SetPropW(applicationWindow, runMark_.c_str(), applicationWindow);
}

Application::~Application() {
    // A property named by a string holds a global atom until it is removed.
    RemovePropW(applicationWindow, runMark_.c_str());
    DestroyWindow(applicationWindow);
    applicationWindow = nullptr;
}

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

// Windows come in their order on the screen, the frontmost first.
BOOL CALLBACK FindShownWindow(HWND window, LPARAM search) {
    auto& run = *reinterpret_cast<RunSearch*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != run.process || !IsWindowVisible(window)) return TRUE;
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
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* form =
                static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            form->window_ = window;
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
                return reinterpret_cast<LRESULT>(form->font_);
            case WM_DESTROY:
                PostQuitMessage(0);
                return 0;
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
        HWND window = AsWindow(form.window_);
        HFONT font = CreateFontA(design.font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, design.font.face);
        form.font_ = font;
        form.label_.window_ = CreateChild(window, "STATIC", SS_LEFT, design.label, -1, font);
        form.label_.autoSize_ = design.label.width == 0;
        form.button_.window_ = CreateChild(window, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON,
                                           design.button, kButtonId, font);
    }
};

Form::~Form() {
    if (window_) {
        SetWindowLongPtrA(AsWindow(window_), GWLP_USERDATA, 0);
        DestroyWindow(AsWindow(window_));
    }
    if (font_) DeleteObject(static_cast<HGDIOBJ>(font_));
}

void Form::Create() {
    RegisterWindowClass(design_.className, Native::Procedure,
                        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    RECT frame = {0, 0, design_.clientWidth, design_.clientHeight};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    CreateWindowExA(kFormExStyle, design_.className, design_.caption, kFormStyle, left, top, width,
                    height, nullptr, nullptr, GetModuleHandleA(nullptr), this);
}

void Form::RunMessageLoop() {
    HWND window = AsWindow(window_);
    // A run that ended by itself has nothing to show: showing and painting the window only to
    // close it at once would cost a visible flash and a fifth of the run's time.
    if (!endRequested) ShowWindow(window, StartupShowState());
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageA(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Form::SetCaption(const std::string& caption) {
    SetWindowTextA(AsWindow(window_), caption.c_str());
}

std::string Form::Caption() const { return WindowText(AsWindow(window_)); }

}  // namespace platform
