/*
 * Gives strategies a default buffer GetNextPiece that leaves its arguments untouched.
 */
#include "mirsol/mirsol.h"

ICompileStrategy::~ICompileStrategy() = default;

int32_t ICompileStrategy::GetNextPiece(char*, int32_t&, char*, int32_t&)
{
    return 0;
}
