#include "findings/findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/default_file.h"
#include "settings/settings.h"
#include "tests/support/code_pages.h"
#include "tests/support/name_comparers.h"
#include "wide_print.h"

namespace {

using findings::Grade;

// Code page 1251's letters: bytes 0xC0 to 0xFF are А to я; the rest as Latin-1.
std::size_t Cyrillic(std::string_view ansi, wchar_t* out) {
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0xC0 ? 0x410 + (byte - 0xC0) : byte;
    }
    return ansi.size();
}

const findings::Reading kReading{AsciiNamesEqual, Latin1, 1252, Cyrillic, 1251};

const std::string kGood =
    "reg_root_key=HKEY_LOCAL_MACHINE\r\n"
    "reg_open_key=Software\\Codemasters\\Operation Flashpoint\r\n"
    "reg_sub_key=MAIN\r\n"
    "shortcut_exe=FLASHPOINTRESISTANCE.EXE\r\n"
    "shortcut_name=[NW] Nordwind\r\n"
    "shortcut_description=Join the Nordwind squad\r\n"
    "shortcut_parameters=-connect=203.0.113.25 -port=2302 -nosplash\r\n"
    "end_del=0\r\n";

// The good file with one text replaced (which must be there).
std::string Changed(const std::string& from, const std::string& to, std::string text = kGood) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string Utf16Le(const std::string& ascii, bool mark) {
    std::string bytes = mark ? "\xFF\xFE" : "";
    for (const char c : ascii) bytes += {c, '\0'};
    return bytes;
}

std::vector<findings::Finding> FindingsOf(const std::string& bytes) {
    return findings::FindingsOf(findings::ReadSettingsFile(bytes, kReading), kReading);
}

