#pragma once
// Engine text (Windows-1251 bytes) as Qt text. Every byte is one UTF-16 unit,
// so offsets into the bytes stay offsets into the QString.

#include <QString>

#include <string_view>

namespace gdi {

QString ToQString(std::string_view cp1251);

} // namespace gdi
