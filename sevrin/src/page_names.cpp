#include "page_names.h"

#include <common/file_name_case.h>

#include <charconv>

namespace sevrin {

namespace {

constexpr std::string_view kStem = "Page";

} // namespace

std::string PageFileName(int32_t page, std::string_view extension)
{
    return std::string(kStem) + std::to_string(page) + std::string(extension);
}

std::optional<int32_t> PageNumberOf(std::string_view name)
{
    constexpr std::size_t kExtensionSize = kPdfPage.size();
    static_assert(kHtmlPage.size() == kExtensionSize);
    if (name.size() <= kStem.size() + kExtensionSize)
        return std::nullopt;
    const std::string_view extension = name.substr(name.size() - kExtensionSize);
    if (!common::fileNamesEqualIgnoringCase(name.substr(0, kStem.size()), kStem) ||
        !(common::fileNamesEqualIgnoringCase(extension, kPdfPage) ||
          common::fileNamesEqualIgnoringCase(extension, kHtmlPage)))
        return std::nullopt;
    const std::string_view digits = name.substr(kStem.size(), name.size() - kStem.size() - kExtensionSize);
    if (digits.front() < '0' || digits.front() > '9' || (digits.front() == '0' && digits.size() > 1))
        return std::nullopt;
    int32_t page = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), page);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return page;
}

} // namespace sevrin
