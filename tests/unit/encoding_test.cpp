#include "settings/encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_pages.h"
#include "wide_print.h"

namespace {

using settings::DetectEncoding;
using settings::TextEncoding;

// The text, read in the program's pieces; read in pieces of a few bytes, it is the same.
WideText Decoded(const std::string& bytes, settings::AnsiToWide ansi = Latin1) {
    const WideText text = settings::DecodeText(bytes, ansi);
    if (bytes.size() < 1000) {
        for (const std::size_t piece : {1, 2, 3, 4, 5}) {
            EXPECT_TRUE(settings::DecodeText(bytes, ansi, nullptr, piece) == text)
                << testing::PrintToString(bytes) << ", pieces of " << piece;
        }
    }
    return text;
}

// The conversion of the whole text at once, up to its first NUL.
WideText AtOnce(const std::string& bytes, settings::AnsiToWide ansi) {
    const std::string text = bytes.substr(0, bytes.find('\0'));
    WideText wide(text.size(), L'\0');
    wide.resize(ansi(text, wide.data()));
    return wide;
}

TEST(DetectEncoding, NotepadsEncodings) {
    const struct {
        std::string bytes;
        TextEncoding encoding;
        std::string payload;
    } cases[] = {
        {"name=x\r\n", TextEncoding::Ansi, "name=x\r\n"},
        {"", TextEncoding::Ansi, ""},
        {"shortcut_name=Caf\xE9", TextEncoding::Ansi, "shortcut_name=Caf\xE9"},  // windows-1252
        {"shortcut_name=Caf\xC3\xA9", TextEncoding::Utf8, "shortcut_name=Caf\xC3\xA9"},
        {"\xEF\xBB\xBFname=x", TextEncoding::Utf8, "name=x"},
        {"\xEF\xBB\xBF", TextEncoding::Utf8, ""},
        {"\xEF\xBB\xBF\xE9", TextEncoding::Utf8, "\xE9"},  // the mark decides
        {std::string("\xFF\xFEn\0=\0", 6), TextEncoding::Utf16Le, std::string("n\0=\0", 4)},
        {std::string("\xFE\xFF\0n\0=", 6), TextEncoding::Utf16Be, std::string("\0n\0=", 4)},
        {"\xFE\xFF", TextEncoding::Utf16Be, ""},
        {"\xEF\xBB", TextEncoding::Ansi, "\xEF\xBB"},  // half a mark
        {"\xFE", TextEncoding::Ansi, "\xFE"},
        {"a\xC3", TextEncoding::Ansi, "a\xC3"},  // cut-off UTF-8 stays ANSI
        // Only the text up to the first NUL is looked at.
        {std::string("\xC3\xA9\0\xFF", 4), TextEncoding::Utf8, std::string("\xC3\xA9\0\xFF", 4)},
        {std::string("\xE9\0\xC3\xA9", 4), TextEncoding::Ansi, std::string("\xE9\0\xC3\xA9", 4)},
        {std::string("a\0\xC3\xA9", 4), TextEncoding::Ansi, std::string("a\0\xC3\xA9", 4)},
    };
    for (const auto& c : cases) {
        const auto detected = DetectEncoding(c.bytes);
        EXPECT_EQ(detected.encoding, c.encoding) << testing::PrintToString(c.bytes);
        EXPECT_EQ(detected.payload, c.payload) << testing::PrintToString(c.bytes);
    }
}

TEST(IsValidUtf8, Table) {
    for (const char* valid : {"", "abc", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                              "\xED\x9F\xBF", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF"}) {
        EXPECT_TRUE(settings::IsValidUtf8(valid)) << testing::PrintToString(valid);
    }
    for (const char* invalid : {"\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80",
                                "\xF0\x80\x80\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xC3",
                                "\xE2\x82", "\xC3\x28", "\xE9t\xE9", "\xFF"}) {
        EXPECT_FALSE(settings::IsValidUtf8(invalid)) << testing::PrintToString(invalid);
    }
}

const WideText kEmoji = {0xD83D, 0xDE00};  // U+1F600 as UTF-16, whatever the width of wchar_t
constexpr wchar_t kBad = 0xFFFD;

TEST(DecodeText, EachEncoding) {
    const struct {
        std::string bytes;
        WideText text;
    } cases[] = {
        // ANSI, through the code page's conversion (Latin-1 here).
        {"", L""},
        {"name=x\r\n", L"name=x\r\n"},
        {"shortcut_name=Caf\xE9", L"shortcut_name=Caf\u00E9"},
        {"\xE9t\xE9 \xC3", L"\u00E9t\u00E9 \u00C3"},
        // UTF-8 with and without the mark.
        {"a=\xC3\xA9\xE2\x82\xAC", L"a=\u00E9\u20AC"},
        {"\xF0\x9F\x98\x80", kEmoji},
        {"\xEF\xBB\xBF", L""},
        {"\xEF\xBB\xBF"
         "a=\xC3\xA9",
         L"a=\u00E9"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", L"\uFEFF"},  // a second mark is text
        // UTF-16, little- and big-endian.
        {"\xFF\xFE", L""},
        {std::string("\xFF\xFE"
                     "a\0=\0\x14\x04",
                     8),
         L"a=\u0414"},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), kEmoji},
        {std::string("\xFF\xFE\x00\x41", 4), L"\u4100"},  // a NUL byte is no NUL unit
        {"\xFE\xFF", L""},
        {std::string("\xFE\xFF\0a\0=\x04\x14", 8), L"a=\u0414"},
        {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), kEmoji},
        {"\xFF\xFE\x00\x00", L""},  // UTF-32's mark: a NUL unit first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decoded(c.bytes), c.text) << testing::PrintToString(c.bytes);
    }
}

