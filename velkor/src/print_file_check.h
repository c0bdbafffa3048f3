#pragma once
// The print dialog, as it closes, checks the file chosen to print into by
// opening it for writing under its name: through a link another user put
// there (one that leads nowhere gets its target made, and is itself taken
// away), and a FIFO there holds the program for ever. The check here looks
// at the name and opens nothing; what may be written, through which link,
// is judged where the document replaces the file.

class QPrintDialog;

namespace velkor {

// Puts the check in place of the dialog's own, once, before it is shown.
void CheckPrintFileUnopened(QPrintDialog& dialog);

} // namespace velkor
