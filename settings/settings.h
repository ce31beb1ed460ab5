// The settings: the settings file's bytes and the lookup of a value by name, read in one pass.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "settings/encoding.h"

namespace settings {

// Case-insensitive comparison of two setting names under the user's locale.
using NamesEqual = bool (*)(WideView, WideView);

// Every line followed by CR LF, the last one included: the bytes of a file.
ByteText JoinLines(const std::vector<ByteText>& lines);

// The names the program looks up, found in the pass that Load makes.
inline constexpr WideView kNamesRead[] = {
    L"reg_root_key",        L"reg_open_key",  L"reg_sub_key",
    L"shortcut_exe",        L"shortcut_name", L"shortcut_description",
    L"shortcut_parameters", L"shortcut_icon", L"shortcut_icon_index",
    L"shortcut_icon_path",  L"end_del",
};

class Settings {
  public:
    Settings(NamesEqual namesEqual, AnsiToWide ansiToWide, IsLeadByte isLeadByte = nullptr,
             std::size_t pieceBytes = TextDecoder::kPieceBytes)
        : namesEqual_(namesEqual),
          ansiToWide_(ansiToWide),
          isLeadByte_(isLeadByte),
          pieceBytes_(pieceBytes) {}

    // Replaces the settings by those of a file's `bytes`, in the encoding they are found in
    // (TextDecoder). CR LF, a lone LF and a lone CR each end a line; the text ends at its first
    // NUL. One pass over the text finds the first line of each name of kNamesRead.
    void Load(ByteText bytes);

    // The text after the first "=" of the first line whose name (the text before that "=")
    // equals `name`; empty when no line matches. Nothing is trimmed.
    WideText Lookup(WideView name) const;

  private:
    // A place in the text: the piece it lies in (the piece's first byte) and its unit there.
    struct Place {
        std::size_t piece, unit;
    };
    struct Found {
        bool found;
        Place value;
    };
    // Walks the lines once, finding the first line of each of `names` into `found` (`count` at
    // most the size of kNamesRead).
    void FindFirstLines(const WideView* names, std::size_t count, Found* found) const;
    // `linePlain` and `plain`: the names hold only ASCII letters, digits and "_".
    bool NameMatches(WideView lineName, bool linePlain, WideView name, bool plain) const;
    // The text from `from` up to the first unit that `isStop` takes (or the end).
    WideText TextFrom(Place from, bool (*isStop)(wchar_t)) const;

    NamesEqual namesEqual_;
    AnsiToWide ansiToWide_;
    IsLeadByte isLeadByte_;
    std::size_t pieceBytes_;
    ByteText bytes_;  // the file's bytes, held once
    TextDecoder decoder_;
    Found namesRead_[std::size(kNamesRead)] = {};
};

}  // namespace settings
