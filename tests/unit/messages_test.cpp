#include "messages/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "messages/error_box.h"
#include "messages/system_message.h"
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
        EXPECT_EQ(messages::TextShown(c.message), c.shown) << testing::PrintToString(c.message);
}

TEST(Messages, AccentedLettersWhateverTheCodePage) {
    // The letters are the characters themselves, not bytes of one code page.
    EXPECT_EQ(WideText(messages::kCannotCreate).substr(0, 18), L"Impossible de cr\u00E9e");
    EXPECT_EQ(
        messages::TextShown(messages::WithValue(messages::kNotAnInteger, L"\u0430\u0431\u0432")),
        L"'\u0430\u0431\u0432' n'est pas une valeur enti\u00E8re correcte.");
    EXPECT_EQ(messages::TextShown(
                  messages::WithValue(messages::kCannotCreate, L"C:\\\u6E38\u620F\\Vnt.ini")),
              L"Impossible de cr\u00E9er le fichier C:\\\u6E38\u620F\\Vnt.ini.");
    EXPECT_EQ(messages::TextShown(messages::WithValue(messages::kWrongType, L"MAIN")),
              L"Type de donn\u00E9es incorrect pour 'MAIN'");
    EXPECT_EQ(messages::TextShown(messages::kShortWrite), L"Erreur d'\u00E9criture dans le flux.");
}

TEST(OleErrorText, EightUpperCaseHexDigits) {
    EXPECT_EQ(messages::OleErrorText(0x80040154u), L"Erreur OLE 80040154");
    EXPECT_EQ(messages::OleErrorText(0x1Au), L"Erreur OLE 0000001A");
}

TEST(WithValue, ReplacesThePlaceholder) {
    EXPECT_EQ(messages::WithValue(L"Impossible d'ouvrir le fichier %s", L"C:\\a%s.ini"),
              L"Impossible d'ouvrir le fichier C:\\a%s.ini");
    EXPECT_EQ(messages::WithValue(L"pour '%s'", L""), L"pour ''");
    EXPECT_EQ(messages::WithValue(L"no placeholder", L"x"), L"no placeholder");
}

TEST(WithValues, FillsThePlaceholdersInOrder) {
    const struct {
        const wchar_t* pattern;
        std::initializer_list<WideView> values;
        const wchar_t* text;
    } cases[] = {
        {L"le raccourci %s, dans %s", {L"A.lnk", L"B.tmp"}, L"le raccourci A.lnk, dans B.tmp"},
        // A value's own "%s" is text: the next value goes where the pattern has its next one.
        {L"%s : %s", {L"C:\a%s", L"C:\b"}, L"C:\a%s : C:\b"},
        {L"%s et %s", {L"1"}, L"1 et %s"},
        {L"%s", {L"1", L"2"}, L"1"},
    };
    for (const auto& c : cases) EXPECT_EQ(messages::WithValues(c.pattern, c.values), c.text);
}

TEST(SystemMessage, Trimmed) {
    EXPECT_EQ(messages::TrimSystemMessage(L"Classe non enregistr\u00E9e.\r\n"),
              L"Classe non enregistr\u00E9e");
    EXPECT_EQ(messages::TrimSystemMessage(L"a. . \t..\x01"), L"a");
    EXPECT_EQ(messages::TrimSystemMessage(L" \r\n."), L"");
    EXPECT_EQ(messages::TrimSystemMessage(L"v1.0 ok"), L"v1.0 ok");
    EXPECT_EQ(messages::TrimSystemMessage(L"\u041A\u043B\u0430\u0441\u0441.\r\n"),
              L"\u041A\u043B\u0430\u0441\u0441");
}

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
    Tables tables{{messages::kUserDefaultLanguage, messages::kAnyLanguage}, {}};
    EXPECT_EQ(messages::SystemMessageInOrder(std::ref(tables)), L"user's");
    EXPECT_EQ(tables.asked, std::vector<std::uint32_t>{0x0400});
}

TEST(SystemMessageInOrder, AnyLanguageWhenTheUsersHasNone) {
    // An English Windows with French formats: no French table.
    Tables tables{{messages::kAnyLanguage}, {}};
    EXPECT_EQ(messages::SystemMessageInOrder(std::ref(tables)), L"any");
    EXPECT_EQ(tables.asked, (std::vector<std::uint32_t>{0x0400, 0}));
}

TEST(SystemMessageInOrder, NothingWhenNoLanguageHasText) {
    Tables tables{{}, {}};
    EXPECT_EQ(messages::SystemMessageInOrder(std::ref(tables)), L"");
    EXPECT_EQ(tables.asked, (std::vector<std::uint32_t>{0x0400, 0}));
}

}  // namespace
