#include "settings/settings.h"

#include <algorithm>
#include <cstdint>

namespace settings {

namespace {

bool IsPlainNameUnit(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           c == L'_';
}

bool IsPlainName(WideView name) {
    for (const wchar_t c : name) {
        if (!IsPlainNameUnit(c)) return false;
    }
    return true;
}

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

bool AsciiCaselessEqual(WideView a, WideView b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

// A plain name's first unit as a bit, the same for both cases of a letter.
std::uint64_t FirstUnitBits(wchar_t c) { return std::uint64_t{1} << (AsciiLower(c) & 63); }

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }
bool IsEquals(wchar_t c) { return c == L'='; }

}  // namespace

ByteText JoinLines(const std::vector<ByteText>& lines) {
    ByteText text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void Settings::Load(ByteText bytes) {
    bytes_ = std::move(bytes);
    decoder_ = TextDecoder(AsView(bytes_), ansiToWide_, isLeadByte_, pieceBytes_);
    std::fill(std::begin(namesRead_), std::end(namesRead_), Found{});
    FindFirstLines(kNamesRead, std::size(kNamesRead), namesRead_);
}

WideText Settings::Lookup(WideView name) const {
    const auto read = std::find(std::begin(kNamesRead), std::end(kNamesRead), name);
    Found found = {};
    if (read != std::end(kNamesRead)) {
        found = namesRead_[read - std::begin(kNamesRead)];
    } else {
        FindFirstLines(&name, 1, &found);
    }
    return found.found ? TextFrom(found.value, IsLineEnd) : WideText();
}

// Two names of ASCII letters, digits and "_" only are equal under a locale's comparison only
// when they are the same letters but for case (no locale makes such a letter ignorable or two
// of them one), so most names are told apart without the locale's call; the call still
// decides every pair it could equate.
bool Settings::NameMatches(WideView lineName, bool linePlain, WideView name, bool plain) const {
    if (linePlain && plain && !AsciiCaselessEqual(lineName, name)) return false;
    return namesEqual_(lineName, name);
}

void Settings::FindFirstLines(const WideView* names, std::size_t count, Found* found) const {
    std::size_t left = count;
    bool plain[std::size(kNamesRead)] = {};
    // Where every name is plain and shorter than 64 units, a plain line name equals none of them
    // unless its length and its first letter, in either case, are those of one: bit n of
    // `lengths` for a name of n units, of `firsts` for a first unit of n in its six low bits.
    std::uint64_t lengths = 0, firsts = 0;
    bool sifted = true;
    for (std::size_t k = 0; k < count; ++k) {
        plain[k] = IsPlainName(names[k]);
        sifted = sifted && plain[k] && !names[k].empty() && names[k].size() < 64;
        if (!sifted) continue;
        lengths |= std::uint64_t{1} << names[k].size();
        firsts |= FirstUnitBits(names[k][0]);
    }
    WideText units;
    bool inName = true;  // no "=" yet on this line
    Place lineStart = {decoder_.Begin(), 0};
    for (std::size_t at = decoder_.Begin(); at < decoder_.End() && left > 0;) {
        const std::size_t next = decoder_.DecodePiece(AsView(bytes_), at, units);
        const wchar_t* const text = units.data();
        const std::size_t size = units.size();
        for (std::size_t i = 0; i < size; ++i) {
            // On to the next line end, or, before a line's first "=", the next "=" too.
            while (i < size && text[i] != L'\r' && text[i] != L'\n' &&
                   (!inName || text[i] != L'=')) {
                ++i;
            }
            if (i == size) break;
            if (IsLineEnd(text[i])) {
                // CR LF and LF CR end lines as two line ends would: the empty line between
                // holds no name.
                inName = true;
                lineStart = {at, i + 1};
            } else {
                inName = false;
                // The line's name lies in this piece, or else is decoded again from its start.
                const bool here = lineStart.piece == at;
                const WideText spanning = here ? WideText() : TextFrom(lineStart, IsEquals);
                const WideView name =
                    here ? WideView(units).substr(lineStart.unit, i - lineStart.unit) : spanning;
                const bool linePlain = IsPlainName(name);
                if (sifted && linePlain &&
                    (name.empty() || name.size() >= 64 || !(lengths >> name.size() & 1) ||
                     !(firsts & FirstUnitBits(name[0])))) {
                    continue;
                }
                for (std::size_t k = 0; k < count; ++k) {
                    if (found[k].found || !NameMatches(name, linePlain, names[k], plain[k])) {
                        continue;
                    }
                    found[k] = {true, {at, i + 1}};
                    if (--left == 0) return;
                }
            }
        }
        if (inName && lineStart.piece == at && lineStart.unit == units.size()) {
            lineStart = {next, 0};
        }
        at = next;
    }
}

WideText Settings::TextFrom(Place from, bool (*isStop)(wchar_t)) const {
    WideText text, units;
    std::size_t unit = from.unit;
    for (std::size_t at = from.piece; at < decoder_.End(); unit = 0) {
        at = decoder_.DecodePiece(AsView(bytes_), at, units);
        std::size_t stop = unit;
        while (stop < units.size() && !isStop(units[stop])) ++stop;
        text.append(units, std::min(unit, stop), stop - std::min(unit, stop));
        if (stop < units.size()) break;
    }
    return text;
}

}  // namespace settings
