#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "settings/default_file.h"
#include "tests/support/code_pages.h"
#include "tests/support/name_comparers.h"
#include "wide_print.h"

namespace {

WideText Widened(std::string_view ascii) { return WideText(ascii.begin(), ascii.end()); }
WideText Widened(const ByteText& ascii) { return Widened(AsView(ascii)); }

ByteText Bytes(std::string_view bytes) { return ByteText(bytes.begin(), bytes.end()); }

// The text as a UTF-16LE file, its mark first: read back unit for unit.
std::string Utf16LeFile(WideView text) {
    std::string bytes = "\xFF\xFE";
    for (const wchar_t unit : text) {
        bytes += {static_cast<char>(unit & 0xFF), static_cast<char>((unit >> 8) & 0xFF)};
    }
    return bytes;
}

settings::Settings Assigned(WideText text) {
    settings::Settings s(AsciiNamesEqual, Latin1);
    s.Load(Bytes(Utf16LeFile(text)));
    return s;
}

using Entries = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

TEST(Settings, LineEnds) {
    // Each line end ends a value: none of CR or LF is left in a value or starts a name.
    const struct {
        const wchar_t* text;
        Entries entries;
    } cases[] = {
        {L"", {{L"a", L""}}},
        {L"a=1", {{L"a", L"1"}}},
        {L"a=1\r\n", {{L"a", L"1"}}},
        {L"a=1\r\nb=2\nc=3\rd=4", {{L"a", L"1"}, {L"b", L"2"}, {L"c", L"3"}, {L"d", L"4"}}},
        {L"a=1\n\rb=2", {{L"a", L"1"}, {L"b", L"2"}}},  // LF then CR: two line ends
        {L"a=1\r\r\nb=2\r", {{L"a", L"1"}, {L"b", L"2"}}},
        {L"\r\n\r\na=1\n\n", {{L"a", L"1"}}},
        {L"a=\r\nb=2", {{L"a", L""}, {L"b", L"2"}}},
        // Other line breaks of Unicode are ordinary characters.
        {L"a=1\u2028b=2\u0085c=3\fd=4\ve=5",
         {{L"a", L"1\u2028b=2\u0085c=3\fd=4\ve=5"}, {L"b", L""}}},
    };
    for (const auto& c : cases) {
        const auto s = Assigned(c.text);
        for (const auto& [name, value] : c.entries) {
            EXPECT_EQ(s.Lookup(name), value) << testing::PrintToString(WideText(c.text)) << name;
        }
    }
}

TEST(Settings, SurvivesAMove) {
    settings::Settings s(AsciiNamesEqual, Latin1);
    s.Load(Bytes("a=1\r\nb=2"));  // short enough to live inside the string object itself
    settings::Settings moved(AsciiNamesEqual, Latin1);
    moved = std::move(s);
    EXPECT_EQ(moved.Lookup(L"b"), L"2");
}

TEST(JoinLines, EveryLineEndsInCrLf) {
    EXPECT_EQ(settings::JoinLines({}), "");
    EXPECT_EQ(settings::JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(Lookup, Names) {
    const auto s = Assigned(Widened(settings::JoinLines({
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
    })));
    const Entries cases = {
        {L"reg_root_key", L"x"},  // any case, and the first match wins
        {L"Reg_Root_Key", L"x"},
        {L"padded", L""},  // blanks belong to the name
        {L"spaced", L""},
        {L" padded", L"no"},
        {L"reg_sub_key", L" MAIN"},  // nothing trimmed
        {L"shortcut_parameters", L"-a=1 -b=2"},
        {L"empty", L""},
        {L"missing", L""},
        {L"", L"========"},  // separator lines have an empty name, never asked for by the program
        {L"end_del", L"0"},
        {L"banner without equals sign", L""},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(s.Lookup(name), value) << name;
}

TEST(Lookup, TextOutsideAnyCodePage) {
    const WideText emoji = {0xD83D, 0xDE00};  // U+1F600 as UTF-16
    const auto s = Assigned(
        L"shortcut_name=[QS] \u00C9lite \u0141\u00F3d\u017A "
        L"\u0414\u043C\u0438\u0442\u0440\u0438\u0439\r\n"
        L"\u0414\u043C\u0438\u0442\u0440\u0438\u0439=\u0444\u0430\u0439\u043B\r\n"
        L"wide\uFF1Dx\r\n"  // a full-width equals sign is no "="
        L"a\uFF1Db=c\r\n"
        L"shortcut_description=" +
        emoji +
        L"=\uFFFD\r\n"
        L"\uFEFFend_del=1\r\n");  // a mark inside the text belongs to the name
    const Entries cases = {
        {L"shortcut_name",
         L"[QS] \u00C9lite \u0141\u00F3d\u017A \u0414\u043C\u0438\u0442\u0440\u0438\u0439"},
        {L"\u0414\u043C\u0438\u0442\u0440\u0438\u0439", L"\u0444\u0430\u0439\u043B"},
        {L"wide", L""},
        {L"wide\uFF1Dx", L""},
        {L"a\uFF1Db", L"c"},
        {L"end_del", L""},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(s.Lookup(name), value) << name;
    EXPECT_EQ(s.Lookup(L"shortcut_description"), emoji + L"=\uFFFD");
}

TEST(Lookup, DefaultFile) {
    const auto s = Assigned(Widened(settings::JoinLines(settings::DefaultLines())));
    const Entries cases = {
        {L"reg_root_key", L"HKEY_LOCAL_MACHINE"},
        {L"reg_open_key", L"Software\\Codemasters\\Operation Flashpoint"},
        {L"reg_sub_key", L"MAIN"},
        {L"shortcut_exe", L"FLASHPOINTRESISTANCE.EXE"},
        {L"shortcut_name", L"[QS] OFP Server"},
        {L"shortcut_description", L"Launch OFP Game to Quorvel's Squad Server"},
        {L"shortcut_icon", L""},
        {L"shortcut_icon_path", L""},
        {L"shortcut_icon_index", L""},
        {L"end_del", L"0"},  // not the "end_del=1" of the comment line
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(s.Lookup(name), value) << name;
    EXPECT_EQ(s.Lookup(L"shortcut_parameters").rfind(L"-connect=192.0.2.", 0), 0u);
}

}  // namespace

namespace {

// The same settings in each encoding of a file, read in pieces of every size down to one byte.
TEST(Load, AnyEncodingAnyPieceSize) {
    const ByteText ascii = settings::JoinLines({
        "comment line of some length, without an equals sign, to cross pieces",
        "REG_ROOT_KEY=HKEY_CURRENT_USER",
        "reg_root_key=second",
        "a_rather_long_name_that_is_not_asked_for_and_crosses_a_piece=x",
        "shortcut_parameters=-connect=192.0.2.10 -port=2302",
        "end_del=1",
    });
    const WideText text = Widened(ascii);
    std::string be = "\xFE\xFF";
    for (const wchar_t unit : text) be += {static_cast<char>(unit >> 8), static_cast<char>(unit)};
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"ANSI", std::string(AsView(ascii))},
        {"UTF-8", "\xEF\xBB\xBF" + std::string(AsView(ascii))},
        {"UTF-16LE", Utf16LeFile(text)},
        {"UTF-16BE", be},
    };
    for (const auto& file : files) {
        for (const std::size_t piece : {1, 2, 3, 5, 64, 65536}) {
            settings::Settings s(AsciiNamesEqual, Latin1, nullptr, piece);
            s.Load(Bytes(file.bytes));
            const auto where = std::string(file.what) + ", pieces of " + std::to_string(piece);
            EXPECT_EQ(s.Lookup(L"reg_root_key"), L"HKEY_CURRENT_USER") << where;
            EXPECT_EQ(s.Lookup(L"shortcut_parameters"), L"-connect=192.0.2.10 -port=2302") << where;
            EXPECT_EQ(s.Lookup(L"end_del"), L"1") << where;
            EXPECT_EQ(s.Lookup(L"a_rather_long_name_that_is_not_asked_for_and_crosses_a_piece"),
                      L"x")
                << where;
            EXPECT_EQ(s.Lookup(L"shortcut_exe"), L"") << where;
        }
    }
}

// The lines are found in the text as the code page's conversion gives it, not in its bytes:
// a conversion that takes the byte after a lead byte along (Wine's does, also a CR, an LF or
// an "=") leaves that line end or "=" out of the text.
TEST(Load, LinesFollowTheConversion) {
    const struct {
        const char* what;
        std::string bytes;
        Entries entries;
    } cases[] = {
        {"an = taken along", "a\x81=b\r\na=c\r\n", {{L"a", L"c"}}},
        {"a CR taken along",
         "a=\x81\rb=2\nb=3",
         {{L"a",
           L"\u810D"
           L"b=2"},
          {L"b", L"3"}}},
        {"a lead byte cut off by the NUL", std::string("a=x\x81\0b=2", 8), {{L"a", L"x?"}}},
        {"a pair of bytes", "a=\x82\xA0\r\n", {{L"a", L"\u82A0"}}},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {1, 2, 65536}) {
            settings::Settings s(AsciiNamesEqual, DoubleByte, nullptr, piece);
            s.Load(Bytes(c.bytes));
            for (const auto& [name, value] : c.entries) {
                EXPECT_EQ(s.Lookup(name), value) << c.what << ", pieces of " << piece;
            }
        }
    }
}

// With the code page's lead bytes known, a run of double-byte characters longer than a piece
// (no byte below 0x40 for a piece's length) is cut between two characters: cut inside one, the
// trail bytes that follow would be read as leads, and a value or a line end would change.
TEST(Load, LongDoubleByteRunsInCodePage932) {
    const auto run = [](std::string_view pair) {
        std::string text;
        for (int i = 0; i < 40000; ++i) text += pair;  // 80,000 bytes: more than a piece
        return text;
    };
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::pair<const wchar_t*, WideText>> entries;
    } cases[] = {
        // Full-width equals signs ("\x81\x81"), whose trail byte is also a lead byte: the
        // file's first piece holds no byte below 0x40, and the LF after them ends the line.
        {"a banner first, then a name", run("\x81\x81") + "\nend_del=1\n", {{L"end_del", L"1"}}},
        {"a value of hiragana, then a name",
         "shortcut_name=" + run("\x82\xA0") + "\r\nend_del=1\r\n",
         {{L"shortcut_name", WideText(40000, wchar_t(0x82A0))}, {L"end_del", L"1"}}},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{3}, settings::TextDecoder::kPieceBytes}) {
            settings::Settings s(AsciiNamesEqual, CodePage932, CodePage932Lead, piece);
            s.Load(Bytes(c.bytes));
            for (const auto& [name, value] : c.entries) {
                // Not EXPECT_EQ: a failure would print 40,000 characters.
                EXPECT_TRUE(s.Lookup(name) == value)
                    << c.what << ", " << name << ", pieces of " << piece;
            }
        }
    }
}

