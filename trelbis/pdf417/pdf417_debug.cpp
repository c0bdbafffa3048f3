#include "pdf417_debug.h"

#include <bar_tree.h>

Pdf417Debug& Pdf417DebugState()
{
    static Pdf417Debug state;
    return state;
}

bool Pdf417DebugSkip()
{
    Pdf417Debug& d = Pdf417DebugState();
    return BarTreeSkip(d.services, &d.node);
}
