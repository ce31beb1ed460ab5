#include <gtest/gtest.h>

#include "app/messages.h"
#include "app/run_failure.h"
#include "app/single_run.h"
#include "cleanup/removal.h"
#include "wide_print.h"

namespace {

TEST(TextShown, PeriodRule) {
    const struct {
        WideText message;
        WideText shown;
    } cases[] = {
        {L"", L""},
        {L"Erreur", L"Erreur."},
        {L"fin.", L"fin."},
        {L"pour 'MAIN'", L"pour 'MAIN'"},
        {L"(x)", L"(x)"},
        {L"blank ", L"blank "},
        {L"slash/", L"slash/."},                  // "/" is 0x2F, just above "."
        {L"minus-", L"minus-"},                   // "-" is 0x2D
        {L"dossier \u00E9", L"dossier \u00E9."},  // every letter beyond ASCII is above "."
        {L"\u0430\u0431\u0432", L"\u0430\u0431\u0432."},
        {L"\u00A0", L"\u00A0."},          // a no-break space is no blank of the rule
        {L"\U0001F600", L"\U0001F600."},  // a character of two UTF-16 units
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextShown(c.message), c.shown) << testing::PrintToString(c.message);
}

TEST(Messages, AccentedLettersWhateverTheCodePage) {
    // The letters are the characters themselves, not bytes of one code page.
    EXPECT_EQ(WideText(messages::kCannotCreate).substr(0, 18), L"Impossible de cr\u00E9e");
    EXPECT_EQ(TextShown(WithValue(messages::kNotAnInteger, L"\u0430\u0431\u0432")),
              L"'\u0430\u0431\u0432' n'est pas une valeur enti\u00E8re correcte.");
    EXPECT_EQ(TextShown(WithValue(messages::kCannotCreate, L"C:\\\u6E38\u620F\\Vnt.ini")),
              L"Impossible de cr\u00E9er le fichier C:\\\u6E38\u620F\\Vnt.ini.");
    EXPECT_EQ(TextShown(WithValue(messages::kWrongType, L"MAIN")),
              L"Type de donn\u00E9es incorrect pour 'MAIN'");
    EXPECT_EQ(TextShown(messages::kShortWrite), L"Erreur d'\u00E9criture dans le flux.");
}

TEST(OleErrorText, EightUpperCaseHexDigits) {
    EXPECT_EQ(messages::OleErrorText(0x80040154u), L"Erreur OLE 80040154");
    EXPECT_EQ(messages::OleErrorText(0x1Au), L"Erreur OLE 0000001A");
}

TEST(WithValue, ReplacesThePlaceholder) {
    EXPECT_EQ(WithValue(L"Impossible d'ouvrir le fichier %s", L"C:\\a%s.ini"),
              L"Impossible d'ouvrir le fichier C:\\a%s.ini");
    EXPECT_EQ(WithValue(L"pour '%s'", L""), L"pour ''");
    EXPECT_EQ(WithValue(L"no placeholder", L"x"), L"no placeholder");
}

TEST(RunMutexName, OnePerProgramFile) {
    const WideText name = RunMutexName(L"C:\\TOOLS\\VNT.EXE");
    EXPECT_EQ(name.substr(0, 14), L"Local\\Vantrel-");
    EXPECT_EQ(name.size(), 30u);
    EXPECT_EQ(name.find_first_not_of(L"0123456789ABCDEF", 14), WideText::npos);
    EXPECT_EQ(RunMutexName(L"C:\\TOOLS\\VNT.EXE"), name);
    const WideText others[] = {L"C:\\TOOLS\\VNT2.EXE",
                               L"D:\\TOOLS\\VNT.EXE",
                               L"C:\\\u0141\u00D3D\u0179\\VNT.EXE",
                               L"C:\\L\u00D3DZ\\VNT.EXE",
                               L"",
                               WideText(5000, L'X')};
    for (const auto& other : others) EXPECT_NE(RunMutexName(other), name);
    EXPECT_NE(RunMutexName(others[2]), RunMutexName(others[3]));  // lookalike folders
    EXPECT_EQ(RunMutexName(WideText(5000, L'X')).size(), 30u);    // any length of path
}

TEST(Removal, OnlyExactlyOne) {
    EXPECT_TRUE(cleanup::RemovalRequested(L"1"));
    for (const wchar_t* value : {L"", L"0", L"01", L"1 ", L" 1", L"true", L"11", L"\uFF11"}) {
        EXPECT_FALSE(cleanup::RemovalRequested(value)) << value;
    }
}

TEST(Removal, FileNameOfLettersDigitsAndDots) {
    EXPECT_EQ(cleanup::RemovalFileName(0x1A2Bu), L"Vnt-removal-00001A2B.tmp");
    EXPECT_EQ(cleanup::RemovalFileName(0xFFFFFFFFu), L"Vnt-removal-FFFFFFFF.tmp");
    EXPECT_NE(cleanup::RemovalFileName(1), cleanup::RemovalFileName(2));
}

TEST(Removal, CommandLineNamesOnlyTheFile) {
    EXPECT_EQ(cleanup::RemovalCommandLine(L"C:\\windows\\system32", L"Vnt-removal-00001A2B.tmp"),
              L"cmd /D /Q /C \"for /L %i in (1,1,30) do "
              L"(\"C:\\windows\\system32\\ping.exe\" -n 2 127.0.0.1 >nul & "
              L"del /F /A Vnt-removal-00001A2B.tmp 2>nul & "
              L"if not exist Vnt-removal-00001A2B.tmp (exit ) )\"");
}

TEST(Removal, FolderThatFitsAsTheCommandsCurrentFolder) {
    const WideText name = cleanup::RemovalFileName(7);  // 24 characters
    const auto folderOf = [](std::size_t length) {      // "C:\ddd...\" of `length` characters
        return L"C:\\" + WideText(length - 4, L'd') + L"\\";
    };
    const struct {
        WideText folder;
        bool fits;
    } cases[] = {
        {L"C:\\", true},
        {L"C:\\Tools\\", true},
        {L"z:\\%i\\!x!\\a^b&c(d)\\", true},  // never parsed: any letters
        {L"C:\\\u0414\u043C\u0438\u0442\u0440\u0438\u0439\\", true},
        {folderOf(235), true},  // with the name, 259 characters
        {folderOf(236), false},
        {folderOf(600), false},
        {L"C:\\Tools", false},  // a folder ends in "\"
        {L"\\\\server\\share\\", false},
        {L"\\\\?\\C:\\Tools\\", false},
        {L"UNC\\server\\share\\", false},
        {L"Tools\\", false},
        {L"", false},
        {L"1:\\Tools\\", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanup::FitsAsCommandFolder(c.folder, name), c.fits)
            << testing::PrintToString(c.folder.substr(0, 40)) << " " << c.folder.size();
    }
}

TEST(Removal, PlainSystemFolder) {
    for (const wchar_t* plain :
         {L"C:\\windows\\system32", L"D:\\WINNT\\System32", L"C:\\Win 2000_x-1.0\\system32"}) {
        EXPECT_TRUE(cleanup::IsPlainSystemFolder(plain)) << testing::PrintToString(WideText(plain));
    }
    for (const wchar_t* other :
         {L"C:\\Win%i\\system32", L"C:\\W!x!\\system32", L"C:\\a&b\\system32", L"C:\\a^b",
          L"C:\\(x)", L"C:\\a\"b", L"C:\\a|b", L"C:\\a<b>", L"C:\\\u0414", L"\\\\server\\win",
          L"windows", L"", L"C:\\a,b", L"C:\\a;b", L"C:\\a=b"}) {
        EXPECT_FALSE(cleanup::IsPlainSystemFolder(other))
            << testing::PrintToString(WideText(other));
    }
}

}  // namespace
