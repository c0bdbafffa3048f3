#include "document.h"

#include "file_io.h"
#include "kit_error.h"

#include <limits>
#include <mutex>

namespace imagekit::detail {

namespace {

constexpr const char* kModule = "read";

// The one file kept (see Document::ofFile), for every thread.
struct KeptFile {
    std::mutex mutex;
    FileState state;
    std::shared_ptr<const Document> document;
};

KeptFile& keptFile()
{
    static KeptFile kept;
    return kept;
}

std::shared_ptr<const Document> keptDocument(const std::string& path, uint64_t maxBytes)
{
    FileState now;
    if (!currentState(path, now) || now.size > maxBytes)
        return nullptr;
    KeptFile& kept = keptFile();
    std::lock_guard lock(kept.mutex);
    return kept.document && kept.state == now ? kept.document : nullptr;
}

void keep(const FileState& state, std::shared_ptr<const Document> document)
{
    KeptFile& kept = keptFile();
    std::lock_guard lock(kept.mutex);
    kept.state = state;
    kept.document = std::move(document);
}

} // namespace

Status Document::index(const Limits& limits)
{
    codec_ = codecForContent(data_);
    if (!codec_)
        return makeError(ErrorCode::UnknownFormat, kModule, {});
    if (!codec_->pages) {
        pages_ = {0};
        return {};
    }
    auto pages = codec_->pages(data_, limits);
    if (!pages)
        return pages.error();
    if (pages->empty())
        return makeError(ErrorCode::Corrupt, codec_->module, "no pages");
    if (pages->size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        pages->resize(static_cast<std::size_t>(std::numeric_limits<int>::max()));
    pages_ = std::move(pages.value());
    return {};
}

Result<Document> Document::of(Bytes data, const Limits& limits)
{
    Document document;
    document.data_ = data;
    if (auto indexed = document.index(limits); !indexed)
        return indexed.error();
    return document;
}

Result<std::shared_ptr<const Document>> Document::ofFile(const std::string& path, const Limits& limits)
{
    if (auto kept = keptDocument(path, limits.maxFileBytes))
        return kept;
    auto file = readFileWithState(path, limits.maxFileBytes);
    if (!file)
        return file.error();
    auto document = std::make_shared<Document>();
    document->owned_ = std::move(file->bytes);
    document->data_ = document->owned_;
    if (auto indexed = document->index(limits); !indexed)
        return indexed.error();
    if (file->settled && document->pageCount() > 1)
        keep(file->state, document);
    return std::shared_ptr<const Document>(std::move(document));
}

Result<PagePlace> Document::place(int page) const
{
    if (page < 0)
        return makeError(ErrorCode::InvalidArgument, kModule, "page " + std::to_string(page));
    if (page >= pageCount())
        return makeError(ErrorCode::NoSuchPage, codec_->module,
                         "page " + std::to_string(page) + " of " + std::to_string(pageCount()));
    const auto index = static_cast<std::size_t>(page);
    return PagePlace{page, pages_[index], index + 1 < pages_.size() ? pages_[index + 1] : 0};
}

} // namespace imagekit::detail
