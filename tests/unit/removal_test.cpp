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

// Every occurrence of `from` in `text` replaced by `to`.
WideText Replaced(WideText text, const WideText& from, const WideText& to) {
    for (auto at = text.find(from); at != WideText::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(Removal, CommandLineIsOneQuotedCommandWithoutAutoRun) {
    const WideText command =
        cleanup::RemovalCommandLine(L"C:\\windows\\system32", L"Vnt-removal-00001A2B.tmp");
    // /D: no AutoRun command of the registry runs first. /C and one quoted text: the
    // interpreter strips the outer quotes only, and keeps those inside.
    EXPECT_EQ(command.rfind(L"cmd /D ", 0), 0u) << testing::PrintToString(command);
    EXPECT_NE(command.find(L" /C \""), WideText::npos) << testing::PrintToString(command);
    EXPECT_EQ(command.back(), L'"');
}

TEST(Removal, CommandLineNamesOnlyTheFileAndTheSystemFolder) {
    // The program's folder is the command's current folder, never its text: the command holds
    // the file's name, and no path but the system folder's.
    const WideText name = L"Vnt-removal-00001A2B.tmp";
    const WideText otherName = L"Vnt-removal-FFFFFFFF-9.tmp";
    const WideText system = L"C:\\windows\\system32";
    const WideText otherSystem = L"D:\\WINNT\\System32";
    const WideText command = cleanup::RemovalCommandLine(system, name);
    EXPECT_NE(command.find(name), WideText::npos);
    EXPECT_EQ(Replaced(command, name, otherName), cleanup::RemovalCommandLine(system, otherName));
    EXPECT_EQ(Replaced(command, system, otherSystem),
              cleanup::RemovalCommandLine(otherSystem, name));
    EXPECT_EQ(Replaced(command, system + L"\\", L"").find(L'\\'), WideText::npos)
        << testing::PrintToString(command);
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
