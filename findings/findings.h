// What a community's admin must hear about a settings file before players get it: every line
// that gives players no shortcut, a dead one or not the one meant (refused), and what works but
// surely not as meant everywhere (advice). The settings are read as the program reads them:
// the same bytes-to-text, the first line of each name, the same name rules.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/text.h"
#include "settings/encoding.h"
#include "settings/settings.h"

namespace findings {

// How the file is read: the program's own conversions, and another ANSI code page to show how
// a Windows of that code page reads an ANSI line.
struct Reading {
    settings::NamesEqual namesEqual;
    settings::AnsiToWide ansiToWide;
    unsigned codePage;  // the ANSI code page ansiToWide converts from
    settings::AnsiToWide otherAnsiToWide;
    unsigned otherCodePage;
    WideView programName = L"Vnt.exe";  // the program's file, beside which the file lies
};

// The file's text as the program reads it.
struct SettingsFile {
    settings::TextEncoding encoding;
    bool byteOrderMark;
    WideText text;       // up to its first NUL
    ByteText ansiBytes;  // an ANSI file's bytes up to its first NUL
};
SettingsFile ReadSettingsFile(std::string_view bytes, const Reading& reading);

// One line of the file (numbered from 1), and for an ANSI file its bytes.
struct Line {
    std::size_t number;
    WideText text;
    ByteText bytes;
};

// Where the program finds a setting: the first line whose name (the text before its first "=")
// equals it; none when the file has no such line.
std::optional<Line> LineOf(const SettingsFile& file, WideView name,
                           settings::NamesEqual namesEqual);

enum class Grade { Refused, Advice };

struct Finding {
    Grade grade;
    std::size_t line;  // 0: the file has no line for it
    WideText lineText;
    WideText setting;  // the setting it is about; empty for the whole file
    WideText text;     // what players get, and what to write instead
};

// Every finding, refused first, then in the order of their lines.
std::vector<Finding> FindingsOf(const SettingsFile& file, const Reading& reading);

// What an error box players would see means, with its line and the fix: `boxText` as the box
// shows it. Empty where FindingsOf already holds the same (a shortcut name or an icon index the
// program refuses).
std::optional<Finding> BoxFinding(WideView boxText, const SettingsFile& file,
                                  const Reading& reading);

// Where the game is installed on this machine and the shortcut's `target` is not a file in its
// folder (a misspelled shortcut_exe, another edition's file name): players get a dead shortcut.
Finding TargetNotInstalled(const SettingsFile& file, const Reading& reading, WideView installDir,
                           WideView target);

// "line 4 (shortcut_exe=X): the text", or "no line shortcut_exe=: ..." for a missing line.
WideText Describe(const Finding& finding);

// A text as one line of a report: control characters as \xNN.
WideText Shown(WideView text);

// The name of the encoding the file is read in, as the report says it.
WideText EncodingName(const SettingsFile& file, unsigned codePage);

}  // namespace findings
