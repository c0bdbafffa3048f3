/*
 * Pairs the display context made at construction with its release, after deleting any objects left
 * in the table.
 */
#include "convert/pdf_conv_context.h"

#include "convert/js_script_factory.h"

CPdfConvContext::CPdfConvContext()
    : PageRect(0, 0, 0, 0), DisplayDC(fonts::CreateDCA("DISPLAY", nullptr, nullptr, nullptr))
{
}

CPdfConvContext::~CPdfConvContext()
{
    for (auto& [number, object] : Objects)
        delete object;
    Objects.clear();
    if (DisplayDC)
        fonts::DeleteDC(DisplayDC);
}
