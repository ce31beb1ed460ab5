#include "platform/shell.h"

#include <algorithm>

#include "platform/win32.h"
// win32.h first: the shell headers need the Windows types.
#include <shlobj.h>

namespace platform {

namespace {

// CLSID_ShellLink. Defined here, with the interfaces' identifiers from __uuidof, instead of
// being taken from libuuid, whose one object file of every identifier would add 36 KB.
constexpr CLSID kShellLinkClass = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace

struct ShellLink::Interfaces {
    ComPtr<IUnknown> object;
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
};

MadeShellLink ShellLink::Make() {
    auto interfaces = std::make_unique<Interfaces>();
    const HRESULT result =
        CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         __uuidof(IUnknown), interfaces->object.put());
    if (FAILED(result)) return ShellLinkFailure{false, static_cast<std::uint32_t>(result)};
    if (!interfaces->link.QueryFrom(interfaces->object, __uuidof(IShellLinkW)) ||
        !interfaces->file.QueryFrom(interfaces->object, __uuidof(IPersistFile))) {
        return ShellLinkFailure{true, 0};
    }
    return MadeShellLink(std::in_place_type<ShellLink>, Key(), std::move(interfaces));
}

ShellLink::ShellLink(Key, std::unique_ptr<Interfaces> interfaces)
    : interfaces_(std::move(interfaces)) {}
ShellLink::~ShellLink() = default;

void ShellLink::SetPath(const WideText& path) { interfaces_->link->SetPath(path.c_str()); }

void ShellLink::SetWorkingDirectory(const WideText& directory) {
    interfaces_->link->SetWorkingDirectory(directory.c_str());
}

void ShellLink::SetArguments(const WideText& arguments) {
    interfaces_->link->SetArguments(arguments.c_str());
}

void ShellLink::SetDescription(const WideText& description) {
    interfaces_->link->SetDescription(description.c_str());
}

void ShellLink::SetIconLocation(const WideText& location, int index) {
    interfaces_->link->SetIconLocation(location.c_str(), index);
}

bool ShellLink::Save(const WideText& path) {
    return SUCCEEDED(interfaces_->file->Save(path.c_str(), FALSE));
}

bool ShellLink::Load(const WideText& path) {
    return SUCCEEDED(interfaces_->file->Load(path.c_str(), STGM_READ));
}

namespace {

// A buffer that holds most fields: a large one costs some 40 us under Wine (fresh pages, each
// filled), five of them a tenth of a millisecond or two.
constexpr std::size_t kFirstRoom = 1024;

// A text the link object writes into a buffer of `room` characters and its terminator; empty
// when the call fails. Read first with kFirstRoom, and with the whole room only where that try
// failed or the text filled it, and so may have been cut.
template <typename Read>
WideText ReadText(std::size_t room, Read read) {
    for (std::size_t size = std::min(room, kFirstRoom) + 1;; size = room + 1) {
        WideText text(size, L'\0');
        const bool done = SUCCEEDED(read(text.data(), static_cast<int>(size)));
        text.resize(text.find(L'\0'));
        if (size == room + 1) return done ? text : WideText();
        if (done && text.size() + 1 < size) return text;
    }
}

}  // namespace

WideText ShellLink::TargetPath(std::size_t room) const {
    return ReadText(room, [this](wchar_t* buffer, int size) {
        return interfaces_->link->GetPath(buffer, size, nullptr, 0);
    });
}

WideText ShellLink::WorkingDirectory(std::size_t room) const {
    return ReadText(room, [this](wchar_t* buffer, int size) {
        return interfaces_->link->GetWorkingDirectory(buffer, size);
    });
}

WideText ShellLink::Arguments(std::size_t room) const {
    return ReadText(room, [this](wchar_t* buffer, int size) {
        return interfaces_->link->GetArguments(buffer, size);
    });
}

WideText ShellLink::Description(std::size_t room) const {
    return ReadText(room, [this](wchar_t* buffer, int size) {
        return interfaces_->link->GetDescription(buffer, size);
    });
}

WideText ShellLink::IconLocation(std::size_t room, int& index) const {
    index = 0;
    return ReadText(room, [this, &index](wchar_t* buffer, int size) {
        return interfaces_->link->GetIconLocation(buffer, size, &index);
    });
}

WideText SystemMessage(std::uint32_t code, std::uint32_t language) {
    wchar_t buffer[256] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, language, buffer, 256, nullptr);
    return WideText(buffer, length);
}

std::optional<WideText> DesktopDirectory() {
    // The path alone: SHGetSpecialFolderLocation finds the same path and then parses it into an
    // item list (some 0.6 ms under Wine) that SHGetPathFromIDList turns back into it. Where the
    // folder is absent it fails, or (before Vista) answers S_FALSE: only S_OK gives a path.
    wchar_t buffer[MAX_PATH + 1] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, buffer) !=
            S_OK ||
        buffer[0] == L'\0') {
        return std::nullopt;
    }
    return WideText(buffer);
}

void NotifyShell(ShellChange change, const WideText& path, const WideText& newPath) {
    LONG event = SHCNE_CREATE;
    switch (change) {
        case ShellChange::Created:
            break;
        case ShellChange::Deleted:
            event = SHCNE_DELETE;
            break;
        case ShellChange::Updated:
            event = SHCNE_UPDATEITEM;
            break;
        case ShellChange::Renamed:
            event = SHCNE_RENAMEITEM;
            break;
    }
    const bool renamed = change == ShellChange::Renamed;
    SHChangeNotify(event, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, path.c_str(),
                   renamed ? newPath.c_str() : nullptr);
}

}  // namespace platform
