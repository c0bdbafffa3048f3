#pragma once
// Why a file the operator named cannot be read or written, in words for
// the operator.

#include <QString>

namespace velkor {

// `error` is what common::openRegularFile or common::readRegularFile gave
// for `path`: a name that stands for no regular file is said to be what it
// is; any other failure is the system's own text.
QString FileRefusalReason(const QString& path, int error);

// "Не удалось записать файл «<path>»: <the system's text for error>.": a
// file the operator named that a save or a print could not write.
QString CannotWriteText(const QString& path, int error);

} // namespace velkor
