#include "settings/archive_folder.h"

#include <gtest/gtest.h>

#include "wide_print.h"

namespace {

TEST(ArchiverFolder, TheNamesArchiversMake) {
    for (const wchar_t* name : {
             L"Temp1_Vantrel.zip",
             L"Temp12_Vantrel 1.0 (OFP).zip",
             L"TEMP3_VANTREL.ZIP",
             L"0f3c2a1b-8e4d-4c6a-9b7e-5d1f2a3b4c5d_Vantrel.zip.4a1",
             L"1B4E28BA_Vantrel.zip.x",
             L"7zO8A4C2E1F",
             L"7zo0",
             L"Rar$EXa1234.5678",
             L"rar$exb7276.39712",
         }) {
        EXPECT_TRUE(settings::IsArchiverFolderName(name)) << testing::PrintToString(WideText(name));
    }
}

TEST(ArchiverFolder, NamesPeopleGiveFolders) {
    for (const wchar_t* name : {
             L"Vantrel",
             L"Vantrel.zip",
             L"Temp",
             L"Temp1",
             L"Temp_Vantrel.zip",
             L"Temp1_.zip",             // no zip's name
             L"Temp1_Vantrel",          // no ".zip"
             L"Temp1x_Vantrel.zip",     // no number alone
             L"Temp1_Vantrel.zip.bak",  // "Temp1" is no identifier of hexadecimal digits
             L"_Vantrel.zip.4a1",       // no identifier
             L"0f3c_Vantrel.zip",       // nothing after ".zip."
             L"0f3c_.zip.4a1",          // no zip's name
             L"Game_Vantrel.zip.4a1",   // letters beyond f
             L"7zO",
             L"7-Zip",
             L"7zO8A4C2E1F.old",
             L"7zE8A4C2E1F",
             L"Rar$EX",
             L"Rar$DIa1234.5678",
             L"Rar$EXa 1234",
             L"WinRAR",
             L"",
         }) {
        EXPECT_FALSE(settings::IsArchiverFolderName(name))
            << testing::PrintToString(WideText(name));
    }
}

}  // namespace
