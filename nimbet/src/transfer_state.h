#pragma once
// How a line transfer with the caller stands.

namespace nimbet {

enum class TransferState {
    Going,
    Stopped, // the caller's transfer answered 0: it ends the transfer
    Failed,  // the caller answered an error code, or a count it was not given
};

} // namespace nimbet
