// The folders that archivers make in the user's temporary folder for a program started from
// inside an archive, where the program finds none of the archive's other files beside it.
#pragma once

#include "base/text.h"

namespace settings {

// True for the name of such a folder, its letters compared without regard to case:
// - Windows' zip folder: "Temp", a number, "_" and the zip's name ("Temp1_Vantrel.zip");
// - its newer form: an identifier of hexadecimal digits and "-", "_", the zip's name and more
//   after it ("0f3c…-…_Vantrel.zip.4a1");
// - 7-Zip's: "7zO" and hexadecimal digits ("7zO8A4C2E1F");
// - WinRAR's: "Rar$EX" and letters, digits and "." ("Rar$EXa1234.5678").
bool IsArchiverFolderName(WideView name);

}  // namespace settings
