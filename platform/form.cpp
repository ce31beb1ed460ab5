#include "platform/form.h"

#include "platform/application.h"
#include "platform/application_window.h"

namespace platform {

namespace {

// IDOK, so that Enter presses the button as well.
constexpr int kButtonId = IDOK;
constexpr int kLabelId = -1;
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

// Sizes a label to its text in its font, as a self-sizing label does. It runs inside the
// window's messages, where no exception may go: the text is measured where it is read, with no
// allocation that could fail.
void SizeToText(HWND control) {
    char text[256] = {};
    const int length = GetWindowTextA(control, text, sizeof text);
    const WindowDC dc(control);
    const HGDIOBJ previous = gdi::SelectObject(
        dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    RECT extent = {};
    DrawTextA(dc.get(), text, length > 0 ? length : 0, &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    gdi::SelectObject(dc.get(), previous);
    SetWindowPos(control, nullptr, 0, 0, extent.right, extent.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A child window of the form in its font; null when the system makes none.
HWND CreateChild(HWND parent, const char* windowClass, DWORD style, const ControlDesign& design,
                 const ByteText& caption, int id, HFONT font) {
    HWND child = CreateWindowExA(0, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style,
                                 design.left, design.top, design.width, design.height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
    if (child) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

enum class StartState { Normal, Minimised, Maximised };

// The show state asked for by whoever started the process (a shortcut's "Run" field, say):
// minimised or maximised, else normal (also for SW_HIDE: the form waits for the user).
StartState StartupState() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return StartState::Normal;
    switch (startup.wShowWindow) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            return StartState::Minimised;
        case SW_SHOWMAXIMIZED:
            return StartState::Maximised;
        default:
            return StartState::Normal;
    }
}

// The errors of a creation that found no memory or no window handle left.
bool IsOutOfMemory(DWORD error) {
    return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ||
           error == ERROR_NO_MORE_USER_HANDLES || error == ERROR_NO_SYSTEM_RESOURCES;
}

Creation FailedBy(DWORD error) {
    return IsOutOfMemory(error) ? Creation::OutOfMemory : Creation::Failed;
}

}  // namespace

struct Form::Native {
    UniqueFont font;
    UniqueWindow window;  // destroyed before the font its controls use
    // The controls' windows, which the form's window destroys with itself.
    HWND label = nullptr;
    HWND button = nullptr;
    // Once its creation has returned: Windows destroys a window whose WM_CREATE failed before
    // that, and the run goes on to say why.
    bool made = false;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* form =
                static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            form->native_->window.reset(window);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        }
        auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (!form) return DefWindowProcA(window, message, wParam, lParam);
        Native& native = *form->native_;
        switch (message) {
            case WM_CREATE:
                // A form that cannot have its controls is not made.
                return CreateControls(*form) ? 0 : -1;
            case WM_COMMAND:
                if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
                    Guarded(*form, [form] { form->OnButtonClick(); });
                    return 0;
                }
                break;
            case WM_SHOWWINDOW:
                if (wParam) {
                    // Measuring text loads the font, a real cost under Wine: done only once the
                    // form is shown.
                    SetApplicationIcon(window);
                    if (form->design_.label.width == 0) SizeToText(native.label);
                }
                break;
            case WM_SETFOCUS:
                SetFocus(native.button);
                return 0;
            case WM_GETFONT:
                return reinterpret_cast<LRESULT>(native.font.get());
            case WM_DESTROY:
                // A quit posted here would close the box that follows a failed creation.
                if (native.made) PostQuitMessage(0);
                return 0;
            case WM_NCDESTROY:
                // The system has destroyed the window: nothing is called on it any more.
                SetWindowLongPtrA(window, GWLP_USERDATA, 0);
                native.window.release();
                native.label = native.button = nullptr;
                break;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // No exception may unwind through the system's window code. One that gets here says the
    // run had no memory left, as the program's frame does: the runtime throws nothing else
    // (platform/lean_runtime.cpp).
    template <typename Handler>
    static void Guarded(Form& form, Handler handler) {
        try {
            handler();
        } catch (...) {
            form.application_.ShowOutOfMemory();
        }
    }

    static bool CreateControls(Form& form) {
        const FormDesign& design = form.design_;
        Native& native = *form.native_;
        HWND window = native.window.get();
        native.font.reset(gdi::MakeFont(design.font.height, design.font.face));
        const auto font = static_cast<HFONT>(native.font.get());
        if (!font) return false;
        native.label = CreateChild(window, "STATIC", SS_LEFT, design.label, form.label_.caption_,
                                   kLabelId, font);
        native.button = CreateChild(window, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON, design.button,
                                    form.button_.caption_, kButtonId, font);
        return native.label && native.button;
    }
};

void Control::SetCaption(const ByteText& caption) {
    caption_ = caption;
    form_.ShowCaption(*this);
}

Form::Form(const FormDesign& design, Application& application)
    : application_(application),
      label_(*this, design.label),
      button_(*this, design.button),
      design_(design),
      caption_(design.caption),
      native_(std::make_unique<Native>()) {}

Form::~Form() {
    // The window goes before the object its messages would reach.
    if (native_->window) SetWindowLongPtrA(native_->window.get(), GWLP_USERDATA, 0);
}

Creation Form::Create() {
    Native::Guarded(*this, [this] { OnCreate(); });
    if (application_.EndRequested()) return Creation::Ended;
    // The form is the run's first window, or follows the error box: owned by the application's
    // window, without which it would have a taskbar button of its own.
    const HWND owner = ApplicationWindow(application_);
    if (!owner ||
        !RegisterWindowClass(design_.className, Native::Procedure,
                             reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)))) {
        return FailedBy(GetLastError());
    }
    RECT frame = {0, 0, design_.clientWidth, design_.clientHeight};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetLastError(ERROR_SUCCESS);
    if (CreateWindowExA(kFormExStyle, design_.className, caption_.c_str(), kFormStyle, left, top,
                        width, height, owner, nullptr, GetModuleHandleA(nullptr), this)) {
        native_->made = true;
        return Creation::Created;
    }
    return FailedBy(GetLastError());
}

void Form::RunMessageLoop() {
    HWND window = native_->window.get();
    ShowTaskbarButton(application_);
    switch (StartupState()) {
        case StartState::Minimised:
            // An owned window minimised on its own would be a title bar at the bottom of the
            // desktop: the application's window goes down instead and hides the form with it;
            // its taskbar button brings both back.
            ShowWindow(window, SW_SHOWNOACTIVATE);
            MinimiseApplication(application_);
            break;
        case StartState::Maximised:
            ShowWindow(window, SW_SHOWMAXIMIZED);
            SetForegroundWindow(window);
            break;
        case StartState::Normal:
            ShowWindow(window, SW_SHOWNORMAL);
            // The keyboard too, where a window manager would leave it elsewhere.
            SetForegroundWindow(window);
            break;
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageA(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Form::SetCaption(const ByteText& caption) {
    caption_ = caption;
    if (native_->window) SetWindowTextA(native_->window.get(), caption.c_str());
}

ByteText Form::Caption() const { return caption_; }

void Form::ShowCaption(const Control& control) {
    const bool label = &control == &label_;
    const HWND child = label ? native_->label : native_->button;
    if (!child) return;
    SetWindowTextA(child, control.caption_.c_str());
    if (label && design_.label.width == 0 && IsWindowVisible(child)) SizeToText(child);
}

}  // namespace platform
