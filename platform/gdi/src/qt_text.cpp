#include "qt_text.h"

#include "common/cp1251_table.h"

namespace gdi {

QString ToQString(std::string_view cp1251)
{
    QString out(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    QChar* unit = out.data();
    for (const char byte : cp1251)
        *unit++ = QChar(static_cast<char16_t>(common::cp1251ToUnicode(static_cast<unsigned char>(byte))));
    return out;
}

} // namespace gdi
