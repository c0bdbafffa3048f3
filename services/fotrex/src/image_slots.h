#pragma once
// The images the handshake's plain callbacks work on.

class TGrey2xx;

namespace fotrex {

// Clears every slot that names image.
void ForgetImage(const TGrey2xx* image);

} // namespace fotrex