std::string Narrow(const WideText& text) {
    std::string narrow;
    for (const wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// A finding as the table expects it: its grade, line, setting and a part of its text.
struct Expected {
    Grade grade;
    std::size_t line;
    const wchar_t* setting;
    const wchar_t* says;
};

TEST(Findings, EachMistakeIsNamedWithItsGradeLineAndFix) {
    static constexpr char kBinary[] =
        "\x7F"
        "ELF\x01\x02\xFF\xFE\x00 reg_root_key=X";
    const std::string icon = "shortcut_icon=ofp.ico\r\n";
    const struct {
        const char* label;
        std::string bytes;
        std::vector<Expected> expected;
    } cases[] = {
        {"a good file", kGood, {}},
        {"the default file: its placeholders",
         std::string(AsView(settings::JoinLines(settings::DefaultLines()))),
         {{Grade::Advice, 14, L"shortcut_name", L"still the default file's \"[QS] OFP Server\""},
          {Grade::Advice, 15, L"shortcut_description", L"still the default file's"},
          {Grade::Advice, 28, L"shortcut_parameters", L"placeholder server 192.0.2.10,"}}},
        {"a longer address that begins with the placeholder's",
         Changed("203.0.113.25", "192.0.2.100"),
         {}},
        // Names the program never reads.
        {"a key's setting misspelled",
         Changed("reg_open_key", "reg_opne_key"),
         {{Grade::Refused, 2, L"reg_open_key",
           L"reg_opne_key is no setting's name, so the program never reads this line and takes "
           L"reg_open_key as empty. Did you mean reg_open_key? Write "
           L"reg_open_key=Software\\Codemasters\\Operation Flashpoint"}}},
        {"the value's setting without its second _",
         Changed("reg_sub_key", "reg_subkey"),
         {{Grade::Refused, 3, L"reg_sub_key", L"Did you mean reg_sub_key?"}}},
        {"the arguments' setting misspelled",
         Changed("shortcut_parameters", "shortcut_paramaters"),
         {{Grade::Refused, 7, L"shortcut_parameters", L"Did you mean shortcut_parameters?"}}},
        {"a - for a _ in the name",
         Changed("shortcut_name", "shortcut-name"),
         {{Grade::Refused, 5, L"shortcut_name", L"shortcut-name is no setting's name"}}},
        {"a misspelled line below the right one",
         kGood + "end_dell=1\r\n",
         {{Grade::Refused, 9, L"end_del", L"(it reads end_del from line 8 (end_del=0))"}}},
        {"a blank before the =",
         Changed("shortcut_name=", "shortcut_name ="),
         {{Grade::Refused, 5, L"shortcut_name",
           L"the name has a blank before the = or at its start, so the program never reads this "
           L"line and takes shortcut_name as empty. Write shortcut_name=[NW] Nordwind"}}},
        {"a blank at the name's start",
         Changed("end_del=0", " end_del = 1"),
         {{Grade::Refused, 8, L"end_del", L"Write end_del=1"}}},
        {"a comment with blanks around its name", "Auteur = Drennic\r\n" + kGood, {}},
        // Lines that stay comments, as the program reads them.
        {"comment lines that hold an =",
         "; set end_del=1 to delete the files\r\n|| *at end delete if \"end_del=1\"\r\n" +
             std::string(57, '=') + "\r\n" + kGood,
         {}},
        {"a setting's name in capitals", Changed("end_del", "END_DEL"), {}},
        // Settings written twice.
        {"a new server below the old one",
         kGood + "shortcut_parameters=-connect=198.51.100.7\r\n",
         {{Grade::Refused, 9, L"shortcut_parameters",
           L"the program reads only its first line, line 7 (shortcut_parameters=-connect="
           L"203.0.113.25 -port=2302 -nosplash), so players get \"-connect=203.0.113.25 "
           L"-port=2302 -nosplash\", not this line's value"}}},
        {"a line written twice alike",
         kGood + "end_del=0\r\n",
         {{Grade::Advice, 9, L"end_del", L"written again with the same value"}}},
        // The registry.
        {"a root by its abbreviation",
         Changed("=HKEY_LOCAL_MACHINE", "=HKLM"),
         {{Grade::Refused, 1, L"reg_root_key",
           L"reg_root_key names no registry root: the install folder is empty on every machine, "
           L"so players' shortcut points at \\FLASHPOINTRESISTANCE.EXE at the root of their "
           L"drive. Write reg_root_key=HKEY_LOCAL_MACHINE"}}},
        {"a root with a blank",
         Changed("=HKEY_LOCAL_MACHINE", "=HKEY_LOCAL_MACHINE "),
         {{Grade::Refused, 1, L"reg_root_key", L"Write reg_root_key=HKEY_LOCAL_MACHINE"}}},
        {"no root line",
         Changed("reg_root_key=HKEY_LOCAL_MACHINE\r\n", ""),
         {{Grade::Refused, 0, L"reg_root_key", L"Add the line reg_root_key=HKEY_LOCAL_MACHINE"}}},
        {"a root no installer writes",
         Changed("HKEY_LOCAL_MACHINE", "HKEY_PERFORMANCE_DATA"),
         {{Grade::Refused, 1, L"reg_root_key", L"a root where no installer writes"}}},
        {"a key path from the registry editor's address bar",
         Changed("reg_open_key=Software", "reg_open_key=\"Computer\\HKEY_LOCAL_MACHINE\\Software") +
             "",
         {{Grade::Refused, 2, L"reg_open_key",
           L"the key path holds quotes; the registry editor's \"Computer\\\"; the root "
           L"HKEY_LOCAL_MACHINE, which belongs in reg_root_key: no player's registry has that "
           L"key. Write reg_open_key=Software\\Codemasters\\Operation Flashpoint"}}},
        {"a key path under another root's abbreviation",
         Changed("=HKEY_LOCAL_MACHINE", "=HKEY_CURRENT_USER",
                 Changed("reg_open_key=", "reg_open_key=HKLM\\")),
         {{Grade::Refused, 2, L"reg_open_key",
           L"Write reg_root_key=HKEY_LOCAL_MACHINE and reg_open_key=Software\\Codemasters"}}},
        {"a key path from a French registry editor's address bar",
         Changed("reg_open_key=", "reg_open_key=Ordinateur\\HKEY_LOCAL_MACHINE\\"),
         {{Grade::Refused, 2, L"reg_open_key",
           L"the key path holds the registry editor's \"Ordinateur\\\"; the root "
           L"HKEY_LOCAL_MACHINE, which belongs in reg_root_key"}}},
        {"no key path: the value straight below the root",
         Changed("Software\\Codemasters\\Operation Flashpoint", ""),
         {{Grade::Refused, 2, L"reg_open_key", L"reg_open_key is empty"}}},
        {"no key path line",
         Changed("reg_open_key=Software\\Codemasters\\Operation Flashpoint\r\n", ""),
         {{Grade::Refused, 0, L"reg_open_key", L"reg_open_key is empty"}}},
        {"a key's name with a blank",
         Changed("Codemasters\\", "Codemasters \\"),
         {{Grade::Refused, 2, L"reg_open_key", L"a blank at the start or end of a key's name"}}},
        {"a key's name too long",
         Changed("Codemasters", std::string(256, 'k')),
         {{Grade::Refused, 2, L"reg_open_key", L"longer than the 255 characters"}}},
        {"a key path from 64-bit regedit",
         Changed("Software\\Codemasters", "SOFTWARE\\WOW6432Node\\Codemasters"),
         {{Grade::Advice, 2, L"reg_open_key",
           L"Write reg_open_key=SOFTWARE\\Codemasters\\Operation Flashpoint (the 32-bit program "
           L"reads that view by itself)"}}},
        {"a value name with a blank",
         Changed("=MAIN", "=MAIN "),
         {{Grade::Refused, 3, L"reg_sub_key", L"Write reg_sub_key=MAIN"}}},
        {"the key's default value", Changed("=MAIN", "="), {}},
        // The target.
        {"no target file",
         Changed("=FLASHPOINTRESISTANCE.EXE", "="),
         {{Grade::Refused, 4, L"shortcut_exe",
           L"shortcut_exe is empty: the shortcut points at a "
           L"folder (<install folder>\\), not at a program"}}},
        {"a full path",
         Changed("=FLASHPOINTRESISTANCE.EXE", "=C:\\OFP\\FLASHPOINTRESISTANCE.EXE"),
         {{Grade::Refused, 4, L"shortcut_exe", L"such as shortcut_exe=FLASHPOINTRESISTANCE.EXE"}}},
        {"a network path",
         Changed("=FLASHPOINTRESISTANCE.EXE", "=\\\\server\\OFP\\GAME.EXE"),
         {{Grade::Refused, 4, L"shortcut_exe", L"shortcut_exe is a full path"}}},
        {"in quotes",
         Changed("=FLASHPOINTRESISTANCE.EXE", "=\"FLASHPOINTRESISTANCE.EXE\""),
         {{Grade::Refused, 4, L"shortcut_exe", L"Write shortcut_exe=FLASHPOINTRESISTANCE.EXE"}}},
        {"a folder with a blank at its end",
         Changed("=FLASHPOINTRESISTANCE.EXE", "=Bin \\GAME.EXE"),
         {{Grade::Refused, 4, L"shortcut_exe",
           L"the folder name \"Bin \" holds a blank or a dot at its end"}}},
        {"a device name",
         Changed("=FLASHPOINTRESISTANCE.EXE", "=con.exe"),
         {{Grade::Refused, 4, L"shortcut_exe",
           L"the file name \"con.exe\" holds the device name con"}}},
        {"a character no file name holds",
         Changed("=FLASHPOINTRESISTANCE.EXE", "=GAME|1.EXE"),
         {{Grade::Refused, 4, L"shortcut_exe", L"holds the character '|'"}}},
        {"a folder below the install folder",
         Changed("=FLASHPOINTRESISTANCE.EXE", "=Bin\\GAME.EXE"),
         {}},
        // The shortcut's name, and the boxes the settings bring.
        {"no shortcut name",
         Changed("=[NW] Nordwind", "="),
         {{Grade::Refused, 5, L"shortcut_name", L"a desktop file named \".lnk\". Write"}}},
        {"no shortcut name, and the program removes itself",
         Changed("end_del=0", "end_del=1", Changed("=[NW] Nordwind", "=")),
         {{Grade::Refused, 5, L"shortcut_name", L"the program deletes itself (end_del=1)"}}},
        {"a name Windows can't save",
         Changed("[NW] Nordwind", "NW/Nordwind"),
         {{Grade::Refused, 5, L"shortcut_name",
           L"players get the error box \"Nom de raccourci incorrect 'NW/Nordwind'\" and no "
           L"shortcut"}}},
        {"an icon index with a blank after it",
         kGood + icon + "shortcut_icon_index=12 \r\n",
         {{Grade::Refused, 10, L"shortcut_icon_index",
           L"players get the error box \"'12 ' n'est pas une valeur enti\u00E8re correcte.\" and "
           L"no shortcut: the icon's index is a whole number (such as 0, 12 or -1) with nothing "
           L"after it, not even a blank. Write shortcut_icon_index=12"}}},
        {"an icon index without an icon", kGood + "shortcut_icon_index=x\r\n", {}},
        // The removal and the icon beside the program.
        {"end_del as a word",
         Changed("end_del=0", "end_del=true"),
         {{Grade::Advice, 8, L"end_del", L"end_del is \"true\": only 1, exactly,"}}},
        {"an icon file that is not handed out",
         kGood + icon + "shortcut_icon_path=this\r\n",
         {{Grade::Advice, 10, L"shortcut_icon_path", L"players get only Vnt.exe"}}},
        {"the program's own icon, and the program deleted",
         Changed("end_del=0", "end_del=1") + "shortcut_icon=vnt.EXE\r\nshortcut_icon_path=this\r\n",
         {{Grade::Advice, 10, L"shortcut_icon_path", L"end_del=1 deletes Vnt.exe"}}},
        {"the program's own icon, the program kept",
         kGood + "shortcut_icon=Vnt.exe\r\nshortcut_icon_path=this\r\n",
         {}},
        // Files that hold no setting.
        {"an empty file", "", {{Grade::Refused, 0, L"", L"the file holds none of the settings"}}},
        {"a binary file",
         std::string(kBinary, sizeof kBinary - 1),
         {{Grade::Refused, 0, L"", L"the file holds none of the settings"}}},
        {"UTF-16 without a byte-order mark",
         Utf16Le(kGood, false),
         {{Grade::Refused, 0, L"", L"the file holds none of the settings"}}},
        {"UTF-16 with its byte-order mark", Utf16Le(kGood, true), {}},
        // Letters outside ASCII in an ANSI file: only the lines the program reads count.
        {"an accent in a comment line only", "; R\xE9glages de la communaut\xE9\r\n" + kGood, {}},
        {"an accent in the shortcut's name",
         Changed("[NW] Nordwind", "[NW] \xC9lite"),
         {{Grade::Advice, 5, L"",
           L"on a Windows of code page 1251 this line reads (shortcut_name=[NW] \u0419lite). Save "
           L"the file as UTF-8 or UTF-16"}}},
        {"the same name in UTF-8", Changed("[NW] Nordwind", "[NW] \xC3\x89lite"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto found = FindingsOf(c.bytes);
        ASSERT_EQ(found.size(), c.expected.size()) << (found.empty() ? "" : Narrow(found[0].text));
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].grade, c.expected[i].grade) << i;
            EXPECT_EQ(found[i].line, c.expected[i].line) << i;
            EXPECT_EQ(found[i].setting, c.expected[i].setting) << i;
            EXPECT_NE(found[i].text.find(c.expected[i].says), WideText::npos)
                << Narrow(found[i].text);
        }
    }
}

TEST(Findings, RefusedComeFirstAndEachNamesItsLine) {
    const auto found = findings::FindingsOf(
        findings::ReadSettingsFile(
            Changed("end_del=0", "end_del=yes", Changed("reg_sub_key", "reg_subkey")), kReading),
        kReading);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(findings::Describe(found[0]).find(L"line 3 (reg_subkey=MAIN): reg_subkey is"), 0u);
    EXPECT_EQ(found[1].grade, Grade::Advice);
    EXPECT_EQ(findings::Describe(found[1]).find(L"line 8 (end_del=yes): end_del is"), 0u);
    const findings::Finding missing{Grade::Refused, 0, {}, L"reg_root_key", L"text"};
    EXPECT_EQ(findings::Describe(missing), L"no line reg_root_key=: text");
    const findings::Finding tab{Grade::Refused, 2, L"a=\tb", L"a", L"text"};
    EXPECT_EQ(findings::Describe(tab), L"line 2 (a=\\x09b): text");
}

TEST(Findings, LinesWrittenAgainAlikeAreAdviceHoweverMany) {
    std::string text = kGood;
    for (int i = 0; i < 25; ++i) text += "end_del=0\r\n";
    const auto found = FindingsOf(text);
    ASSERT_EQ(found.size(), 21u);
    for (const auto& finding : found) EXPECT_EQ(finding.grade, Grade::Advice);
    EXPECT_EQ(found.back().text,
              L"and 5 more lines that write a setting again with the same value");
}

TEST(Findings, AVeryLongLineIsQuotedInPart) {
    const std::string text = kGood + "mod=" + std::string(1 << 20, 'a') + "\r\n";
    const auto found = FindingsOf(text);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 9u);
    EXPECT_LT(findings::Describe(found[0]).size(), 1000u);
    EXPECT_NE(found[0].lineText.find(L"aaa\u2026"), WideText::npos);
}

