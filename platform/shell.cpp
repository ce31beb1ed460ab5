#include "platform/shell.h"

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

ShellLink::ShellLink() : interfaces_(std::make_unique<Interfaces>()) {}
ShellLink::~ShellLink() = default;

std::uint32_t ShellLink::Create() {
    const HRESULT result =
        CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         __uuidof(IUnknown), interfaces_->object.put());
    return FAILED(result) ? static_cast<std::uint32_t>(result) : 0;
}

bool ShellLink::QueryInterfaces() {
    return interfaces_->link.QueryFrom(interfaces_->object, __uuidof(IShellLinkW)) &&
           interfaces_->file.QueryFrom(interfaces_->object, __uuidof(IPersistFile));
}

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

WideText ShellLink::TargetPath() const {
    // A target may be as long as a path can be; the buffer is left empty when there is none.
    WideText path(32768, L'\0');
    if (FAILED(interfaces_->link->GetPath(path.data(), static_cast<int>(path.size()), nullptr,
                                          SLGP_RAWPATH))) {
        return {};
    }
    path.resize(path.find(L'\0'));
    return path;
}

bool ShellLink::Save(const WideText& path) {
    return SUCCEEDED(interfaces_->file->Save(path.c_str(), FALSE));
}

WideText SystemMessage(std::uint32_t code, std::uint32_t language) {
    wchar_t buffer[256] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, language, buffer, 256, nullptr);
    return WideText(buffer, length);
}

std::optional<WideText> DesktopDirectory() {
    LPITEMIDLIST item = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &item)) || !item) {
        return std::nullopt;
    }
    Unique<LPITEMIDLIST, CoTaskMemFree> owner(item);
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!SHGetPathFromIDListW(item, buffer) || buffer[0] == L'\0') return std::nullopt;
    return WideText(buffer);
}

}  // namespace platform
