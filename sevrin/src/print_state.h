#pragma once
// What the printing library remembers between print calls: where the next
// small form goes on the sheet, the running document number, whether a
// device with unequal resolutions has been seen, and the form being drawn.

#include "form_model.h"

#include <cstdint>
#include <string>

namespace sevrin {

// Device units.
struct Placement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t rowBottom = 0;  // lowest bottom edge of the forms in the current row
    int32_t advance = 0;    // from this form's left edge to the next one's
};

struct PrintState {
    Placement placement;
    int32_t documentCounter = 0;
    // Set for the rest of the process by the first device whose horizontal
    // and vertical resolutions differ: horizontal coordinates are mapped with
    // the horizontal resolutions from then on.
    bool nonSquare = false;
    FormHandle currentForm = 0;
    int currentType = -1;
    // Set by a barcode field the print could not build, until the next print.
    bool barcodeMissing = false;

    // The extended print's: the folder of the page files (ending with a
    // separator once a document started), the page number within that
    // document, whether the page step started that document and has not yet
    // ended it, the images recorded and the pack openings that succeeded.
    std::string outputFolder;
    int32_t pageCounter = 0;
    bool pageDocumentOpen = false;
    int32_t imageCounter = 0;
    int32_t packOpenings = 0;
};

PrintState& State();

} // namespace sevrin
