// The trial's report window: the report as read-only text, a button to copy it, one to close.
#include <cstring>

#include "platform/trial.h"
#include "platform/win32.h"

namespace platform {

namespace {

constexpr int kCopyId = 101;
constexpr int kMargin = 8, kButtonWidth = 96, kButtonHeight = 26;

void DeleteFont(HFONT font) { DeleteObject(font); }

struct ReportWindow {
    HWND window = nullptr, text = nullptr, copy = nullptr, close = nullptr;
    const WideText* report = nullptr;
};

// The report with Windows' line ends, as the edit control shows them.
WideText WithLineEnds(const WideText& text) {
    WideText shown;
    for (const wchar_t c : text) {
        if (c == L'\n') shown += L'\r';
        shown += c;
    }
    return shown;
}

void CopyToClipboard(HWND owner, const WideText& text) {
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* memory = GlobalLock(block)) {
            std::memcpy(memory, text.c_str(), bytes);
            GlobalUnlock(block);
            if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

void Layout(const ReportWindow& report) {
    RECT client;
    GetClientRect(report.window, &client);
    const int buttonsTop = client.bottom - kMargin - kButtonHeight;
    MoveWindow(report.text, kMargin, kMargin, client.right - 2 * kMargin, buttonsTop - 2 * kMargin,
               TRUE);
    MoveWindow(report.close, client.right - kMargin - kButtonWidth, buttonsTop, kButtonWidth,
               kButtonHeight, TRUE);
    MoveWindow(report.copy, client.right - 2 * (kMargin + kButtonWidth), buttonsTop, kButtonWidth,
               kButtonHeight, TRUE);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* report = reinterpret_cast<ReportWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_SIZE:
            if (report) Layout(*report);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kCopyId && report)
                CopyToClipboard(window, WithLineEnds(*report->report));
            if (LOWORD(wParam) == IDCANCEL) DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND Child(HWND parent, const wchar_t* type, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(0, type, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// Ctrl+C with nothing selected copies the whole report (the text control copies a selection).
bool CopiesAll(const MSG& message, const ReportWindow& report) {
    if (message.message != WM_KEYDOWN || message.wParam != 'C' || GetKeyState(VK_CONTROL) >= 0) {
        return false;
    }
    DWORD start = 0, end = 0;
    SendMessageW(report.text, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    if (start != end) return false;
    CopyToClipboard(report.window, WithLineEnds(*report.report));
    return true;
}

}  // namespace

void ShowReport(const WideText& title, const WideText& text) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"VntTryReport";
    RegisterClassW(&windowClass);

    ReportWindow report;
    report.report = &text;
    report.window = CreateWindowExW(0, windowClass.lpszClassName, title.c_str(),
                                    WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 960, 640,
                                    nullptr, nullptr, instance, nullptr);
    if (!report.window) return;
    report.text = Child(report.window, L"EDIT", WithLineEnds(text).c_str(),
                        WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                            ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                        100);
    report.copy = Child(report.window, L"BUTTON", L"&Copy", BS_PUSHBUTTON, kCopyId);
    report.close = Child(report.window, L"BUTTON", L"Close", BS_DEFPUSHBUTTON, IDCANCEL);
    const Unique<HFONT, DeleteFont> font(CreateFontW(
        -13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas"));
    SendMessageW(report.text, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    const HFONT buttons = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(report.copy, WM_SETFONT, reinterpret_cast<WPARAM>(buttons), FALSE);
    SendMessageW(report.close, WM_SETFONT, reinterpret_cast<WPARAM>(buttons), FALSE);
    SetWindowLongPtrW(report.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&report));
    Layout(report);
    ShowWindow(report.window, SW_SHOWNORMAL);
    SetFocus(report.close);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (CopiesAll(message, report) || IsDialogMessageW(report.window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace platform
