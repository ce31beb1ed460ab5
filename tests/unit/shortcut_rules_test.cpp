#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shortcut/rules.h"
#include "wide_print.h"

namespace {

using shortcut::ParseInteger;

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

// Settings of the texts: only the exe and the name by default.
shortcut::ShortcutSettings Values(WideText exe, WideText name = L"") {
    shortcut::ShortcutSettings values;
    values.exe = std::move(exe);
    values.name = std::move(name);
    return values;
}

TEST(ComposeTexts, NoSeparatorAddedOrRemoved) {
    auto lookup = Values(L"GAME.EXE", L"[QS] OFP Server");
    lookup.description = L"Launch";
    lookup.parameters = L"-connect=192.0.2.10 -port=2302";
    lookup.icon = L"game.ico";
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
    EXPECT_EQ(shortcut::ComposeTexts(L"", Values(L"")).linkFileName, L"\\.lnk");
    // A target name holding a folder moves the working directory with it.
    EXPECT_EQ(shortcut::ComposeTexts(L"C:\\G", Values(L"bin\\g.exe")).workingDirectory,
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
    using F = shortcut::IconFolder;
    // Only an empty shortcut_icon_path asks for the install folder, which is read again.
    EXPECT_EQ(shortcut::IconFolderFor(L""), F::InstallFolder);
    EXPECT_EQ(shortcut::IconFolderFor(L"this"), F::ProgramFolder);
    for (const WideView other : {L"This", L"elsewhere", L"this ", L" this"}) {
        EXPECT_EQ(shortcut::IconFolderFor(other), F::AsWritten) << testing::PrintToString(other);
    }
    const WideText program = L"C:\\\u0141\u00F3d\u017A\\Vnt.exe";
    EXPECT_EQ(shortcut::IconLocation(F::InstallFolder, L"C:\\Game", L"g.ico"), L"C:\\Game\\g.ico");
    EXPECT_EQ(shortcut::IconLocation(F::ProgramFolder, program, L"g.ico"),
              L"C:\\\u0141\u00F3d\u017A\\g.ico");
    EXPECT_EQ(shortcut::IconLocation(F::AsWritten, L"", L"D:\\i\\g.ico"), L"D:\\i\\g.ico");
}

}  // namespace
