#include "app/single_run.h"

#include <gtest/gtest.h>

#include "wide_print.h"

namespace {

// Where the program file gives no identity: a name made from its path.
WideText ByPath(WideView pathInCapitals) { return RunMutexName(std::nullopt, pathInCapitals); }

TEST(RunMutexName, OnePerPathWhereTheFileGivesNoIdentity) {
    const WideText name = ByPath(L"C:\\TOOLS\\VNT.EXE");
    EXPECT_EQ(name.substr(0, 14), L"Local\\Vantrel-");
    EXPECT_EQ(name.size(), 30u);
    EXPECT_EQ(name.find_first_not_of(L"0123456789ABCDEF", 14), WideText::npos);
    EXPECT_EQ(ByPath(L"C:\\TOOLS\\VNT.EXE"), name);
    const WideText others[] = {L"C:\\TOOLS\\VNT2.EXE",
                               L"D:\\TOOLS\\VNT.EXE",
                               L"C:\\\u0141\u00D3D\u0179\\VNT.EXE",
                               L"C:\\L\u00D3DZ\\VNT.EXE",
                               L"",
                               WideText(5000, L'X')};
    for (const auto& other : others) EXPECT_NE(ByPath(other), name);
    EXPECT_NE(ByPath(others[2]), ByPath(others[3]));      // lookalike folders
    EXPECT_EQ(ByPath(WideText(5000, L'X')).size(), 30u);  // any length of path
}

TEST(RunMutexName, OnePerFileWhateverPathNamesIt) {
    const FileId file = {0x43000000u, 0x514014u};
    const WideText name = RunMutexName(file, L"C:\\TOOLS\\VNT.EXE");
    EXPECT_EQ(name, L"Local\\Vantrel-430000000000000000514014");
    // The spellings of one file: a second drive letter, the 8.3 form, "\\?\", a network path.
    for (const wchar_t* path : {L"D:\\TOOLS\\VNT.EXE", L"C:\\TOOLS~1\\VNT.EXE",
                                L"\\\\?\\C:\\TOOLS\\VNT.EXE", L"\\\\SERVER\\C\\TOOLS\\VNT.EXE"}) {
        EXPECT_EQ(RunMutexName(file, path), name) << testing::PrintToString(WideText(path));
    }
    const struct {
        FileId other;
    } others[] = {{{0x43000000u, 0x514015u}},  // another file of the volume
                  {{0x43000001u, 0x514014u}},  // the same index on another volume
                  {{0x00514014u, 0x43000000u}},
                  {{0u, 0x514014u}}};
    for (const auto& o : others) EXPECT_NE(RunMutexName(o.other, L"C:\\TOOLS\\VNT.EXE"), name);
    // Never the name of a path: a file that one start can open and another can't is two runs,
    // but no identity can be mistaken for a path's hash.
    EXPECT_NE(name.size(), ByPath(L"C:\\TOOLS\\VNT.EXE").size());
}

}  // namespace
