#include "base/paths.h"

#include <gtest/gtest.h>

#include "wide_print.h"

namespace {

TEST(Paths, ChangeExtension) {
    const struct {
        const wchar_t* path;
        const wchar_t* result;
    } cases[] = {
        {L"C:\\Tools\\Vnt.exe", L"C:\\Tools\\Vnt.ini"},
        {L"C:\\Tools\\Vnt", L"C:\\Tools\\Vnt.ini"},
        {L"C:\\To.ols\\Vnt", L"C:\\To.ols\\Vnt.ini"},  // a "." in a folder name is no extension
        {L"C:\\Tools\\Vnt.tar.exe", L"C:\\Tools\\Vnt.tar.ini"},
        {L"C:\\Tools\\Vnt.", L"C:\\Tools\\Vnt.ini"},
        {L"C:Vnt", L"C:Vnt.ini"},
        {L"C:.x", L"C:.ini"},
        {L"Vnt.exe", L"Vnt.ini"},
        {L"", L".ini"},
        {L"C:\\Users\\\u0414\u043C\u0438\u0442\u0440\u0438\u0439 \u6E38\u620F\\Vnt.exe",
         L"C:\\Users\\\u0414\u043C\u0438\u0442\u0440\u0438\u0439 \u6E38\u620F\\Vnt.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(paths::ChangeExtension(c.path, L".ini"), c.result);
}

TEST(Paths, DirectoryPart) {
    const struct {
        const wchar_t* path;
        const wchar_t* result;
    } cases[] = {
        {L"C:\\Game\\FLASHPOINTRESISTANCE.EXE", L"C:\\Game\\"},
        {L"C:\\Game\\\\x.exe", L"C:\\Game\\\\"},
        {L"\\x.exe", L"\\"},
        {L"C:x.exe", L"C:"},
        {L"x.exe", L""},
        {L"", L""},
        {L"C:\\\u0141\u00F3d\u017A\\Vnt.exe", L"C:\\\u0141\u00F3d\u017A\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(paths::DirectoryPart(c.path), c.result);
}

TEST(Paths, ExtendedLengthPath) {
    const WideText folder(300, L'x');
    const WideText longPath = L"C:\\" + folder + L"\\Vnt.ini";
    const WideText justShort = L"C:\\" + WideText(240, L'y') + L"\\Vnt";  // 247 characters
    const struct {
        WideText path;
        WideText result;
    } cases[] = {
        {L"C:\\Tools\\Vnt.ini", L"C:\\Tools\\Vnt.ini"},
        {justShort, justShort},
        {justShort + L"x", L"\\\\?\\" + justShort + L"x"},
        {longPath, L"\\\\?\\" + longPath},
        {L"\\\\server\\share\\" + folder, L"\\\\?\\UNC\\server\\share\\" + folder},
        {L"\\\\?\\" + longPath, L"\\\\?\\" + longPath},  // already in that form
        {L"\\\\.\\" + longPath, L"\\\\.\\" + longPath},
        {folder, folder},                  // relative: Windows resolves it
        {L"C:" + folder, L"C:" + folder},  // relative to the drive's current folder
        {L"\\" + folder, L"\\" + folder},  // relative to the current drive
    };
    for (const auto& c : cases) EXPECT_EQ(paths::ExtendedLengthPath(c.path), c.result);
}

TEST(ProgramPath, NetworkPathAsWine8GivesIt) {
    const struct {
        const wchar_t* given;
        const wchar_t* read;
    } cases[] = {
        {L"UNC\\server\\share\\Vnt.exe", L"\\\\server\\share\\Vnt.exe"},
        {L"UNC\\server\\share\\UNC\\Vnt.exe", L"\\\\server\\share\\UNC\\Vnt.exe"},
        // As Windows and Wine 10 give them: unchanged.
        {L"\\\\server\\share\\Vnt.exe", L"\\\\server\\share\\Vnt.exe"},
        {L"\\\\?\\UNC\\server\\share\\Vnt.exe", L"\\\\?\\UNC\\server\\share\\Vnt.exe"},
        {L"C:\\UNC\\Vnt.exe", L"C:\\UNC\\Vnt.exe"},
        {L"C:\\Tools\\Vnt.exe", L"C:\\Tools\\Vnt.exe"},
        {L"UNCLE\\Vnt.exe", L"UNCLE\\Vnt.exe"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::NetworkPathFromModulePath(c.given), c.read)
            << testing::PrintToString(WideText(c.given));
    }
}

}  // namespace

namespace {

TEST(Paths, HoldingFolders) {
    using Steps = std::vector<std::pair<WideText, WideText>>;
    const auto steps = [](WideView folder) {
        Steps found;
        for (const auto& step : paths::HoldingFolders(folder))
            found.emplace_back(step.holder, step.name);
        return found;
    };
    const Steps deep = {{L"C:\\Temp\\Temp1_a.zip\\", L"Vantrel"},
                        {L"C:\\Temp\\", L"Temp1_a.zip"},
                        {L"C:\\", L"Temp"}};
    EXPECT_EQ(steps(L"C:\\Temp\\Temp1_a.zip\\Vantrel\\"), deep);
    EXPECT_EQ(steps(L"C:\\Temp\\Temp1_a.zip\\Vantrel"), deep);  // with or without its final "\"
    EXPECT_EQ(steps(L"C:\\"), Steps{});
    EXPECT_EQ(steps(L""), Steps{});
    // A network folder: the server's and the share's names are held by what can't be opened.
    EXPECT_EQ(
        steps(L"\\\\server\\share\\x"),
        (Steps{{L"\\\\server\\share\\", L"x"}, {L"\\\\server\\", L"share"}, {L"\\\\", L"server"}}));
    EXPECT_EQ(steps(L"\\\\?\\C:\\a"),
              (Steps{{L"\\\\?\\C:\\", L"a"}, {L"\\\\?\\", L"C:"}, {L"\\\\", L"?"}}));
}

}  // namespace
