// File calls tried again while another program holds the file for a moment (a virus scanner
// looking at a file just written or renamed, Explorer reading a shortcut's icon, the indexer, a
// sync client); which failures are worth waiting for is files::WorthWaiting.
#pragma once

#include "base/file_errors.h"
#include "base/text.h"

// How long a file call waits for another program to let go of the file.
inline constexpr unsigned kFilePatienceMs = 3000;

// platform::MoveOnto, tried again while its failure is worth waiting for, replacing what lies
// at `to`, for up to `patienceMs` milliseconds.
files::SystemError MovePatiently(const WideText& from, const WideText& to, unsigned patienceMs);

// platform::RemoveFile, tried again in the same way.
files::SystemError RemovePatiently(const WideText& path, unsigned patienceMs);

enum class RenameResult { Renamed, NameTaken, Failed };

// platform::RenameFile, tried again in the same way. NameTaken: a file or folder of the new
// name is there. Allocates nothing, as the self-removal's calls must not.
RenameResult RenamePatiently(const WideText& from, const WideText& to, unsigned patienceMs);
