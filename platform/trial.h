// What the admin's trial program needs of Windows beyond the player's: its command line, the
// console it was started from or the file its output goes to, and another ANSI code page.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace platform {

// The program's arguments, as the system splits its command line (CommandLineToArgvW); the
// program's own path not among them.
std::vector<WideText> Arguments();

// Where the report goes when it is not shown in a window: a console the program was started
// from, or the file or pipe its output is redirected to.
enum class Output { Window, Console, Redirected };

// Started from a console or with its output redirected, the report goes there; double-clicked
// (a console of its own, which only this process uses), that console is let go and the report
// goes to a window.
Output ChooseOutput();

// Writes the text to the standard output: as UTF-16 to a console, as UTF-8 elsewhere.
void WriteOutput(Output output, WideView text);

// The ANSI code page of this Windows (GetACP).
unsigned AnsiCodePage();

// Text of code page 1251 or 1252, into `out` as WideFromAnsi does: how a Windows of that code
// page reads the same bytes.
std::size_t WideFrom1251(std::string_view ansi, wchar_t* out);
std::size_t WideFrom1252(std::string_view ansi, wchar_t* out);

// A folder of this program's own in the user's temporary folder, removed with the files in it
// when the object ends.
class TrialFolder {
  public:
    TrialFolder();
    ~TrialFolder();
    TrialFolder(const TrialFolder&) = delete;
    TrialFolder& operator=(const TrialFolder&) = delete;
    // Empty when no folder could be made.
    const WideText& Path() const { return path_; }

  private:
    WideText path_;
};

// The fields of a saved shortcut as the shell reads it back; nothing when it can't be loaded.
struct SavedFields {
    WideText target;  // as a double click starts it, environment variables expanded
    WideText workingDirectory;
    WideText arguments;
    WideText description;
    WideText iconLocation;
    int iconIndex = 0;
};
std::optional<SavedFields> ReadShortcut(const WideText& path);

// Shows `text` in a resizable window with the title `title`, selectable in a fixed-width font,
// with a button that copies it and one that closes the window (Esc closes too, Ctrl+C copies
// the selection or, with none, the whole text); returns once the window is closed.
void ShowReport(const WideText& title, const WideText& text);

}  // namespace platform
