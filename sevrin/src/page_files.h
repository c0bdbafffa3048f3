#pragma once
// The page step of the extended print: each page of a document written as
// "Page<n>.pdf" and "Page<n>.htm" into the output folder. A page file left
// unwritten takes away what an earlier print left under its name, and the
// end of a document the earlier pages beyond its last.

#include "sevrin/sevrin.h"


namespace sevrin {

// -1 for an empty slot or flags without a document or page step, else 1
// after a document start or end, or after a page whether its HTML page was
// written (1) or not (0).
int WritePageFiles(int type, const PrintExParams& params);

} // namespace sevrin
