#include "app/Unit1.h"
#include "app/run_failure.h"
#include "app/stages.h"
#include "messages/error_box.h"
#include "messages/messages.h"
#include "platform/registry.h"
#include "registry/rules.h"

WideText ReadInstallDir() {
    const WideText keyPath(registry::KeyPathBelowRoot(RegKeyPath));
    auto value = platform::ReadRegistryString(RegRootKey, keyPath, RegValueName, false);
    if (registry::TryThe64BitView(value.status)) {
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
    return std::move(value.text);
}