// In UTF-8 and UTF-16, a line end, an "=" or a NUL is never part of another character: a
// sequence cut short by one is replaced, and the line ends or the name ends there all the same.
TEST(Load, LineEndsCutSequencesShort) {
    const struct {
        const char* what;
        std::string bytes;
        Entries entries;
    } cases[] = {
        {"UTF-8, a lead before CR LF",
         "\xEF\xBB\xBF"
         "a=\xE2\x82\r\nb=2",
         {{L"a", L"\uFFFD"}, {L"b", L"2"}}},
        {"UTF-8, a lead before =",
         "\xEF\xBB\xBF"
         "a\xC3=1\nb=\xF0\x9F=2",
         {{L"a\uFFFD", L"1"}, {L"b", L"\uFFFD=2"}}},
        {"UTF-8, a lead before the NUL",
         std::string("\xEF\xBB\xBF"
                     "a=x\xC3\0b=2",
                     11),
         {{L"a", L"x\uFFFD"}, {L"b", L""}}},
        {"UTF-16, a high surrogate before CR",
         std::string("\xFF\xFE"
                     "a\0=\0\x3D\xD8\r\0b\0=\0"
                     "2\0",
                     16),
         {{L"a", L"\uFFFD"}, {L"b", L"2"}}},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {1, 2, 65536}) {
            settings::Settings s(AsciiNamesEqual, Latin1, nullptr, piece);
            s.Load(Bytes(c.bytes));
            for (const auto& [name, value] : c.entries) {
                EXPECT_EQ(s.Lookup(name), value) << c.what << ", pieces of " << piece;
            }
        }
    }
}

