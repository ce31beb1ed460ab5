#include <gtest/gtest.h>

#include "base/paths.h"
#include "wide_print.h"

namespace {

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
