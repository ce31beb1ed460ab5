#include "shortcut/message_order.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "wide_print.h"

namespace {

// A system whose message tables hold text in some languages only; records what it was asked.
struct Tables {
    std::vector<std::uint32_t> withText;
    std::vector<std::uint32_t> asked;

    WideText operator()(std::uint32_t language) {
        asked.push_back(language);
        for (const auto has : withText) {
            if (has == language) return language == 0 ? L"any" : L"user's";
        }
        return {};
    }
};

TEST(SystemMessageInOrder, TheUsersLanguageFirst) {
    Tables tables{{shortcut::kUserDefaultLanguage, shortcut::kAnyLanguage}, {}};
    EXPECT_EQ(shortcut::SystemMessageInOrder(std::ref(tables)), L"user's");
    EXPECT_EQ(tables.asked, std::vector<std::uint32_t>{0x0400});
}

TEST(SystemMessageInOrder, AnyLanguageWhenTheUsersHasNone) {
    // An English Windows with French formats: no French table.
    Tables tables{{shortcut::kAnyLanguage}, {}};
    EXPECT_EQ(shortcut::SystemMessageInOrder(std::ref(tables)), L"any");
    EXPECT_EQ(tables.asked, (std::vector<std::uint32_t>{0x0400, 0}));
}

TEST(SystemMessageInOrder, NothingWhenNoLanguageHasText) {
    Tables tables{{}, {}};
    EXPECT_EQ(shortcut::SystemMessageInOrder(std::ref(tables)), L"");
    EXPECT_EQ(tables.asked, (std::vector<std::uint32_t>{0x0400, 0}));
}

}  // namespace
