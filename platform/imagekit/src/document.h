#pragma once
// A file's bytes with its codec and where each of its pages lies: what a
// read needs before it decodes a page. Finding the pages walks the whole
// file once; a document keeps what the walk found, so that reading every
// page of a file of many pages costs in proportion to its pages, not to
// their square.

#include "bytes.h"
#include "codec.h"

#include <imagekit/error.h>
#include <imagekit/image.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace imagekit::detail {

class Document {
public:
    Document() = default;
    // The bytes stay where they are when a document moves; a copy would point into another's.
    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The document of bytes that outlive it.
    static Result<Document> of(Bytes data, const Limits& limits);

    // The document of a file. The last file of several pages that was read
    // is kept, with its bytes, while it stays unchanged (the same file,
    // size, modification and change times, the change made before it was
    // read): reading its pages one call at a time, as callers that name the
    // file and a page do, reads and walks it once.
    static Result<std::shared_ptr<const Document>> ofFile(const std::string& path, const Limits& limits);

    Bytes data() const { return data_; }
    const Codec& codec() const { return *codec_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // NoSuchPage (InvalidArgument below 0) for a page the file does not have.
    Result<PagePlace> place(int page) const;

private:
    Status index(const Limits& limits);

    std::vector<uint8_t> owned_;
    Bytes data_;
    const Codec* codec_ = nullptr;
    std::vector<uint64_t> pages_;
};

} // namespace imagekit::detail
