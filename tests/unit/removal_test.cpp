#include "cleanup/removal.h"

#include <gtest/gtest.h>

#include <set>

#include "wide_print.h"

namespace {

TEST(Removal, OnlyExactlyOne) {
    EXPECT_TRUE(cleanup::RemovalRequested(L"1"));
    for (const wchar_t* value : {L"", L"0", L"01", L"1 ", L" 1", L"true", L"11", L"\uFF11"}) {
        EXPECT_FALSE(cleanup::RemovalRequested(value)) << value;
    }
}

TEST(Removal, NotWithoutAnInstallFolder) {
    // The game not installed yet: the program and its settings stay to make a working
    // shortcut later.
    const struct {
        const wchar_t* endDel;
        const wchar_t* installDir;
        bool goesAhead;
    } cases[] = {
        {L"1", L"C:\\Games\\OFP", true},
        {L"1", L"\\", true},  // a folder, if an odd one
        {L"1", L"", false},
        {L"0", L"C:\\Games\\OFP", false},
        {L"", L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanup::RemovalGoesAhead(c.endDel, c.installDir), c.goesAhead)
            << testing::PrintToString(WideText(c.endDel)) << " "
            << testing::PrintToString(WideText(c.installDir));
    }
}

TEST(Removal, FileNameOfLettersDigitsAndDots) {
    EXPECT_EQ(cleanup::RemovalFileName(0x1A2Bu), L"Vnt-removal-00001A2B.tmp");
    EXPECT_EQ(cleanup::RemovalFileName(0xFFFFFFFFu), L"Vnt-removal-FFFFFFFF.tmp");
    EXPECT_NE(cleanup::RemovalFileName(1), cleanup::RemovalFileName(2));
}

TEST(Removal, AnotherNameAtEachTry) {
    // A file left by an earlier run of the same process id takes the first name.
    EXPECT_EQ(cleanup::RemovalFileName(0x1A2Bu, 0), L"Vnt-removal-00001A2B.tmp");
    EXPECT_EQ(cleanup::RemovalFileName(0x1A2Bu, 1), L"Vnt-removal-00001A2B-1.tmp");
    EXPECT_EQ(cleanup::RemovalFileName(0x1A2Bu, 9), L"Vnt-removal-00001A2B-9.tmp");
    std::set<WideText> names;
    for (unsigned attempt = 0; attempt < cleanup::kRemovalNameTries; ++attempt) {
        const WideText name = cleanup::RemovalFileName(7, attempt);
        EXPECT_EQ(name.find_first_not_of(L"Vntremoval-0123456789ABCDEF.tmp"), WideText::npos);
        EXPECT_LE(name.size(), 26u);
        names.insert(name);
        EXPECT_EQ(names.count(cleanup::RemovalFileName(8, attempt)), 0u);  // another process's
    }
    EXPECT_EQ(names.size(), cleanup::kRemovalNameTries);
}

TEST(Removal, CommandLineNamesOnlyTheFile) {
    EXPECT_EQ(cleanup::RemovalCommandLine(L"C:\\windows\\system32", L"Vnt-removal-00001A2B.tmp"),
              L"cmd /D /Q /C \"set /p VNT_END= >nul 2>nul & for /L %i in (1,1,30) do "
              L"(del /F /A Vnt-removal-00001A2B.tmp 2>nul & "
              L"if not exist Vnt-removal-00001A2B.tmp (exit ) & "
              L"\"C:\\windows\\system32\\ping.exe\" -n 2 127.0.0.1 >nul 2>nul & "
              L"if errorlevel 1 for /L %j in (1,1,100000) do set VNT_WAIT=%j )\"");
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
