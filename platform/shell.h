// The shell's link object and the desktop folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "base/text.h"

namespace platform {

// Why no link object was made: the object lacks IShellLinkW or IPersistFile, or else its
// creation failed with the COM error code.
struct ShellLinkFailure {
    bool noInterface;
    std::uint32_t comError;
};

class ShellLink;
// A link object made whole, or why there is none.
using MadeShellLink = std::variant<ShellLink, ShellLinkFailure>;

// A shell link (CLSID_ShellLink) driven through IShellLinkW and IPersistFile: only made whole,
// with both interfaces, which are released when it goes out of scope.
class ShellLink {
    struct Interfaces;
    // Only Make can name it, so only Make builds a link.
    class Key {
        Key() {}
        friend class ShellLink;
    };

  public:
    // Creates the object and asks it for both interfaces: the link, or why there is none.
    static MadeShellLink Make();

    ShellLink(Key, std::unique_ptr<Interfaces> interfaces);
    ~ShellLink();
    ShellLink(const ShellLink&) = delete;
    ShellLink& operator=(const ShellLink&) = delete;

    // The setters' results are not checked.
    void SetPath(const WideText& path);
    void SetWorkingDirectory(const WideText& directory);
    void SetArguments(const WideText& arguments);
    void SetDescription(const WideText& description);
    void SetIconLocation(const WideText& location, int index);

    // Saves the shortcut without adopting the file as the object's current file.
    bool Save(const WideText& path);
    // Reads a saved shortcut into the object.
    bool Load(const WideText& path);

    // The fields as the object holds them, each read whole when it is at most `room` characters
    // long (and cut there when longer); empty where it holds none. The target is the path a
    // double click starts, environment variables expanded.
    WideText TargetPath(std::size_t room) const;
    WideText WorkingDirectory(std::size_t room) const;
    WideText Arguments(std::size_t room) const;
    WideText Description(std::size_t room) const;
    WideText IconLocation(std::size_t room, int& index) const;

  private:
    const std::unique_ptr<Interfaces> interfaces_;
};

// The system's message text for an error code in `language` (a LANGID; up to 256 characters),
// empty when the system has none there.
WideText SystemMessage(std::uint32_t code, std::uint32_t language);

// The file-system path of the user's desktop folder, nothing when the shell gives none.
std::optional<WideText> DesktopDirectory();

// A change to a file that the shell's windows (the desktop, Explorer's folders) show.
enum class ShellChange {
    Created,  // a file appeared under `path`
    Deleted,  // the file under `path` is gone
    Updated,  // the file under `path` holds something new
    Renamed,  // the file under `path` now goes by `newPath`
};

// Tells the shell's windows of a change they would otherwise see only when the system's
// watch of the folder reaches them (SHChangeNotify with the full paths), so that they show it
// at once; posted to them without waiting for them (SHCNF_FLUSHNOWAIT).
void NotifyShell(ShellChange change, const WideText& path, const WideText& newPath = {});

}  // namespace platform
