#include "cleanup/removal.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "wide_print.h"

namespace {

TEST(Removal, OnlyExactlyOne) {
    EXPECT_TRUE(cleanup::RemovalRequested(L"1"));
    for (const wchar_t* value : {L"", L"0", L"01", L"1 ", L" 1", L"true", L"11", L"\uFF11"}) {
        EXPECT_FALSE(cleanup::RemovalRequested(value)) << value;
    }
}

TEST(Removal, NotWithoutAnInstallFolderAndTheTargetInIt) {
    // The game not installed yet, uninstalled with its key left, or another edition: the
    // program and its settings stay to make a working shortcut later.
    const struct {
        const wchar_t* endDel;
        const wchar_t* installDir;
        bool targetExists;
        bool goesAhead;
    } cases[] = {
        {L"1", L"C:\\Games\\OFP", true, true},
        {L"1", L"\\", true, true},  // a folder, if an odd one
        {L"1", L"C:\\Games\\OFP", false, false},
        {L"1", L"", false, false},
        {L"1", L"", true, false},  // a target found by another way is no install folder
        {L"0", L"C:\\Games\\OFP", true, false},
        {L"", L"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanup::RemovalGoesAhead(c.endDel, c.installDir, c.targetExists), c.goesAhead)
            << testing::PrintToString(WideText(c.endDel)) << " "
            << testing::PrintToString(WideText(c.installDir)) << " " << c.targetExists;
    }
}

TEST(Removal, FileNameOfLettersDigitsAndDots) {
    EXPECT_EQ(cleanup::RemovalFileName(0x1A2Bu), L"Vnt-removal-00001A2B.tmp");
    EXPECT_EQ(cleanup::RemovalFileName(0xFFFFFFFFu), L"Vnt-removal-FFFFFFFF.tmp");
    EXPECT_NE(cleanup::RemovalFileName(1), cleanup::RemovalFileName(2));
}

TEST(Removal, SettingsNameBesideTheProgramsName) {
    EXPECT_EQ(cleanup::RemovalSettingsName(0x1A2Bu), L"Vnt-removal-00001A2B.ini");
    EXPECT_EQ(cleanup::RemovalSettingsName(0x1A2Bu, 3), L"Vnt-removal-00001A2B-3.ini");
    for (unsigned attempt = 0; attempt < cleanup::kRemovalNameTries; ++attempt) {
        const WideText program = cleanup::RemovalFileName(7, attempt);
        const WideText settings = cleanup::RemovalSettingsName(7, attempt);
        EXPECT_EQ(settings.size(), program.size());  // a folder that fits one fits both
        EXPECT_EQ(settings.substr(0, settings.size() - 4), program.substr(0, program.size() - 4));
        EXPECT_NE(settings, program);
    }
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

const WideText kProgram = L"Vnt-removal-00001A2B.tmp";
const WideText kSettings = L"Vnt-removal-00001A2B.ini";

TEST(Removal, CommandLineIsOneQuotedCommandWithoutAutoRun) {
    const WideText command =
        cleanup::RemovalCommandLine(L"C:\\windows\\system32", kProgram, kSettings);
    // /D: no AutoRun command of the registry runs first. /C and one quoted text: the
    // interpreter strips the outer quotes only, and keeps those inside.
    EXPECT_EQ(command.rfind(L"cmd /D ", 0), 0u) << testing::PrintToString(command);
    EXPECT_NE(command.find(L" /C \""), WideText::npos) << testing::PrintToString(command);
    EXPECT_EQ(command.back(), L'"');
    // The loop, "set /p" and "else" need command extensions, and no "!" is delayed expansion,
    // whatever the registry sets for every interpreter.
    EXPECT_EQ(command.rfind(L"cmd /D /E:ON /V:OFF ", 0), 0u) << testing::PrintToString(command);
}

TEST(Removal, CommandLineNamesOnlyTheFilesAndTheSystemFolder) {
    // The program's folder is the command's current folder, never its text: the command holds
    // the files' names, and no path but the system folder's.
    const WideText otherProgram = L"Vnt-removal-FFFFFFFF-9.tmp";
    const WideText otherSettings = L"Vnt-removal-FFFFFFFF-9.ini";
    const WideText system = L"C:\\windows\\system32";
    const WideText otherSystem = L"D:\\WINNT\\System32";
    const WideText command = cleanup::RemovalCommandLine(system, kProgram, kSettings);
    EXPECT_NE(command.find(kProgram), WideText::npos);
    EXPECT_NE(command.find(kSettings), WideText::npos);
    EXPECT_EQ(Replaced(Replaced(command, kProgram, otherProgram), kSettings, otherSettings),
              cleanup::RemovalCommandLine(system, otherProgram, otherSettings));
    EXPECT_EQ(Replaced(command, system, otherSystem),
              cleanup::RemovalCommandLine(otherSystem, kProgram, kSettings));
    EXPECT_EQ(Replaced(command, system + L"\\", L"").find(L'\\'), WideText::npos)
        << testing::PrintToString(command);
}

TEST(Removal, CommandStartsTheBestWayTheSystemTakes) {
    // The job the program runs in may forbid breaking away (the start is refused with access
    // denied), XP has no list of handles to inherit, a system may refuse the list, and a command
    // started inside a job that ends it with the program is not started there: each start tried
    // in turn, the first one that starts kept.
    using Way = cleanup::CommandStart;
    using Tried = std::vector<std::pair<bool, bool>>;  // (breakaway, only its handles), in order
    const Tried kAll = {{true, true}, {false, true}, {true, false}, {false, false}};
    const struct {
        const char* what;
        bool handleList;
        bool mayStayInJob;
        bool breakawayRefused;
        bool listRefused;
        bool anyStarts;
        bool started;
        Tried tried;
    } cases[] = {
        {"Vista on, no job or one that allows it",
         true,
         true,
         false,
         false,
         true,
         true,
         {{true, true}}},
        {"a job that forbids breaking away",
         true,
         true,
         true,
         false,
         true,
         true,
         {{true, true}, {false, true}}},
        {"XP", false, true, false, false, true, true, {{true, false}}},
        {"XP in a job that forbids it",
         false,
         true,
         true,
         false,
         true,
         true,
         {{true, false}, {false, false}}},
        {"the list refused",
         true,
         true,
         false,
         true,
         true,
         true,
         {{true, true}, {false, true}, {true, false}}},
        {"both refused", true, true, true, true, true, true, kAll},
        {"no interpreter", true, true, false, false, false, false, kAll},
        {"a job that ends it and forbids breaking away",
         true,
         false,
         true,
         false,
         true,
         false,
         {{true, true}, {true, false}}},
        {"XP, a job that ends it and forbids breaking away",
         false,
         false,
         true,
         false,
         true,
         false,
         {{true, false}}},
        {"a job that ends it but lets it leave",
         true,
         false,
         false,
         false,
         true,
         true,
         {{true, true}}},
    };
    for (const auto& c : cases) {
        Tried tried;
        const bool started =
            cleanup::StartCommand(c.handleList, c.mayStayInJob, [&](const Way& way) {
                tried.emplace_back(way.breakaway, way.onlyItsHandles);
                return c.anyStarts && !(way.breakaway && c.breakawayRefused) &&
                       !(way.onlyItsHandles && c.listRefused);
            });
        EXPECT_EQ(started, c.started) << c.what;
        EXPECT_EQ(tried, c.tried) << c.what;
    }
}

TEST(Removal, CommandOutlivesTheJobItStartsIn) {
    const std::uint32_t kill = cleanup::kKillOnJobClose;
    const std::uint32_t silent = cleanup::kSilentBreakawayOk;
    constexpr std::uint32_t kBreakawayOk = 0x00000800;  // JOB_OBJECT_LIMIT_BREAKAWAY_OK
    const struct {
        const char* what;
        bool inJob, limitsKnown;
        std::uint32_t flags;
        bool outlives;
    } cases[] = {
        {"no job", false, false, 0, true},
        {"a job that leaves its processes", true, true, 0, true},
        {"a job that ends them when it closes", true, true, kill, false},
        {"one that ends them, whatever may break away", true, true, kill | kBreakawayOk, false},
        {"one that ends them, but not its starts, which leave it", true, true, kill | silent, true},
        {"a job whose limits the system does not give", true, false, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanup::OutlivesInsideJob(c.inJob, c.limitsKnown, c.flags), c.outlives)
            << c.what;
    }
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
