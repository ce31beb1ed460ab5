#include <gtest/gtest.h>

#include "registry/rules.h"
#include "wide_print.h"

namespace {

TEST(RootKeyFromName, Table) {
    const struct {
        const wchar_t* name;
        std::uint32_t root;
    } cases[] = {
        {L"HKEY_CLASSES_ROOT", 0x80000000u},
        {L"HKEY_CURRENT_USER", 0x80000001u},
        {L"HKEY_LOCAL_MACHINE", 0x80000002u},
        {L"hkey_local_machine", 0x80000002u},
        {L"Hkey_Users", 0x80000003u},
        {L"HKEY_PERFORMANCE_DATA", 0x80000004u},
        {L"HKEY_CURRENT_CONFIG", 0x80000005u},
        {L"HKEY_DYN_DATA", 0x80000006u},
        {L" HKEY_LOCAL_MACHINE", 0},  // nothing trimmed
        {L"HKEY_LOCAL_MACHINE ", 0},
        {L"HKLM", 0},
        {L"", 0},
        {L"HKEY_LOCAL_MACHINE\u00E9", 0},
        // Letters outside ASCII are no root name, even those whose capital is an ASCII letter
        // (dotless i, long s, the Kelvin sign) or that look like one (Cyrillic M, full width).
        {L"hkey_local_mach\u0131ne", 0},
        {L"HKEY_USER\u017F", 0},
        {L"\u212AEY_USERS", 0},
        {L"HKEY_LOCAL_\u041CACHINE", 0},
        {L"\uFF28\uFF2B\uFF25\uFF39_USERS", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(registry::RootKeyFromName(c.name), c.root) << c.name;
}

TEST(RootKeyName, NamesEachRootAndNoOther) {
    for (std::uint32_t root = 0x80000000u; root <= 0x80000006u; ++root) {
        EXPECT_EQ(registry::RootKeyFromName(registry::RootKeyName(root)), root);
    }
    EXPECT_EQ(registry::RootKeyName(0), L"");
    EXPECT_EQ(registry::RootKeyName(0x80000007u), L"");
}

TEST(KeyPathBelowRoot, DropsOneLeadingBackslash) {
    EXPECT_EQ(registry::KeyPathBelowRoot(L"\\Software\\X"), L"Software\\X");
    EXPECT_EQ(registry::KeyPathBelowRoot(L"\\\\Software"), L"\\Software");
    EXPECT_EQ(registry::KeyPathBelowRoot(L"Software\\"), L"Software\\");
    EXPECT_EQ(registry::KeyPathBelowRoot(L"\uFF3CSoftware"), L"\uFF3CSoftware");  // full width
    EXPECT_EQ(registry::KeyPathBelowRoot(L""), L"");
}

TEST(TryThe64BitView, OnlyForAMissingKeyOrValue) {
    using S = registry::ValueStatus;
    const struct {
        S in32;
        bool reads64;
    } cases[] = {
        {S::Found, false},  // both views hold it: the 32-bit one wins
        {S::Empty, false},  // an empty value is a value
        {S::WrongType, false}, {S::ReadFailed, false}, {S::Missing, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registry::TryThe64BitView(c.in32), c.reads64) << static_cast<int>(c.in32);
    }
}

}  // namespace