bool NamesEqualWithCase(WideView a, WideView b) { return a == b; }

// The comparer decides every name it could call equal: a name of other characters than ASCII
// letters, digits and "_" always goes to it, and a plain name only when it is the same but
// for case.
TEST(Load, TheComparerDecides) {
    const std::string file = Utf16LeFile(
        L"reg_\u00ADroot_key=ignored hyphen\r\n"
        L"REG_OPEN_KEY=capitals\r\n"
        L"reg_open_key=small\r\n"
        L"end_del\u00AD=1\r\n");
    settings::Settings loose(NamesEqualIgnoringSoftHyphens, Latin1);
    loose.Load(Bytes(file));
    EXPECT_EQ(loose.Lookup(L"reg_root_key"), L"ignored hyphen");
    EXPECT_EQ(loose.Lookup(L"reg_open_key"), L"capitals");
    EXPECT_EQ(loose.Lookup(L"end_del"), L"1");
    settings::Settings strict(NamesEqualWithCase, Latin1);
    strict.Load(Bytes(file));
    EXPECT_EQ(strict.Lookup(L"reg_root_key"), L"");
    EXPECT_EQ(strict.Lookup(L"reg_open_key"), L"small");
    EXPECT_EQ(strict.Lookup(L"end_del"), L"");
}

}  // namespace
