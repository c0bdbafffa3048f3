#pragma once

// Tells the user that memory ran out: the library's one message box.
void LodrinNoMemory();
