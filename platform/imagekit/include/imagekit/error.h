#pragma once
// Failures of the imaging kit. No call of the kit throws or ends the process:
// each returns a Result or Status that names what went wrong, and each failed
// call also leaves an entry in the kit's error list for callers (the
// image-file library) that report every pending kit error after a failure.

#include <imagekit_export.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace imagekit {

// Positive codes, so that "a result greater than 0 is a failure" holds for
// callers that keep the kit's old convention.
enum class ErrorCode : int32_t {
    None = 0,
    FileNotFound = 1,      // the path names no file
    AccessDenied = 2,      // the file exists but may not be read or written
    ReadFailed = 3,        // not a regular file, or an I/O error while reading
    WriteFailed = 4,       // the file could not be created, written or moved into place
    UnknownFormat = 5,     // the content matches no format the kit reads
    UnsupportedFormat = 6, // a format number the kit does not read or write
    UnsupportedImage = 7,  // a layout the format cannot hold or the kit does not decode
    Truncated = 8,         // the data ends before the image does
    Corrupt = 9,           // the data contradicts itself
    TooLarge = 10,         // over the Limits given to the call
    NoSuchPage = 11,       // page index beyond the file's last page
    Stopped = 12,          // the caller's row callback asked to stop
    InvalidArgument = 13,  // empty path, bad depth, empty image
    OutOfMemory = 14,
    Warning = 15,          // only in the error list: a codec's remark on a call that went on
};

// A short English text for the code; never null.
IMAGEKIT_EXPORT const char* errorText(ErrorCode code);

struct Error {
    ErrorCode code = ErrorCode::None;
    std::string module; // the part of the kit that raised it: "bmp", "tiff", "file", ...
    int line = 0;       // the kit's source line where it was raised
    std::string message;
};

// A value or the Error that prevented it. value() on a failed result is a
// caller's bug (std::bad_variant_access is thrown in the caller's own code).
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(state_); }
    ErrorCode code() const { return ok() ? ErrorCode::None : error().code; }

private:
    std::variant<T, Error> state_;
};

// Success, or the Error of a call that has no value to give.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }
    ErrorCode code() const { return error_ ? error_->code : ErrorCode::None; }

private:
    std::optional<Error> error_;
};

// The kit's error list: every failed call of the kit appends its Error, and
// codecs append their warnings. It keeps the most recent 64 entries of the
// calling thread, oldest first, until clearErrors().
IMAGEKIT_EXPORT std::vector<Error> pendingErrors();
IMAGEKIT_EXPORT void clearErrors();

} // namespace imagekit