TEST(Findings, MillionsOfUnreadLinesAreCountedNotListed) {
    std::string text = kGood;
    for (int i = 0; i < 100000; ++i) text += "mod=@ECP\r\n";
    const auto found = FindingsOf(text);
    ASSERT_EQ(found.size(), 21u);
    EXPECT_EQ(found.back().text,
              L"and 99980 more lines like the ones above, which the program never reads");
}

// The lines the rules read are the lines the program reads: the same first line of each name,
// with the same value, whatever the line ends and the encoding.
TEST(Findings, EachSettingIsReadFromTheLineTheProgramReads) {
    const std::string texts[] = {
        "end_del=1\n\rshortcut_name=a\rshortcut_name=b\r\n",
        "x\r\r\nreg_sub_key= MAIN \nreg_sub_key=other",
        "shortcut_exe=a=b\r\nend_del=0\0end_del=1",
        Utf16Le("\r\nshortcut_icon=i.ico\n", true),
        "\xEF\xBB\xBFshortcut_description=\xC3\xA9t\xC3\xA9\r\n",
    };
    for (const std::string& text : texts) {
        settings::Settings program(AsciiNamesEqual, Latin1);
        program.Load(ByteText(text.data(), text.size()));
        const auto file = findings::ReadSettingsFile(text, kReading);
        for (const WideView name : settings::kNamesRead) {
            const auto line = findings::LineOf(file, name, AsciiNamesEqual);
            const WideText value = line ? line->text.substr(line->text.find(L'=') + 1) : WideText();
            EXPECT_EQ(value, program.Lookup(name)) << Narrow(WideText(name));
        }
    }
}

