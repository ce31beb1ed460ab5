#include "settings/default_file.h"

namespace settings {

std::vector<ByteText> DefaultLines() {
    const ByteText rule(57, '=');
    // The trailing tabs and blanks of the banner lines are part of the file.
    return {
        rule,
        "|| *Vantrel by Drennic [QS]\t\t\t   ",
        rule,
        rule,
        "|| *Get directory by registry key value\t\t   ",
        rule,
        "reg_root_key=HKEY_LOCAL_MACHINE",
        "reg_open_key=Software\\Codemasters\\Operation Flashpoint",
        "reg_sub_key=MAIN",
        rule,
        "|| *Shortcut informations \t\t\t\t   ",
        rule,
        "shortcut_exe=FLASHPOINTRESISTANCE.EXE",
        "shortcut_name=[QS] OFP Server",
        "shortcut_description=Launch OFP Game to Quorvel's Squad Server",
        rule,
        "|| *Get icon from other file EXE or DLL\t\t   ",
        "|| default: icon file is same as EXE \t\t\t   ",
        "|| default: icon path is the same as EXE\t   \t   ",
        "|| default: icon index is 0 (this require integer value) ",
        rule,
        "shortcut_icon=",
        "shortcut_icon_path=",
        "shortcut_icon_index=",
        rule,
        "|| *Shortcut parameters\t\t\t\t   ",
        rule,
        // 192.0.2.0/24 is reserved for documentation: the default never points at a real host.
        "shortcut_parameters=-connect=192.0.2.10 -port=2302 -sockets -nosplash -nomap "
        "-mod=@ECP;@QS;@drovial",
        rule,
        "|| *at end delete if \"end_del=1\" delete Vnt.exe & Vnt.ini",
        rule,
        "end_del=0",
    };
}

}  // namespace settings