TEST(DecodeText, TheFirstNulEndsTheText) {
    const struct {
        std::string bytes;
        WideText text;
    } cases[] = {
        {std::string("a=1\0b=2", 7), L"a=1"},
        {std::string("\0a=1", 4), L""},
        {std::string("a=\xE9\0\xC3\xA9", 6), L"a=\u00E9"},  // ANSI
        {std::string("a=\xC3\xA9\0\xFF", 6),
         L"a=\u00E9"},  // UTF-8: what follows the NUL is not read
        {std::string("\xEF\xBB\xBF"
                     "a\0\xFF",
                     6),
         L"a"},
        {std::string("\xFF\xFE"
                     "a\0\0\0b\0",
                     8),
         L"a"},
        {std::string("\xFF\xFE"
                     "a\0\0\0b",
                     7),
         L"a"},  // ended before the odd byte
        {std::string("\xFE\xFF\0a\0\0\0b", 8), L"a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decoded(c.bytes), c.text) << testing::PrintToString(c.bytes);
    }
}

TEST(DecodeText, IllFormedSequencesBecomeReplacementCharacters) {
    const WideText bad(1, kBad);
    const struct {
        std::string bytes;
        WideText text;
    } cases[] = {
        // UTF-8 with the mark (without it, such a file is ANSI): each ill-formed sequence's
        // longest start that could begin a character, or else one byte, becomes one U+FFFD.
        {"\xEF\xBB\xBF"
         "Caf\xE9!",
         L"Caf" + bad + L"!"},
        {"\xEF\xBB\xBF"
         "\xC3(",
         bad + L"("},
        {"\xEF\xBB\xBF"
         "\xE2\x82!",
         bad + L"!"},
        {"\xEF\xBB\xBF"
         "\xF0\x9F\x98",
         bad},  // cut off at the end
        {"\xEF\xBB\xBF"
         "\xF0\x9F\x98\xF0\x9F\x98\x80",
         bad + kEmoji},
        {"\xEF\xBB\xBF"
         "\xC0\x80",
         bad + bad},  // overlong
        {"\xEF\xBB\xBF"
         "\xE0\x80\x80",
         bad + bad + bad},
        {"\xEF\xBB\xBF"
         "\xED\xA0\x80",
         bad + bad + bad},  // a surrogate
        {"\xEF\xBB\xBF"
         "\xF4\x90\x80\x80",
         bad + bad + bad + bad},  // above U+10FFFF
        {"\xEF\xBB\xBF"
         "\x80\xBF",
         bad + bad},
        {"\xEF\xBB\xBF"
         "\xF5\xFF",
         bad + bad},
        // UTF-16: a surrogate without its partner, and an odd last byte (half a unit).
        {"\xFF\xFE\x3D\xD8", bad},
        {std::string("\xFF\xFE\x3D\xD8"
                     "a\0",
                     6),
         bad + L"a"},
        {std::string("\xFF\xFE\x00\xDC"
                     "a\0",
                     6),
         bad + L"a"},
        {std::string("\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE", 8), bad + kEmoji},
        {std::string("\xFF\xFE\x00\xDE\x3D\xD8", 6), bad + bad},  // low before high
        {std::string("\xFE\xFF\xD8\x3D\0a", 6), bad + L"a"},
        {std::string("\xFF\xFE"
                     "a\0b",
                     5),
         L"a" + bad},
        {std::string("\xFE\xFF\0a\0", 5), L"a" + bad},
        {"\xFF\xFEx", bad},
        {"\xFE\xFFx", bad},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decoded(c.bytes), c.text) << testing::PrintToString(c.bytes);
    }
}