TEST(BoxFinding, ABoxGetsItsLineMeaningAndFix) {
    const auto file = findings::ReadSettingsFile(kGood, kReading);
    const auto cannotSave = findings::BoxFinding(
        L"Impossible d'enregistrer le raccourci C:\\Users\\a\\Desktop\\x.lnk.", file, kReading);
    ASSERT_TRUE(cannotSave);
    EXPECT_EQ(cannotSave->grade, Grade::Refused);
    EXPECT_EQ(cannotSave->line, 5u);
    EXPECT_NE(cannotSave->text.find(L"Shorten shortcut_name="), WideText::npos);
    const auto wrongType =
        findings::BoxFinding(L"Type de donn\u00E9es incorrect pour 'MAIN'.", file, kReading);
    ASSERT_TRUE(wrongType);
    EXPECT_EQ(wrongType->line, 3u);
    // The settings' own rules hold these already, with their line.
    EXPECT_FALSE(findings::BoxFinding(L"Nom de raccourci incorrect 'a/b'.", file, kReading));
    EXPECT_FALSE(
        findings::BoxFinding(L"'x' n'est pas une valeur enti\u00E8re correcte.", file, kReading));
    const auto other = findings::BoxFinding(L"Erreur OLE 80040154", file, kReading);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->line, 0u);
}

TEST(EncodingName, NamesWhatTheProgramReads) {
    const struct {
        std::string bytes;
        const wchar_t* name;
    } cases[] = {
        {kGood, L"ANSI, read here in code page 1252"},
        {"\xEF\xBB\xBF" + kGood, L"UTF-8 with a byte-order mark"},
        {"a=\xC3\xA9", L"UTF-8 without a byte-order mark"},
        {Utf16Le(kGood, true), L"UTF-16 little-endian"},
        {"\xFE\xFF", L"UTF-16 big-endian"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findings::EncodingName(findings::ReadSettingsFile(c.bytes, kReading), 1252),
                  c.name);
    }
}

}  // namespace
