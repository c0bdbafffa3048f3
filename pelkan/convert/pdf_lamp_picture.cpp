// The error lamp's look, made once per document on its first page: the
// lamp picture as an image, a Form XObject that draws it at its own size,
// and the document's named appearance "ErrLamp" pointing at the Form, which
// the scripts show on a field's lamp button.

#include <baslo/baslo.h>
#include <common/regular_file.h>

#include <cstddef>
#include <sstream>
#include <string>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_document_dictionaries.h"
#include "convert/pdf_page_conversion.h"
#include "convert/pdf_resource_dictionary.h"
#include "objects/pdf_array.h"
#include "objects/pdf_jpeg_header.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_strings.h"

namespace {

constexpr char kLampPicture[] = "tpl\\pict\\ErrLamp_17_30.jpg";
constexpr char kLampImageName[] = "ErrLamp";
constexpr char kLampFormName[] = "Err";
// A JPEG this size is no lamp picture; the bound keeps a wrong file out of
// memory.
constexpr std::size_t kMostLampBytes = 1 << 20;

struct ALampPicture {
    std::string bytes;
    tagJpegHeader header;
};

// The picture below the engine's home, its letters matched without regard
// to case. False, with the console told why, when it is missing, cannot be
// read whole or is no JPEG of a colour space a reader knows.
bool readLampPicture(ALampPicture& picture)
{
    const char* home = basloGetHomeDirectory();
    std::string path = home ? home : "";
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += kLampPicture;
    char found[1024];
    if (!home || basloNormalizePath(path.c_str(), found, sizeof found) < 0) {
        basloConsole("*** Error lamp picture %s: no engine home folder; the lamps get no picture", kLampPicture);
        return false;
    }
    // Only a regular file is read: a FIFO under the picture's name would
    // stop the conversion for ever.
    const bool read = common::readRegularFile(found, picture.bytes, kMostLampBytes) == 0;
    std::istringstream header(picture.bytes);
    if (!read || picture.bytes.empty() || !ReadJpegHeader(header, picture.header) ||
        !JpegColorSpace(picture.header.components)[0]) {
        basloConsole("*** Error lamp picture %s cannot be read as a JPEG; the lamps get no picture", found);
        return false;
    }
    return true;
}

} // namespace

void CPdfPage::AddLampAppearance(CPdfConvContext* context)
{
    ALampPicture picture;
    if (!readLampPicture(picture))
        return;
    const tagJpegHeader& size = picture.header;

    auto* names = AddNumbered(context, new CPdfObject(context->NextNumber));
    if (context->RootNames)
        context->RootNames->Add(CPdfName("AP"), names->GetReference());

    auto* image = AddNumbered(context, new CPdfObject(context->NextNumber));
    image->AddName("Type", "XObject");
    image->AddName("Subtype", "Image");
    image->AddName("Name", kLampImageName);
    image->Add(CPdfName("Width"), CPdfInteger(size.width));
    image->Add(CPdfName("Height"), CPdfInteger(size.height));
    image->AddName("ColorSpace", JpegColorSpace(size.components));
    image->Add(CPdfName("BitsPerComponent"), CPdfInteger(size.precision));
    CPdfArray filters;
    filters.Add(CPdfName("DCTDecode"));
    image->Add(CPdfName("Filter"), filters);
    image->WriteBytes(static_cast<int32_t>(picture.bytes.size()), picture.bytes.data());
    image->Add(CPdfName("Length"), CPdfInteger(image->UpdateLength()));

    auto* form = AddNumbered(context, new CPdfObject(context->NextNumber));
    context->LampXObject = form;
    form->AddName("Type", "XObject");
    form->AddName("Subtype", "Form");
    form->Add(CPdfName("BBox"), CPdfArray(CPPdfRect(0, 0, size.width, size.height)));
    form->Add(CPdfName("FormType"), CPdfInteger(1));
    form->Add(CPdfName("Matrix"), "[ 1 0 0 1 0 0 ]");
    form->AddName("Name", kLampFormName);
    CPdfResorceDictionary resources;
    for (const PdfProcSet procSet : {PdfProcSet::Pdf, PdfProcSet::ImageB, PdfProcSet::ImageC})
        resources.AddProcSet(procSet);
    resources.AddXObject(kLampImageName, image->GetNumber());
    resources.Fill();
    form->Add(CPdfName("Resources"), resources);
    *form << "q " + std::to_string(size.width) + " 0 0 " + std::to_string(size.height) + " 0 0 cm /" +
                 kLampImageName + " Do Q";
    form->Add(CPdfName("Length"), CPdfInteger(form->UpdateLength()));

    CPdfArray appearances;
    appearances.Add(CPdfUString(kLampImageName));
    appearances.Add(form->GetReference());
    names->Add(CPdfName("Names"), appearances);
}
