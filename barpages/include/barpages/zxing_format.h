#pragma once
// zxing-cpp's format of a kind (None for Industrial 2 of 5, which it has
// no reader of). Users link ZXing::ZXing themselves.

#include <barpages/bar_pages.h>

#include <ZXing/BarcodeFormat.h>

namespace barpages {

ZXing::BarcodeFormat ZxingFormat(Kind kind);

} // namespace barpages
