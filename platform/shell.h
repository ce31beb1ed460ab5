// The shell's link object and the desktop folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/text.h"

namespace platform {

// A shell link (CLSID_ShellLink) driven through IShellLinkW and IPersistFile. Its interfaces
// are released when it goes out of scope.
class ShellLink {
  public:
    ShellLink();
    ~ShellLink();
    ShellLink(const ShellLink&) = delete;
    ShellLink& operator=(const ShellLink&) = delete;

    // Creates the object; 0 on success, else the COM error code.
    std::uint32_t Create();
    // Asks the object for IShellLinkW and IPersistFile; false when it lacks one.
    bool QueryInterfaces();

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
    struct Interfaces;
    std::unique_ptr<Interfaces> interfaces_;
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
