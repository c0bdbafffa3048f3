#include "korvat/property/property_error.h"

namespace korvat {

CPropertyError::CPropertyError(const char* message, int32_t position) : message(message), position(position) {}

} // namespace korvat
