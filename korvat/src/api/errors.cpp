// The library's last error as callers read it, and the texts of its own codes.

#include <korvat/korvat.h>

#include "last_error.h"

using namespace korvat::api;

int KorvatOk(void)
{
    return PeekLastError() == KORVAT_ER_NONE;
}

int16_t KorvatGetError(void)
{
    return TakeLastError();
}

const char* KorvatGetErrorMessage(int code)
{
    switch (static_cast<int16_t>(code)) {
    case KORVAT_ER_LINK_FIRST_ID:
        return "Unknown ID for the first link argument";
    case KORVAT_ER_LINK_SECOND_ID:
        return "Unknown ID for the second link argument";
    case KORVAT_ER_DUPLICATED_ID:
        return "Duplicated ID";
    case KORVAT_ER_UNKNOWN_ID:
        return "Unknown ID";
    default:
        return nullptr;
    }
}
