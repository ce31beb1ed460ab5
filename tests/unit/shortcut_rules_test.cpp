#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "shortcut/rules.h"
#include "wide_print.h"

namespace {

using shortcut::ParseInteger;

TEST(RootKeyFromName, Table) {
    const struct {
        const wchar_t* name;
        std::uint32_t root;
    } cases[] = {
        {L"HKEY_CLASSES_ROOT", 0x80000000u},
        {L"HKEY_CURRENT_USER", 0x80000001u},
        {L"HKEY_LOCAL_MACHINE", 0x80000002u},
        {L"hkey_local_machine", 0x80000002u},
        {L"Hkey_Users", 0x80000003u},
        {L"HKEY_PERFORMANCE_DATA", 0x80000004u},
        {L"HKEY_CURRENT_CONFIG", 0x80000005u},
        {L"HKEY_DYN_DATA", 0x80000006u},
        {L" HKEY_LOCAL_MACHINE", 0},  // nothing trimmed
        {L"HKEY_LOCAL_MACHINE ", 0},
        {L"HKLM", 0},
        {L"", 0},
        {L"HKEY_LOCAL_MACHINE\u00E9", 0},
        // Letters outside ASCII are no root name, even those whose capital is an ASCII letter
        // (dotless i, long s, the Kelvin sign) or that look like one (Cyrillic M, full width).
        {L"hkey_local_mach\u0131ne", 0},
        {L"HKEY_USER\u017F", 0},
        {L"\u212AEY_USERS", 0},
        {L"HKEY_LOCAL_\u041CACHINE", 0},
        {L"\uFF28\uFF2B\uFF25\uFF39_USERS", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(shortcut::RootKeyFromName(c.name), c.root) << c.name;
}

TEST(KeyPathBelowRoot, DropsOneLeadingBackslash) {
    EXPECT_EQ(shortcut::KeyPathBelowRoot(L"\\Software\\X"), L"Software\\X");
    EXPECT_EQ(shortcut::KeyPathBelowRoot(L"\\\\Software"), L"\\Software");
    EXPECT_EQ(shortcut::KeyPathBelowRoot(L"Software\\"), L"Software\\");
    EXPECT_EQ(shortcut::KeyPathBelowRoot(L"\uFF3CSoftware"), L"\uFF3CSoftware");  // full width
    EXPECT_EQ(shortcut::KeyPathBelowRoot(L""), L"");
}

TEST(ParseInteger, Valid) {
    const struct {
        const wchar_t* text;
        std::int32_t value;
    } cases[] = {
        {L"0", 0},
        {L"7", 7},
        {L"007", 7},  // no octal
        {L"+7", 7},
        {L"-7", -7},
        {L"   12", 12},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"+2147483647", 2147483647},
        {L"00000000000000000002147483647", 2147483647},
        {L"$10", 16},
        {L"x1f", 31},
        {L"X1F", 31},
        {L"0x1F", 31},
        {L"0XaB", 171},
        {L"$FFFFFFFF", -1},
        {L"0x80000000", -2147483647 - 1},
        {L"$7FFFFFFF", 2147483647},
        {L"$00000000000000001", 1},
        {L"  $0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

TEST(ParseInteger, Invalid) {
    for (const wchar_t* text : {
             L"", L" ", L"   ", L"-", L"+", L"$", L"x", L"0x", L"7 ", L" 7 ", L"\t7", L"7a", L"1.0",
             L"1e3", L"2147483648", L"-2147483649", L"+-1", L"--1", L"-$1", L"+$1", L"-0x1",
             L"$100000000", L"0x1FFFFFFFF", L"0x-1", L"$ 1", L"0 x1", L"$G", L"0b1",
             L"99999999999999999999",
             L"$10000000000000001",     // 2^64 + 1, which a wrapping parse would read as 1
             L"0x10000000000000000",    // 2^64, read as 0
             L"18446744073709551617",   // 2^64 + 1
             L"18446744073709551616",   // 2^64
             L"-18446744073709551617",  // -(2^64 + 1), read as -1
             // Digits, blanks and prefixes count only in ASCII.
             L"\uFF11",    // full-width 1
             L"\u0661",    // Arabic-Indic 1
             L"\u00B2",    // superscript 2
             L"\u00A07",   // a no-break space before 7
             L"\u30007",   // an ideographic space before 7
             L"\uFF0D1",   // a full-width minus
             L"\u04451F",  // a Cyrillic x as the prefix
             L"$\uFF11",
             L"7\u0301",  // 7 and a combining accent
         }) {
        EXPECT_EQ(ParseInteger(text), std::nullopt) << testing::PrintToString(WideText(text));
    }
}

// A small settings table for the texts.
shortcut::LookupFn Table(std::map<WideText, WideText> values) {
    return [values](WideView name) {
        const auto found = values.find(WideText(name));
        return found == values.end() ? WideText() : found->second;
    };
}

TEST(ComposeTexts, NoSeparatorAddedOrRemoved) {
    const auto lookup = Table({{L"shortcut_exe", L"GAME.EXE"},
                               {L"shortcut_name", L"[QS] OFP Server"},
                               {L"shortcut_description", L"Launch"},
                               {L"shortcut_parameters", L"-connect=192.0.2.10 -port=2302"},
                               {L"shortcut_icon", L"game.ico"}});
    const auto texts = shortcut::ComposeTexts(L"C:\\Game", lookup);
    EXPECT_EQ(texts.targetPath, L"C:\\Game\\GAME.EXE");
    EXPECT_EQ(texts.workingDirectory, L"C:\\Game\\");
    EXPECT_EQ(texts.linkFileName, L"\\[QS] OFP Server.lnk");
    EXPECT_EQ(texts.description, L"Launch");
    EXPECT_EQ(texts.arguments, L"-connect=192.0.2.10 -port=2302");
    EXPECT_EQ(texts.iconFile, L"game.ico");

    EXPECT_EQ(shortcut::ComposeTexts(L"C:\\Game\\", lookup).targetPath, L"C:\\Game\\\\GAME.EXE");
    const auto noDir = shortcut::ComposeTexts(L"", lookup);
    EXPECT_EQ(noDir.targetPath, L"\\GAME.EXE");
    EXPECT_EQ(noDir.workingDirectory, L"\\");
    EXPECT_EQ(shortcut::ComposeTexts(L"", Table({})).linkFileName, L"\\.lnk");
    // A target name holding a folder moves the working directory with it.
    EXPECT_EQ(shortcut::ComposeTexts(L"C:\\G", Table({{L"shortcut_exe", L"bin\\g.exe"}}))
                  .workingDirectory,
              L"C:\\G\\bin\\");
    // An install folder outside any ANSI code page is kept as it is.
    const WideText games = L"C:\\\u0418\u0433\u0440\u044B\\OFP";
    EXPECT_EQ(shortcut::ComposeTexts(games, lookup).workingDirectory, games + L"\\");
}

TEST(IsPlainFileName, WhatWindowsCanCreateInTheDesktopFolder) {
    for (const wchar_t* name :
         {L"[QS] OFP Server", L"", L"a.b", L"..", L"caf\u00E9", L"\u6E38\u620F", L"console",
          L"CON1", L"COM", L"COM10", L"LPT", L"xnul", L"nul_x", L"con_txt", L"AUX-1", L" con",
          L"\u30BD"}) {  // U+30BD, whose Shift-JIS bytes end in that of "\"
        EXPECT_TRUE(shortcut::IsPlainFileName(name)) << testing::PrintToString(WideText(name));
    }
    for (const wchar_t* name : {L"..\\Startup\\x",
                                L"a/b",
                                L"C:x",
                                L"\\x",
                                L"x\\",
                                L"a<b",
                                L"a>b",
                                L"a\"b",
                                L"a|b",
                                L"a?b",
                                L"a*b",
                                L"a\tb",
                                L"a\x01",
                                L"\x1F",
                                L"CON",
                                L"con",
                                L"Prn",
                                L"aux",
                                L"NUL",
                                L"nul.txt",
                                L"con.txt",
                                L"COM0",
                                L"com1",
                                L"COM9",
                                L"LPT0",
                                L"lpt1",
                                L"LPT9",
                                L"COM\u00B9",
                                L"LPT\u00B3",
                                L"con ",
                                L"con .txt",
                                L"con..txt",
                                L"con.",
                                L"aux. .x",
                                L"NUL.tar.gz"}) {
        EXPECT_FALSE(shortcut::IsPlainFileName(name)) << testing::PrintToString(WideText(name));
    }
    // A NUL would end the path Windows is handed: "CON\0x" would name the console.
    EXPECT_FALSE(shortcut::IsPlainFileName(WideView(L"CON\0x", 5)));
}

TEST(IconLocation, ThreeCases) {
    int reads = 0;
    const auto readInstallDir = [&reads] {
        ++reads;
        return WideText(L"C:\\Game");
    };
    const WideText program = L"C:\\\u0141\u00F3d\u017A\\Vnt.exe";
    EXPECT_EQ(shortcut::IconLocation(L"g.ico", L"", program, readInstallDir), L"C:\\Game\\g.ico");
    EXPECT_EQ(reads, 1);  // the install folder is read again only for this case
    EXPECT_EQ(shortcut::IconLocation(L"g.ico", L"this", program, readInstallDir),
              L"C:\\\u0141\u00F3d\u017A\\g.ico");
    EXPECT_EQ(shortcut::IconLocation(L"g.ico", L"This", program, readInstallDir), L"g.ico");
    EXPECT_EQ(shortcut::IconLocation(L"D:\\i\\g.ico", L"elsewhere", program, readInstallDir),
              L"D:\\i\\g.ico");
    EXPECT_EQ(shortcut::IconLocation(L"g.ico", L"this ", program, readInstallDir), L"g.ico");
    EXPECT_EQ(reads, 1);
}

TEST(SystemMessage, Trimmed) {
    EXPECT_EQ(shortcut::TrimSystemMessage(L"Classe non enregistr\u00E9e.\r\n"),
              L"Classe non enregistr\u00E9e");
    EXPECT_EQ(shortcut::TrimSystemMessage(L"a. . \t..\x01"), L"a");
    EXPECT_EQ(shortcut::TrimSystemMessage(L" \r\n."), L"");
    EXPECT_EQ(shortcut::TrimSystemMessage(L"v1.0 ok"), L"v1.0 ok");
    EXPECT_EQ(shortcut::TrimSystemMessage(L"\u041A\u043B\u0430\u0441\u0441.\r\n"),
              L"\u041A\u043B\u0430\u0441\u0441");
}

TEST(ReadPreferring32BitView, The64BitViewOnlyForAMissingKeyOrValue) {
    using S = RegistryStatus;
    const struct {
        S in32;
        S in64;
        S result;
        bool reads64;
    } cases[] = {
        {S::Found, S::Found, S::Found, false},  // both views hold it: the 32-bit one wins
        {S::Empty, S::Found, S::Empty, false},  // an empty value is a value
        {S::WrongType, S::Found, S::WrongType, false},
        {S::ReadFailed, S::Found, S::ReadFailed, false},
        {S::Missing, S::Found, S::Found, true},
        {S::Missing, S::Missing, S::Missing, true},
        {S::Missing, S::WrongType, S::WrongType, true},  // the same rules in the 64-bit view
        {S::Missing, S::Empty, S::Empty, true},
    };
    for (const auto& c : cases) {
        std::vector<bool> views;
        const auto value = shortcut::ReadPreferring32BitView([&](bool in64BitView) {
            views.push_back(in64BitView);
            const S status = in64BitView ? c.in64 : c.in32;
            return RegistryString{
                status, status == S::Found ? WideText(in64BitView ? L"64" : L"32") : WideText()};
        });
        EXPECT_EQ(value.status, c.result);
        const std::vector<bool> expectedViews =
            c.reads64 ? std::vector<bool>{false, true} : std::vector<bool>{false};
        EXPECT_EQ(views, expectedViews);
        if (c.result == S::Found) {
            EXPECT_EQ(value.text, c.reads64 ? L"64" : L"32");
        }
    }
}

}  // namespace
