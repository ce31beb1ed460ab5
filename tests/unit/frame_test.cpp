#include <gtest/gtest.h>

#include "app/messages.h"
#include "app/run_failure.h"
#include "cleanup/removal.h"

namespace {

TEST(TextShown, PeriodRule) {
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"Erreur", "Erreur."},
        {"fin.", "fin."},
        {"pour 'MAIN'", "pour 'MAIN'"},
        {"(x)", "(x)"},
        {"blank ", "blank "},
        {"slash/", "slash/."},              // "/" is 0x2F, just above "."
        {"minus-", "minus-"},               // "-" is 0x2D
        {"dossier \xE9", "dossier \xE9."},  // bytes of 0x80 and more count as high codes
        {"\x80", "\x80."},
        {"\xFF", "\xFF."},
    };
    for (const auto& c : cases) EXPECT_EQ(TextShown(c.message), c.shown) << c.message;
}

TEST(OleErrorText, EightUpperCaseHexDigits) {
    EXPECT_EQ(messages::OleErrorText(0x80040154u), "Erreur OLE 80040154");
    EXPECT_EQ(messages::OleErrorText(0x1Au), "Erreur OLE 0000001A");
}

TEST(WithValue, ReplacesThePlaceholder) {
    EXPECT_EQ(WithValue("Impossible d'ouvrir le fichier %s", "C:\\a%s.ini"),
              "Impossible d'ouvrir le fichier C:\\a%s.ini");
    EXPECT_EQ(WithValue("pour '%s'", ""), "pour ''");
    EXPECT_EQ(WithValue("no placeholder", "x"), "no placeholder");
}

TEST(Removal, OnlyExactlyOne) {
    EXPECT_TRUE(cleanup::RemovalRequested("1"));
    for (const char* value : {"", "0", "01", "1 ", " 1", "true", "11"}) {
        EXPECT_FALSE(cleanup::RemovalRequested(value)) << value;
    }
}

}  // namespace

namespace {

TEST(Removal, VariablesNamedInThePath) {
    using Names = std::vector<std::string>;
    const struct {
        const char* path;
        Names names;
    } cases[] = {
        {"C:\\Tools\\Vnt.exe", {}},
        {"C:\\%TEMP%\\Vnt.exe", {"TEMP"}},
        {"C:\\a%b%c%d\\Vnt.exe", {"b", "c"}},  // either pairing of the signs
        {"C:\\%%\\x%y", {"\\x"}},
        {"C:\\%PATH:~0,3%\\Vnt.exe", {"PATH:~0,3", "PATH"}},
        {"C:\\a!TEMP!b\\V!nt.exe", {"TEMP", "b\\V"}},
        {"C:\\50% off\\Vnt.exe", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanup::VariablesNamedIn(c.path), c.names) << c.path;
}

}  // namespace