TEST(DecodeText, LargeFilesInEveryEncoding) {
    // Far larger than a piece in every encoding, so that the text runs through many pieces
    // (AddressSanitizer watches their bounds).
    WideText text;
    for (int i = 0; i < 30000; ++i) text += L"filler_\u00E9=\u0414" + kEmoji + L"\r\n";
    std::string utf8, le = "\xFF\xFE", be = "\xFE\xFF";
    for (int i = 0; i < 30000; ++i) utf8 += "filler_\xC3\xA9=\xD0\x94\xF0\x9F\x98\x80\r\n";
    for (const wchar_t unit : text) {
        le += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        be += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    EXPECT_TRUE(Decoded(utf8) == text);
    EXPECT_TRUE(Decoded("\xEF\xBB\xBF" + utf8) == text);
    EXPECT_TRUE(Decoded(le) == text);
    EXPECT_TRUE(Decoded(be) == text);
    std::string ansi;
    for (int i = 0; i < 100000; ++i) ansi += "filler_\xE9=value\r\n";
    EXPECT_TRUE(Decoded(ansi) == AtOnce(ansi, Latin1));
}

TEST(DecodeText, AnsiPiecesKeepDoubleByteCharactersWhole) {
    const std::string pair = "\x82\xA0", lowTrail = "\x82\x40";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a low byte now and then",
         [&] {
             std::string text;
             while (text.size() < 300000) text += pair + pair + pair + "=" + lowTrail + "\r\n";
             return text;
         }()},
        {"a low byte every 100 KB",
         [&] {
             std::string text;
             while (text.size() < 400000) {
                 for (int i = 0; i < 50000; ++i) text += pair;
                 text += "\n";
             }
             return text;
         }()},
        {"no low byte at all",
         [&] {
             std::string text;
             for (int i = 0; i < 100000; ++i) text += pair;
             return text;
         }()},
        {"trail bytes that look like leads",
         [&] {
             std::string text;
             while (text.size() < 200000) text += "\x81\x81\x81\x81 ";
             return text;
         }()},
    };
    for (const auto& c : cases) {
        const WideText text = Decoded(c.bytes, DoubleByte);
        EXPECT_EQ(text.find(L'?'), WideText::npos) << c.what;
        EXPECT_TRUE(text == AtOnce(c.bytes, DoubleByte)) << c.what;
    }
}

}  // namespace

namespace {

// With the code page's lead bytes known, a run of bytes of 0x40 or more longer than a piece is
// cut after a whole character, and the text is the same as converted at once.
TEST(DecodeText, LongRunsCutAfterWholeCharacters) {
    const std::string pair = "\x82\xA0";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"pairs only",
         [&] {
             std::string text;
             for (int i = 0; i < 100000; ++i) text += pair;
             return text;
         }()},
        {"one single byte, then pairs",
         [&] {
             std::string text = "x";
             for (int i = 0; i < 100000; ++i) text += pair;
             return text + "\r\na=1";
         }()},
        {"a lead before a line end at a piece's edge",
         [&] {
             std::string text = "x";
             for (int i = 0; i < 32767; ++i) text += pair;
             return text + "\x82\r\nb";
         }()},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {1, 2, 3, 65536}) {
            const WideText text = settings::DecodeText(c.bytes, DoubleByte, DoubleByteLead, piece);
            EXPECT_TRUE(text == AtOnce(c.bytes, DoubleByte)) << c.what << ", pieces of " << piece;
        }
    }
    // Each piece holds at most one byte more than asked for.
    const settings::TextDecoder decoder(cases[0].bytes, DoubleByte, DoubleByteLead, 1001);
    WideText units;
    for (std::size_t at = decoder.Begin(); at < decoder.End();) {
        const std::size_t next = decoder.DecodePiece(cases[0].bytes, at, units);
        EXPECT_LE(next - at, 1002u);
        at = next;
    }
}

}  // namespace
