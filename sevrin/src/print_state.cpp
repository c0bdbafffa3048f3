#include "print_state.h"

namespace sevrin {

PrintState& State()
{
    static PrintState state;
    return state;
}

} // namespace sevrin
