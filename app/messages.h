// Every message the error box can show, in the ANSI code page (windows-1252 for the accented
// letters); "%s" stands for the value named in the comment.
#pragma once

#include <cstdint>
#include <string>

namespace messages {

// %s: the settings file's path.
inline constexpr char kCannotCreate[] =
    "Impossible de cr\xE9"
    "er le fichier %s";
inline constexpr char kCannotOpen[] = "Impossible d'ouvrir le fichier %s";
inline constexpr char kShortWrite[] =
    "Erreur d'\xE9"
    "criture dans le flux";

// %s: the registry value's name.
inline constexpr char kWrongType[] =
    "Type de donn\xE9"
    "es incorrect pour '%s'";
inline constexpr char kReadFailed[] =
    "Echec \xE0 l'obtention des donn\xE9"
    "es pour '%s'";

// The text for a COM error without a system message: "Erreur OLE " and the code in 8
// upper-case hexadecimal digits.
inline std::string OleErrorText(std::uint32_t code) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "Erreur OLE ";
    for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(code >> shift) & 0xF];
    return text;
}
inline constexpr char kNoInterface[] =
    "Interface non support\xE9"
    "e";
// %s: the text of shortcut_icon_index.
inline constexpr char kNotAnInteger[] =
    "'%s' n'est pas une valeur enti\xE8"
    "re correcte";
inline constexpr char kNoDesktop[] = "Impossible de trouver le dossier du Bureau";
// %s: the shortcut's name as written in the settings.
inline constexpr char kBadName[] = "Nom de raccourci incorrect '%s'";
// %s: the full path of the shortcut file.
inline constexpr char kCannotSave[] = "Impossible d'enregistrer le raccourci %s";

// The run needed more memory than it could have.
inline constexpr char kOutOfMemory[] =
    "M\xE9"
    "moire insuffisante";

}  // namespace messages
