#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/default_file.h"

namespace {

using Lines = std::vector<std::string>;

// ASCII letters only: the program compares by the user's locale, which the Wine tests cover.
bool AsciiNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

TEST(SplitLines, LineEnds) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // a NUL ends the text
        {std::string("\0a", 2), {}},
        {" x = y \t", {" x = y \t"}},
    };
    for (const auto& c : cases) {
        const auto views = settings::SplitLines(c.bytes);
        EXPECT_EQ(Lines(views.begin(), views.end()), c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST(Settings, SurvivesAMove) {
    settings::Settings s(AsciiNamesEqual);
    s.Assign("a=1\r\nb=2");  // short enough to live inside the string object itself
    settings::Settings moved(AsciiNamesEqual);
    moved = std::move(s);
    EXPECT_EQ(moved.Lookup("b"), "2");
}

TEST(JoinLines, EveryLineEndsInCrLf) {
    EXPECT_EQ(settings::JoinLines({}), "");
    EXPECT_EQ(settings::JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(Lookup, Names) {
    settings::Settings s(AsciiNamesEqual);
    s.Assign(settings::JoinLines({
        "banner without equals sign",
        "=========",
        "REG_ROOT_KEY=x",
        "reg_root_key=second",
        " padded=no",
        "spaced =no",
        "reg_sub_key= MAIN",
        "shortcut_parameters=-a=1 -b=2",
        "empty=",
        "|| *at end delete if \"end_del=1\" delete",
        "end_del=0",
    }));
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"reg_root_key", "x"},  // any case, and the first match wins
        {"Reg_Root_Key", "x"},
        {"padded", ""},  // blanks belong to the name
        {"spaced", ""},
        {" padded", "no"},
        {"reg_sub_key", " MAIN"},  // nothing trimmed
        {"shortcut_parameters", "-a=1 -b=2"},
        {"empty", ""},
        {"missing", ""},
        {"", "========"},  // separator lines have an empty name, never asked for by the program
        {"end_del", "0"},
        {"banner without equals sign", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(s.Lookup(c.name), c.value) << c.name;
}

TEST(Lookup, DefaultFile) {
    settings::Settings s(AsciiNamesEqual);
    s.Assign(settings::JoinLines(settings::DefaultLines()));
    EXPECT_EQ(s.LineCount(), 32u);
    EXPECT_EQ(s.Lookup("reg_root_key"), "HKEY_LOCAL_MACHINE");
    EXPECT_EQ(s.Lookup("reg_open_key"), "Software\\Codemasters\\Operation Flashpoint");
    EXPECT_EQ(s.Lookup("end_del"), "0");
    EXPECT_EQ(s.Lookup("shortcut_icon"), "");
    EXPECT_EQ(s.Lookup("shortcut_parameters").rfind("-connect=192.0.2.", 0), 0u);
}

}  // namespace
