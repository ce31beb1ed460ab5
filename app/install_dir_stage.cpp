#include "app/Unit1.h"
#include "app/messages.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "platform/registry.h"
#include "shortcut/rules.h"

std::string ReadInstallDir() {
    auto value = platform::ReadRegistryString(RegRootKey, shortcut::KeyPathBelowRoot(RegKeyPath),
                                              RegValueName);
    switch (value.status) {
        case platform::RegistryStatus::WrongType:
            throw RunFailure(WithValue(messages::kWrongType, RegValueName));
        case platform::RegistryStatus::ReadFailed:
            throw RunFailure(WithValue(messages::kReadFailed, RegValueName));
        default:
            return std::move(value.text);
    }
}

std::string InstallDirStage() {
    RegRootKey = shortcut::RootKeyFromName(Settings.Lookup("reg_root_key"));
    RegKeyPath = Settings.Lookup("reg_open_key");
    RegValueName = Settings.Lookup("reg_sub_key");
    return ReadInstallDir();
}
