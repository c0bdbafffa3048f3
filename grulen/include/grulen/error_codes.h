#pragma once
// The error codes shared by the whole engine: the base library, the image
// libraries and the form model use the same numbers. Their texts come from
// GrulenObject::GetErrorMessage.

enum : short {
    ER_NONE = 0,
    ER_INTERNAL = -1,
    ER_UNDOCUMENTED = -2,
    ER_NOMEMORY = -3,
    ER_LIBLOAD = -5,
    ER_OPEN = -6,
    ER_READ = -7,
    ER_WRITE = -8,
    ER_DISKFULL = -9,
    ER_FORMAT = -10,
    ER_TIFF = -11,
    ER_STRUCTURE = -14,
    ER_FEEDER = -15,
    ER_WRONGCALL = -20,
    ER_SKEW = -21,
    ER_CREATE = -24,
    ER_DELETE = -25,
    ER_VALUE = -26,
    ER_MISMATCH = -29,
    ER_DIRTY = -32,
    ER_NOTREADY = -33,
    ER_ACCESS = -35,
    ER_STRANGEIMAGE = -36,
    ER_GEOMETRY = -37,
    ER_WIDTH = -38,
    ER_HEIGHT = -39,
    ER_INTENSITY = -40,
};
