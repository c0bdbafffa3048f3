#pragma once
// The program's own icon: an application sheet with its lines and the
// barcode at its foot, drawn here rather than kept as an image file.

#include <QIcon>

namespace velkor {

QIcon AppIcon();

} // namespace velkor
