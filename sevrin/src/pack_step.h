#pragma once
// The pack step of the extended print: the page just printed recorded in
// the pack "ideal.zandor" of the base folder, with its values and its
// scanned image.

#include "sevrin/sevrin.h"

namespace sevrin {

// 0 when the pack opened (whether the page was recorded is reported on the
// console only), -20 when the pack could not be created, -10 when it could
// not be opened.
int RecordInPack(int type, const PrintExParams& params);

} // namespace sevrin
