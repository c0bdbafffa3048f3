/*
 * Shows the out-of-memory message in a box with an OK button.
 */
#include "no_memory.h"

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>

using namespace common::literals;

void LodrinNoMemory()
{
    basloMessageBox("Недостаточно памяти"_cp1251.c_str(), "Lodrin", BASLO_MB_OK);
}
