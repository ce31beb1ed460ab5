#include "app/Unit1.h"
#include "app/messages.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "platform/registry.h"
#include "shortcut/rules.h"

WideText ReadInstallDir() {
    const WideText keyPath = platform::WideFromAnsi(shortcut::KeyPathBelowRoot(RegKeyPath));
    const WideText valueName = platform::WideFromAnsi(RegValueName);
    auto value = shortcut::ReadPreferring32BitView([&](bool in64BitView) {
        return platform::ReadRegistryString(RegRootKey, keyPath, valueName, in64BitView);
    });
    switch (value.status) {
        case RegistryStatus::WrongType:
            throw RunFailure(WithValue(messages::kWrongType, valueName));
        case RegistryStatus::ReadFailed:
            throw RunFailure(WithValue(messages::kReadFailed, valueName));
        case RegistryStatus::Found:
        case RegistryStatus::Empty:
        case RegistryStatus::Missing:
            break;
    }
    return std::move(value.text);
}

WideText InstallDirStage() {
    RegRootKey = shortcut::RootKeyFromName(Settings.Lookup("reg_root_key"));
    RegKeyPath = Settings.Lookup("reg_open_key");
    RegValueName = Settings.Lookup("reg_sub_key");
    return ReadInstallDir();
}
