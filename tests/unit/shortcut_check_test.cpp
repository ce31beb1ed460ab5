#include <gtest/gtest.h>

#include <vector>

#include "shortcut/check.h"

namespace {

using shortcut::PathForm;
using shortcut::PathForms;

constexpr FileId kGame = {0x43000000, 0x51C06D};
constexpr FileId kOther = {0x43000000, 0x51C06E};
constexpr FileId kOtherVolume = {0x12345678, 0x51C06D};

PathForms Missing(const wchar_t* capitals) { return {{capitals, std::nullopt}}; }
PathForms Existing(const wchar_t* capitals, FileId file) { return {{capitals, file}}; }

TEST(SamePlace, ByTheFileWhereItExistsElseByTheFullPath) {
    const struct {
        const char* what;
        PathForms meant, read;
        bool same;
    } cases[] = {
        // The file exists: its identity decides, whatever the text says.
        {"letter case and long form", Existing(L"C:\\GAMES\\OFP\\FLAS~DCH.EXE", kGame),
         Existing(L"C:\\GAMES\\OFP\\FLASHPOINTRESISTANCE.EXE", kGame), true},
        {"another file", Existing(L"C:\\GAMES\\OFP\\GAME.EXE", kGame),
         Existing(L"C:\\GAMES\\OFP\\GAME.EXE", kOther), false},
        {"same index on another volume", Existing(L"C:\\G.EXE", kGame),
         Existing(L"D:\\G.EXE", kOtherVolume), false},
        {"letters lost (Wine's ?)", Existing(L"C:\\ИГРЫ\\ИГРА.EXE", kGame),
         Missing(L"C:\\????\\????.EXE"), false},
        {"the same text, the file not found again", Existing(L"C:\\GAME.EXE", kGame),
         Missing(L"C:\\GAME.EXE"), false},
        {"nothing read", Existing(L"C:\\GAME.EXE", kGame), {}, false},
        // No such file: the full path, with "\" runs as one and no final "\".
        {"same text", Missing(L"C:\\GAME\\X.EXE"), Missing(L"C:\\GAME\\X.EXE"), true},
        {"doubled \\", Missing(L"D:\\TRAIL\\\\X.EXE"), Missing(L"D:\\TRAIL\\X.EXE"), true},
        {"final \\", Missing(L"D:\\TRAIL\\\\"), Missing(L"D:\\TRAIL"), true},
        {"a drive's root keeps its \\", Missing(L"C:\\"), Missing(L"C:"), false},
        {"cut short", Missing(L"C:\\GAME\\XXXXXXXX.EXE"), Missing(L"C:\\GAME\\XXXX"), false},
        {"another folder", Missing(L"C:\\GAME\\X.EXE"), Missing(L"C:\\GAMES\\X.EXE"), false},
        {"a network path keeps its \\\\", Missing(L"\\\\SERVER\\SHARE\\\\X.EXE"),
         Missing(L"\\\\SERVER\\SHARE\\X.EXE"), true},
        {"\\\\ is not \\", Missing(L"\\\\SERVER\\X.EXE"), Missing(L"\\SERVER\\X.EXE"), false},
        {"nothing read of a path", Missing(L"C:\\GAME\\X.EXE"), {}, false},
        // Empty stays empty.
        {"neither has a path", {}, {}, true},
        {"a path where none was set", {}, Missing(L"C:\\X.ICO"), false},
        // Either form of a path with environment variables: as written or expanded.
        {"given back expanded",
         {{L"C:\\%GAMES%\\X.EXE", std::nullopt}, {L"D:\\GAMES\\X.EXE", std::nullopt}},
         Missing(L"D:\\GAMES\\X.EXE"),
         true},
        {"given back as written",
         {{L"C:\\%GAMES%\\X.EXE", std::nullopt}, {L"D:\\GAMES\\X.EXE", std::nullopt}},
         {{L"C:\\%GAMES%\\X.EXE", std::nullopt}, {L"C:\\C:\\GAMES\\X.EXE", std::nullopt}},
         true},
        {"the expanded file found",
         {{L"C:\\%GAMES%\\X.EXE", std::nullopt}, {L"D:\\GAMES\\X.EXE", kGame}},
         Existing(L"D:\\GAMES\\X.EXE", kGame),
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortcut::SamePlace(c.meant, c.read), c.same) << c.what;
    }
}

shortcut::LinkFacts Meant() {
    return {Existing(L"C:\\GAME\\GAME.EXE", kGame), Existing(L"C:\\GAME", kOther),
            L"-connect=192.0.2.10 -port=2302",      L"Launch the game",
            Missing(L"C:\\GAME\\GAME.ICO"),         3};
}

TEST(Compare, WhatWouldNotStartOrShowAsMeant) {
    using Change = void (*)(shortcut::LinkFacts&);
    const struct {
        const char* what;
        Change change;
        shortcut::LostFields lost;
    } cases[] = {
        {"kept whole", [](shortcut::LinkFacts&) {}, {}},
        {"target",
         [](shortcut::LinkFacts& f) { f.target = Missing(L"C:\\GAME\\????.EXE"); },
         {true, false, false, false, false}},
        {"working folder",
         [](shortcut::LinkFacts& f) { f.workingDirectory = {}; },
         {false, true, false, false, false}},
        {"arguments cut off",
         [](shortcut::LinkFacts& f) { f.arguments = L"-connect=192.0.2.10 -port=23"; },
         {false, false, true, false, false}},
        {"arguments in other letters",
         [](shortcut::LinkFacts& f) { f.arguments = L"-CONNECT=192.0.2.10 -PORT=2302"; },
         {false, false, true, false, false}},
        {"description cut short", [](shortcut::LinkFacts& f) { f.description = L"Launch"; }, {}},
        {"description dropped", [](shortcut::LinkFacts& f) { f.description.clear(); }, {}},
        {"another description",
         [](shortcut::LinkFacts& f) { f.description = L"Launch the gamf"; },
         {false, false, false, true, false}},
        {"a longer description",
         [](shortcut::LinkFacts& f) { f.description = L"Launch the game!"; },
         {false, false, false, true, false}},
        {"icon location",
         [](shortcut::LinkFacts& f) { f.iconLocation = {}; },
         {false, false, false, false, true}},
        {"icon index",
         [](shortcut::LinkFacts& f) { f.iconIndex = 0; },
         {false, false, false, false, true}},
        // The same file and folder, by paths too long to start a program by, or in.
        {"target of 260 characters",
         [](shortcut::LinkFacts& f) { f.target[0].capitals = L"C:\\" + WideText(257, L'X'); },
         {true, false, false, false, false}},
        {"target of 259 characters",
         [](shortcut::LinkFacts& f) { f.target[0].capitals = L"C:\\" + WideText(256, L'X'); },
         {}},
        {"working folder of 259 characters with its final \\",
         [](shortcut::LinkFacts& f) {
             f.workingDirectory[0].capitals = L"C:\\" + WideText(255, L'X') + L"\\";
         },
         {}},
        {"working folder of 259 characters without it",
         [](shortcut::LinkFacts& f) {
             f.workingDirectory[0].capitals = L"C:\\" + WideText(256, L'X');
         },
         {false, true, false, false, false}},
    };
    for (const auto& c : cases) {
        shortcut::LinkFacts read = Meant();
        c.change(read);
        const auto lost = shortcut::Compare(Meant(), read);
        EXPECT_EQ(lost.target, c.lost.target) << c.what;
        EXPECT_EQ(lost.workingDirectory, c.lost.workingDirectory) << c.what;
        EXPECT_EQ(lost.arguments, c.lost.arguments) << c.what;
        EXPECT_EQ(lost.description, c.lost.description) << c.what;
        EXPECT_EQ(lost.icon, c.lost.icon) << c.what;
        EXPECT_EQ(lost.Any(), c.lost.Any()) << c.what;
    }
}

TEST(Compare, APathMeantLongerThanAProgramIsStartedBy) {
    // Wine's shell keeps the short form it is given, but no program starts by a path whose
    // long form is that long.
    const WideText longFolder = L"C:\\" + WideText(300, L'X') + L"\\";
    shortcut::LinkFacts meant = Meant();
    meant.target = Existing((longFolder + L"GAME.EXE").c_str(), kGame);
    meant.workingDirectory = Existing(longFolder.c_str(), kOther);
    shortcut::LinkFacts read = meant;
    read.target = Existing(L"C:\\XXXXXX~1\\GAME.EXE", kGame);
    read.workingDirectory = Existing(L"C:\\XXXXXX~1\\", kOther);
    const auto lost = shortcut::Compare(meant, read);
    EXPECT_TRUE(lost.target);
    EXPECT_TRUE(lost.workingDirectory);
    EXPECT_FALSE(lost.arguments || lost.description || lost.icon);
}

// The names tried for process 0x1A2B: the long form of try `attempt`, or the short one.
WideText LongName(unsigned attempt) {
    return attempt == 0 ? L"Vnt-shortcut-00001A2B.tmp"
                        : L"Vnt-shortcut-00001A2B-" + WideText(1, L'0' + attempt) + L".tmp";
}
WideText ShortName(unsigned attempt) { return L"Vnt-" + WideText(1, L'0' + attempt) + L".tmp"; }

// Long names for the first `longTries` tries, short ones for the rest.
std::vector<WideText> Names(unsigned longTries) {
    std::vector<WideText> names;
    for (unsigned attempt = 0; attempt < shortcut::kTemporaryNameTries; ++attempt) {
        names.push_back(attempt < longTries ? LongName(attempt) : ShortName(attempt));
    }
    return names;
}

TEST(TemporaryLinkNames, EachFitsTheLinkObjectsLimitOrTheShortcutIsSavedStraight) {
    const std::vector<WideText> kAllLong = Names(shortcut::kTemporaryNameTries);
    // The shortcut's path: the desktop, "\", a name of 15 characters and ".lnk".
    const auto link = [](std::size_t desktop) { return desktop + 1 + 15 + 4; };
    const struct {
        const char* what;
        std::size_t desktop, linkPath;
        std::vector<WideText> names;
    } cases[] = {
        {"an ordinary desktop", 22, link(22), kAllLong},
        {"the long names just fit", 231, link(231), kAllLong},
        {"only the first long name fits", 232, link(232), Names(1)},
        {"the first long name ends at 259", 233, link(233), Names(1)},
        {"only short names fit", 234, link(234), Names(0)},
        {"the short names end at 259", 249, link(249), Names(0)},
        {"the shortcut's own path of 259 is all that fits", 250, 259, {}},
        {"a short name of the shortcut that fits", 254, 259, {}},
        {"nothing fits: as before", 250, 260, kAllLong},
        {"a desktop longer than any path", 300, link(300), kAllLong},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortcut::TemporaryLinkNames(0x1A2B, c.desktop, c.linkPath), c.names) << c.what;
        if (c.linkPath > shortcut::kLongestLinkPath) continue;
        for (const auto& name : c.names) {
            EXPECT_LE(c.desktop + 1 + name.size(), shortcut::kLongestLinkPath) << c.what;
        }
    }
}

TEST(TemporaryLinkNames, NamedByTheProcessInEightDigits) {
    EXPECT_EQ(shortcut::TemporaryLinkNames(0xFFFFFFFF, 22, 42).front(),
              L"Vnt-shortcut-FFFFFFFF.tmp");
    EXPECT_EQ(shortcut::TemporaryLinkNames(0, 22, 42).back(), L"Vnt-shortcut-00000000-9.tmp");
}

}  // namespace
