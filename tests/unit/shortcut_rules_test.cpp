#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "shortcut/rules.h"

namespace {

using shortcut::ParseInteger;

TEST(RootKeyFromName, Table) {
    const struct {
        const char* name;
        std::uint32_t root;
    } cases[] = {
        {"HKEY_CLASSES_ROOT", 0x80000000u},
        {"HKEY_CURRENT_USER", 0x80000001u},
        {"HKEY_LOCAL_MACHINE", 0x80000002u},
        {"hkey_local_machine", 0x80000002u},
        {"Hkey_Users", 0x80000003u},
        {"HKEY_PERFORMANCE_DATA", 0x80000004u},
        {"HKEY_CURRENT_CONFIG", 0x80000005u},
        {"HKEY_DYN_DATA", 0x80000006u},
        {" HKEY_LOCAL_MACHINE", 0},  // nothing trimmed
        {"HKEY_LOCAL_MACHINE ", 0},
        {"HKLM", 0},
        {"", 0},
        {"HKEY_LOCAL_MACHINE\xE9", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(shortcut::RootKeyFromName(c.name), c.root) << c.name;
}

TEST(KeyPathBelowRoot, DropsOneLeadingBackslash) {
    EXPECT_EQ(shortcut::KeyPathBelowRoot("\\Software\\X"), "Software\\X");
    EXPECT_EQ(shortcut::KeyPathBelowRoot("\\\\Software"), "\\Software");
    EXPECT_EQ(shortcut::KeyPathBelowRoot("Software\\"), "Software\\");
    EXPECT_EQ(shortcut::KeyPathBelowRoot(""), "");
}

TEST(ParseInteger, Valid) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"7", 7},
        {"007", 7},  // no octal
        {"+7", 7},
        {"-7", -7},
        {"   12", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"+2147483647", 2147483647},
        {"00000000000000000002147483647", 2147483647},
        {"$10", 16},
        {"x1f", 31},
        {"X1F", 31},
        {"0x1F", 31},
        {"0XaB", 171},
        {"$FFFFFFFF", -1},
        {"0x80000000", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        {"$00000000000000001", 1},
        {"  $0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

TEST(ParseInteger, Invalid) {
    for (const char* text : {
             "",
             " ",
             "   ",
             "-",
             "+",
             "$",
             "x",
             "0x",
             "7 ",
             " 7 ",
             "\t7",
             "7a",
             "1.0",
             "1e3",
             "2147483648",
             "-2147483649",
             "+-1",
             "--1",
             "-$1",
             "+$1",
             "-0x1",
             "$100000000",
             "0x1FFFFFFFF",
             "0x-1",
             "$ 1",
             "0 x1",
             "$G",
             "0b1",
             "99999999999999999999",
             "$10000000000000001",     // 2^64 + 1, which a wrapping parse would read as 1
             "0x10000000000000000",    // 2^64, read as 0
             "18446744073709551617",   // 2^64 + 1
             "18446744073709551616",   // 2^64
             "-18446744073709551617",  // -(2^64 + 1), read as -1
             "\xEF\xBC\x91",           // a full-width digit in UTF-8
         }) {
        EXPECT_EQ(ParseInteger(text), std::nullopt) << testing::PrintToString(text);
    }
}

// A small settings table for the texts.
shortcut::LookupFn Table(std::map<std::string, std::string, std::less<>> values) {
    return [values](std::string_view name) {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    };
}

TEST(ComposeTexts, NoSeparatorAddedOrRemoved) {
    const auto lookup = Table({{"shortcut_exe", "GAME.EXE"},
                               {"shortcut_name", "[QS] OFP Server"},
                               {"shortcut_description", "Launch"},
                               {"shortcut_parameters", "-connect=192.0.2.10 -port=2302"},
                               {"shortcut_icon", "game.ico"}});
    const auto texts = shortcut::ComposeTexts("C:\\Game", lookup);
    EXPECT_EQ(texts.targetPath, "C:\\Game\\GAME.EXE");
    EXPECT_EQ(texts.workingDirectory, "C:\\Game\\");
    EXPECT_EQ(texts.linkFileName, "\\[QS] OFP Server.lnk");
    EXPECT_EQ(texts.description, "Launch");
    EXPECT_EQ(texts.arguments, "-connect=192.0.2.10 -port=2302");
    EXPECT_EQ(texts.iconFile, "game.ico");

    EXPECT_EQ(shortcut::ComposeTexts("C:\\Game\\", lookup).targetPath, "C:\\Game\\\\GAME.EXE");
    const auto noDir = shortcut::ComposeTexts("", lookup);
    EXPECT_EQ(noDir.targetPath, "\\GAME.EXE");
    EXPECT_EQ(noDir.workingDirectory, "\\");
    EXPECT_EQ(shortcut::ComposeTexts("", Table({})).linkFileName, "\\.lnk");
    // A target name holding a folder moves the working directory with it.
    EXPECT_EQ(
        shortcut::ComposeTexts("C:\\G", Table({{"shortcut_exe", "bin\\g.exe"}})).workingDirectory,
        "C:\\G\\bin\\");
}

TEST(IsPlainFileName, SeparatorsAreRefused) {
    for (const char* name : {"[QS] OFP Server", "", "a.b", "..", "caf\xE9"}) {
        EXPECT_TRUE(shortcut::IsPlainFileName(name)) << name;
    }
    for (const char* name : {"..\\Startup\\x", "a/b", "C:x", "\\x", "x\\"}) {
        EXPECT_FALSE(shortcut::IsPlainFileName(name)) << name;
    }
}

TEST(IconLocation, ThreeCases) {
    int reads = 0;
    const auto readInstallDir = [&reads] {
        ++reads;
        return std::string("C:\\Game");
    };
    const std::string program = "C:\\Tools\\Vnt.exe";
    EXPECT_EQ(shortcut::IconLocation("g.ico", "", program, readInstallDir), "C:\\Game\\g.ico");
    EXPECT_EQ(reads, 1);  // the install folder is read again only for this case
    EXPECT_EQ(shortcut::IconLocation("g.ico", "this", program, readInstallDir), "C:\\Tools\\g.ico");
    EXPECT_EQ(shortcut::IconLocation("g.ico", "This", program, readInstallDir), "g.ico");
    EXPECT_EQ(shortcut::IconLocation("D:\\i\\g.ico", "elsewhere", program, readInstallDir),
              "D:\\i\\g.ico");
    EXPECT_EQ(shortcut::IconLocation("g.ico", "this ", program, readInstallDir), "g.ico");
    EXPECT_EQ(reads, 1);
}

TEST(SystemMessage, Trimmed) {
    EXPECT_EQ(shortcut::TrimSystemMessage("Classe non enregistr\xE9"
                                          "e.\r\n"),
              "Classe non enregistr\xE9"
              "e");
    EXPECT_EQ(shortcut::TrimSystemMessage("a. . \t..\x01"), "a");
    EXPECT_EQ(shortcut::TrimSystemMessage(" \r\n."), "");
    EXPECT_EQ(shortcut::TrimSystemMessage("v1.0 ok"), "v1.0 ok");
}

}  // namespace
