#include <gtest/gtest.h>

#include "app/single_run.h"
#include "wide_print.h"

namespace {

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

}  // namespace
