#include "app/Unit1.h"
#include "app/messages.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "platform/registry.h"
#include "shortcut/rules.h"

WideText ReadInstallDir() {
    const WideText keyPath(shortcut::KeyPathBelowRoot(RegKeyPath));
    auto value = shortcut::ReadPreferring32BitView([&](bool in64BitView) {
        return platform::ReadRegistryString(RegRootKey, keyPath, RegValueName, in64BitView);
    });
    switch (value.status) {
        case RegistryStatus::WrongType:
            throw RunFailure(WithValue(messages::kWrongType, RegValueName));
        case RegistryStatus::ReadFailed:
            throw RunFailure(WithValue(messages::kReadFailed, RegValueName));
        case RegistryStatus::Found:
        case RegistryStatus::Empty:
        case RegistryStatus::Missing:
            break;
    }
    return std::move(value.text);
}

WideText InstallDirStage() {
    RegRootKey = shortcut::RootKeyFromName(Settings.Lookup(L"reg_root_key"));
    RegKeyPath = Settings.Lookup(L"reg_open_key");
    RegValueName = Settings.Lookup(L"reg_sub_key");
    return ReadInstallDir();
}
