/*
 * Draws picture atoms into the page content and embeds each picture once per document.
 * PlaceBoxPicture looks up the file name in the context's PictureCache: a miss builds a CPdfImg
 * under the next free number, a hit only adds another placement. The cache holds plain pointers,
 * so a returned CPdfImg must outlive the last lookup. GetPlacement and Write use the image object
 * that Build makes.
 */
#include "objects/pdf_box_picture.h"

#include <korvat/fixed_text.h>
#include <udrak/udrak.h>

#include <hh/pathrecord.h>

#include "objects/pdf_compressed_object.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_resource_dictionary.h"
#include "objects/pdf_indirect_objects.h"

namespace {

struct PictureKind {
    PdfImageMode mode;
    const char* colorSpace;
    int bitsPerComponent;
};

// 1-bit pictures go as rows; all others as JPEG, whose own header then
// decides the declared colour space and depth.
PictureKind KindOfDepth(uint8_t depth)
{
    // A depth of 4 gives 8-bit grey and 24 gives RGB. Depth 0 does not get here, as Build makes a
    // placeholder for it.
    if (depth == 1)
        return {PdfImageMode::Rows, "DeviceGray", 1};
    if (depth >= 2 && depth <= 8)
        return {PdfImageMode::Jpeg, "DeviceGray", 8};
    return {PdfImageMode::Jpeg, "DeviceRGB", 8};
}

std::string PictureName(KorvatHandle form, const tagKorvatPict& atom)
{
    const char* name = KorvatGetStrPtr(form, static_cast<int>(atom.fileName));
    return name ? name : "";
}

// The atom's ID, unless another picture of the document already took it as
// its XObject name (an atom of the same ID on another form) or it is empty:
// then the ID, "_" and the picture's own number, so that no page can name
// two pictures alike.
std::string XObjectName(const CPdfConvContext& context, const tagKorvatPict& atom, int number)
{
    // With the ID "Logo" taken and number 12 the name is "Logo_12"; an empty ID gives "_12".
    const std::string id(korvat::FixedText(atom.head.id));
    bool taken = id.empty();
    for (const auto& [picture, image] : context.PictureCache)
        taken = taken || image->GetName() == id;
    return taken ? id + "_" + std::to_string(number) : id;
}

} // namespace

void CPdfImg::Build(KorvatHandle form, const tagKorvatPict& atom, const CPdfPageTransform* transform,
                    const std::string& name)
{
    const CPPdfRect rect(transform, atom.head.rect);
    image_.reset();
    UDRAK* image = UdrakGetImageOfToken(atom.imageToken);
    const uint8_t depth = UdrakGetBitsPerPixel(image);
    // Without a usable image an object is still made, so that the picture's number, name and
    // placement have something to refer to.
    if (!image || depth == 0) {
        image_ = std::make_unique<CPdfInlineImgObj>(GetNumber(), rect, 0, CPdfName(name), CPdfName("DeviceRGB"),
                                                    PdfImageMode::Placeholder, nullptr, "", 0);
    } else {
        PathRecord suffix;
        suffix.Copy(PictureName(form, atom).c_str());
        suffix.KeepFileName();
        const PictureKind kind = KindOfDepth(depth);
        image_ = std::make_unique<CPdfInlineImgObj>(GetNumber(), rect, kind.bitsPerComponent, CPdfName(name),
                                                    CPdfName(kind.colorSpace), kind.mode, image,
                                                    static_cast<const char*>(suffix), 0);
    }
    name_ = name;
}

const CPdfStream& CPdfImg::GetPlacement() const
{
    return image_->GetPlacement();
}

std::ostream& CPdfImg::Write(std::ostream& os)
{
    // Offsets ends with two entries, the stream positions of objects N and N + 1 in that order;
    // clearing first keeps it at two when the picture is written again.
    Offsets().clear();
    Offsets().push_back(static_cast<int32_t>(static_cast<std::streamoff>(os.tellp())));
    image_->Write(os).flush();
    Offsets().push_back(static_cast<int32_t>(static_cast<std::streamoff>(os.tellp())));
    // The length is asked for only after the image has been written.
    CPdfInderectInteger length(GetNumber() + 1, image_->GetStreamLength());
    length.Write(os).flush();
    return os.flush();
}

INumPdfObject* PlaceBoxPicture(CPdfConvContext* context, const tagKorvatPict* atom)
{
    // Null is also the normal result for a picture already embedded, so the caller cannot take it
    // as a failure.
    if (!context || !atom || (atom->head.st & FS_DELETED))
        return nullptr;
    const std::string picture = PictureName(context->FormHandle, *atom);
    const auto cached = context->PictureCache.find(picture);
    if (cached == context->PictureCache.end()) {
        auto made = std::make_unique<CPdfImg>(context->NextNumber);
        // Moves on by two, say from 12 to 14, because the stream length takes the second number.
        context->NextNumber = made->GetNextNumber();
        made->Build(context->FormHandle, *atom, context->Transform.get(),
                    XObjectName(*context, *atom, made->GetNumber()));
        context->Contents->Append(made->GetPlacement());
        // Entered only after XObjectName has searched the cache, so the picture is not compared
        // with itself.
        context->PictureCache[picture] = made.get();
        context->PagePictures[picture] = 0;
        context->PageResources->AddXObject(made->GetName(), made->GetNumber());
        return made.release();
    }
    const CPdfImg& image = *cached->second;
    const CPPdfRect rect(context->Transform.get(), atom->head.rect);
    context->Contents->Append(CPdfImgPlacement(rect, CPdfName(image.GetName())));
    // emplace succeeds only while PagePictures lacks the picture, so the resources name it once
    // however often the page draws it.
    if (context->PagePictures.emplace(picture, 0).second)
        context->PageResources->AddXObject(image.GetName(), image.GetNumber());
    return nullptr;
}
