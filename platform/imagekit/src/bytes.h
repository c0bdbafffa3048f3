#pragma once
// Bounded access to a file's bytes. Every reader in the kit goes through
// these, so a length or offset taken from a file can never reach past the
// data it came with: each read either succeeds whole or reports false.

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace imagekit::detail {

static_assert(std::endian::native == std::endian::little,
              "file records are read by copying packed little-endian structs");

using Bytes = std::span<const uint8_t>;

// Copies the packed record at `offset` into `out`; false when it does not fit.
template <class Record>
bool readRecord(Bytes data, std::size_t offset, Record& out)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    if (offset > data.size() || data.size() - offset < sizeof(Record))
        return false;
    std::memcpy(&out, data.data() + offset, sizeof(Record));
    return true;
}

// The `length` bytes at `offset`, or an empty span with ok = false.
inline Bytes slice(Bytes data, std::size_t offset, std::size_t length, bool& ok)
{
    ok = offset <= data.size() && data.size() - offset >= length;
    return ok ? data.subspan(offset, length) : Bytes{};
}

class ByteReader {
public:
    explicit ByteReader(Bytes data, std::size_t position = 0) : data_(data), pos_(position) {}

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }

    bool u8(uint8_t& value)
    {
        if (remaining() < 1)
            return false;
        value = data_[pos_++];
        return true;
    }
    bool le32(uint32_t& value) { return fixed(value); }

    bool skip(std::size_t count)
    {
        if (remaining() < count)
            return false;
        pos_ += count;
        return true;
    }
    bool take(std::size_t count, Bytes& out)
    {
        if (remaining() < count)
            return false;
        out = data_.subspan(pos_, count);
        pos_ += count;
        return true;
    }

private:
    template <class T>
    bool fixed(T& value)
    {
        if (remaining() < sizeof(T))
            return false;
        T v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(T{data_[pos_ + i]} << (8 * i));
        pos_ += sizeof(T);
        value = v;
        return true;
    }

    Bytes data_;
    std::size_t pos_;
};

class ByteWriter {
public:
    std::vector<uint8_t>& bytes() { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

    void u8(uint8_t v) { bytes_.push_back(v); }
    void le16(uint16_t v) { u8(v & 0xFF); u8(v >> 8); }
    void le32(uint32_t v) { le16(v & 0xFFFF); le16(v >> 16); }
    void append(Bytes data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void fill(uint8_t v, std::size_t count) { bytes_.insert(bytes_.end(), count, v); }

    template <class Record>
    void record(const Record& r)
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        const auto* p = reinterpret_cast<const uint8_t*>(&r);
        bytes_.insert(bytes_.end(), p, p + sizeof(Record));
    }

    std::vector<uint8_t> release() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace imagekit::detail
