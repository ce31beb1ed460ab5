// Every message the error box can show; "%s" stands for the value named in the comment. The
// texts are UTF-16, so that their accented letters show the same under every code page.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace messages {

// %s: the settings file's path.
inline constexpr wchar_t kCannotCreate[] = L"Impossible de cr\u00E9er le fichier %s";
inline constexpr wchar_t kCannotOpen[] = L"Impossible d'ouvrir le fichier %s";
inline constexpr wchar_t kShortWrite[] = L"Erreur d'\u00E9criture dans le flux";

// %s: the registry value's name.
inline constexpr wchar_t kWrongType[] = L"Type de donn\u00E9es incorrect pour '%s'";
inline constexpr wchar_t kReadFailed[] = L"Echec \u00E0 l'obtention des donn\u00E9es pour '%s'";

inline constexpr wchar_t kNoInterface[] = L"Interface non support\u00E9e";
// %s: the text of shortcut_icon_index.
inline constexpr wchar_t kNotAnInteger[] = L"'%s' n'est pas une valeur enti\u00E8re correcte";
inline constexpr wchar_t kNoDesktop[] = L"Impossible de trouver le dossier du Bureau";
// %s: the shortcut's name as written in the settings.
inline constexpr wchar_t kBadName[] = L"Nom de raccourci incorrect '%s'";
// %s: the full path of the shortcut file.
inline constexpr wchar_t kCannotSave[] = L"Impossible d'enregistrer le raccourci %s";
// %s: the full path of the shortcut file, then the path the user's shortcut of that name has
// kept since it was set aside.
inline constexpr wchar_t kShortcutNotRestored[] =
    L"Impossible d'enregistrer le raccourci %s : l'ancien n'a pas pu reprendre son nom, il se "
    L"trouve dans %s";

// %s: the program's file name. It runs from inside an archive, alone in a temporary folder.
inline constexpr wchar_t kInsideArchive[] =
    L"Le programme est lanc\u00E9 depuis une archive : extrayez d'abord tous ses fichiers, puis "
    L"lancez %s depuis leur dossier";

// %s: the path the program's file has kept since its removal was called off.
inline constexpr wchar_t kProgramNotRestored[] =
    L"Le programme n'a pas pu reprendre son nom : il se trouve dans %s";

// The text for a COM error without a system message: "Erreur OLE " and the code in 8
// upper-case hexadecimal digits.
inline WideText OleErrorText(std::uint32_t code) {
    WideText text = L"Erreur OLE ";
    AppendHex(text, code, 8);
    return text;
}

// The run needed more memory than it could have.
inline constexpr wchar_t kOutOfMemory[] = L"M\u00E9moire insuffisante";

}  // namespace messages
