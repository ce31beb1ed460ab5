// A file's bytes, held where the text they hold can be decoded to UTF-16 in place.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

// A buffer with room for one UTF-16 code unit per byte, the bytes at its end: decoding writes
// its units from the start, never past a byte it has yet to read (no encoding gives more units
// than bytes), so a large file is never held both as bytes and as text.
class FileBytes {
  public:
    // Room for `size` bytes; throws std::bad_alloc when there is none.
    explicit FileBytes(std::size_t size) : buffer_(size, L'\0'), size_(size) {}

    char* data() { return reinterpret_cast<char*>(buffer_.data()) + Offset(); }
    std::string_view view() const {
        return {reinterpret_cast<const char*>(buffer_.data()) + Offset(), size_};
    }
    std::size_t size() const { return size_; }
    // Keeps the first `size` bytes (after a read that found fewer).
    void Truncate(std::size_t size) { size_ = size < size_ ? size : size_; }

    // The whole buffer, for the decoding: the bytes lie at its end.
    WideText& Buffer() { return buffer_; }

  private:
    std::size_t Offset() const { return buffer_.size() * sizeof(wchar_t) - buffer_.size(); }

    WideText buffer_;
    std::size_t size_;
};
