#pragma once
// The document keeps nothing: all the operator types lives in the pages. It
// only insists, as the program always has, that a file named on the command
// line can be opened.

#include <QString>

namespace velkor {

class CVelkorDoc {
public:
    // Opens `path` for reading and reads nothing; false with a message for
    // the operator when it cannot be opened.
    static bool OnOpenDocument(const QString& path, QString& error);
};

} // namespace velkor
