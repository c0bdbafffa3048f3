#include "kit_error.h"

#include <deque>

namespace imagekit {

namespace {

constexpr std::size_t kKeptErrors = 64;

std::deque<Error>& errorList()
{
    thread_local std::deque<Error> list;
    return list;
}

} // namespace

const char* errorText(ErrorCode code)
{
    switch (code) {
    case ErrorCode::None: return "no error";
    case ErrorCode::FileNotFound: return "file not found";
    case ErrorCode::AccessDenied: return "access denied";
    case ErrorCode::ReadFailed: return "read failed";
    case ErrorCode::WriteFailed: return "write failed";
    case ErrorCode::UnknownFormat: return "unknown file format";
    case ErrorCode::UnsupportedFormat: return "unsupported format";
    case ErrorCode::UnsupportedImage: return "unsupported image layout";
    case ErrorCode::Truncated: return "file truncated";
    case ErrorCode::Corrupt: return "file corrupt";
    case ErrorCode::TooLarge: return "image too large";
    case ErrorCode::NoSuchPage: return "no such page";
    case ErrorCode::Stopped: return "stopped by the caller";
    case ErrorCode::InvalidArgument: return "invalid argument";
    case ErrorCode::OutOfMemory: return "out of memory";
    case ErrorCode::Warning: return "warning";
    }
    return "unknown error";
}

std::vector<Error> pendingErrors()
{
    const auto& list = errorList();
    return {list.begin(), list.end()};
}

void clearErrors() { errorList().clear(); }

namespace detail {

Error makeError(ErrorCode code, const char* module, std::string message, int line)
{
    if (message.empty())
        message = errorText(code);
    return Error{code, module, line, std::move(message)};
}

void recordError(const Error& error)
{
    auto& list = errorList();
    list.push_back(error);
    while (list.size() > kKeptErrors)
        list.pop_front();
}

void recordWarning(const char* module, std::string message, int line)
{
    recordError(makeError(ErrorCode::Warning, module, std::move(message), line));
}

} // namespace detail
} // namespace imagekit
