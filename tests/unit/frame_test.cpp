#include <gtest/gtest.h>

#include "app/single_run.h"
#include "cleanup/removal.h"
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

TEST(Removal, OnlyExactlyOne) {
    EXPECT_TRUE(cleanup::RemovalRequested(L"1"));
    for (const wchar_t* value : {L"", L"0", L"01", L"1 ", L" 1", L"true", L"11", L"\uFF11"}) {
        EXPECT_FALSE(cleanup::RemovalRequested(value)) << value;
    }
}

TEST(Removal, CommandLine) {
    EXPECT_EQ(cleanup::RemovalCommandLine(L"C:\\windows\\system32"),
              L"\"C:\\windows\\system32\\cmd.exe\" /Q /V:ON /c \"for /L %i in (1,1,30) do "
              L"(\"C:\\windows\\system32\\ping.exe\" -n 2 127.0.0.1 >nul & "
              L"del \"!VNT_REMOVE_PATH!\" 2>nul & if not exist \"!VNT_REMOVE_PATH!\" "
              L"(del \"!VNT_REMOVE_SETTINGS!\" 2>nul & exit ) )\"");
}

TEST(Removal, VariablesNamedInThePath) {
    using Names = std::vector<WideText>;
    const struct {
        const wchar_t* path;
        Names names;
    } cases[] = {
        {L"C:\\Tools\\Vnt.exe", {}},
        {L"C:\\%TEMP%\\Vnt.exe", {L"TEMP"}},
        {L"C:\\a%b%c%d\\Vnt.exe", {L"b", L"c"}},  // either pairing of the signs
        {L"C:\\%%\\x%y", {L"\\x"}},
        {L"C:\\%PATH:~0,3%\\Vnt.exe", {L"PATH:~0,3", L"PATH"}},
        {L"C:\\a!TEMP!b\\V!nt.exe", {L"TEMP", L"b\\V"}},
        {L"C:\\50% off\\Vnt.exe", {}},
        {L"C:\\%\u0414%\\Vnt.exe", {L"\u0414"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanup::VariablesNamedIn(c.path), c.names)
            << testing::PrintToString(WideText(c.path));
}

}  // namespace
