#include "app/Unit1.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "platform/registry.h"
#include "registry/rules.h"

namespace {

InstallDirFound LookUpInstallDir() {
    const WideText keyPath(registry::KeyPathBelowRoot(RegKeyPath));
    auto value = platform::ReadRegistryString(RegRootKey, keyPath, RegValueName, false);
    const bool in64BitView = registry::TryThe64BitView(value.status);
    if (in64BitView) {
        value = platform::ReadRegistryString(RegRootKey, keyPath, RegValueName, true);
    }
    switch (value.status) {
        case registry::ValueStatus::WrongType:
            throw RunFailure(messages::WithValue(messages::kWrongType, RegValueName));
        case registry::ValueStatus::ReadFailed:
            throw RunFailure(messages::WithValue(messages::kReadFailed, RegValueName));
        case registry::ValueStatus::Found:
        case registry::ValueStatus::Empty:
        case registry::ValueStatus::Missing:
            break;
    }
    return {std::move(value.text), value.status, in64BitView};
}

}  // namespace

WideText ReadInstallDir() { return LookUpInstallDir().dir; }

InstallDirFound InstallDirStage(const settings::Settings& settings) {
    RegRootKey = registry::RootKeyFromName(settings.Lookup(L"reg_root_key"));
    RegKeyPath = settings.Lookup(L"reg_open_key");
    RegValueName = settings.Lookup(L"reg_sub_key");
    return LookUpInstallDir();
}
