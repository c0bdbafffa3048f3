/*
 * Builds one page of the document from one form, with the context carrying the shared state
 * between the steps. Convert measures the form and sets the transform, makes the page and content
 * objects, draws, builds the field tree and the annotations, and fills the page dictionary near
 * the end, when the objects it refers to have their numbers. Objects are numbered from NextNumber
 * as they are made, so changing the order of the steps changes the numbering.
 */
#include "convert/pdf_page_conversion.h"

#include <algorithm>
#include <map>
#include <memory>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_resource_dictionary.h"
#include "objects/pdf_array.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_indirect_objects.h"
#include "objects/pdf_page.h"
#include "objects/pdf_page_fonts.h"

void GetPageExtent(KorvatHandle form, tagRect32& extent, bool margin)
{
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    int32_t width = 0;
    int32_t height = 0;
    // One zero side is enough to fall back to measuring the atoms. With `margin` set and 96 dpi,
    // atoms reaching 800 by 600 give 824 by 624, since 96 / 4 is 24.
    if (info.form.rect.right != 0 && info.form.rect.bottom != 0) {
        width = info.form.rect.right;
        height = info.form.rect.bottom;
    } else {
        for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
            if (atom->st & FS_DELETED)
                continue;
            width = std::max<int32_t>(width, atom->rect.right);
            height = std::max<int32_t>(height, atom->rect.bottom);
        }
        if (margin) {
            height += info.yDpi / 4;
            width += info.xDpi / 4;
        }
    }
    // Left and top are not written; Setup passes them in as zero.
    extent.right = width;
    extent.bottom = height;
}

int CPdfPage::Setup(CPdfConvContext* context)
{
    tagKorvatInfo info{};
    KorvatGetInfo(context->FormHandle, &info);
    context->Transform.reset();
    tagRect32 extent{0, 0, 0, 0};
    GetPageExtent(context->FormHandle, extent, true);
    context->EmbedFonts = static_cast<uint8_t>(info.embeddingFonts & 1);
    context->Transform = std::make_unique<CPdfPageTransform>(info, extent);
    // Needs the transform made just above, which in turn needs the extent.
    context->PageRect = CPPdfRect(context->Transform.get(), extent);
    context->PagePictures.clear();
    context->PageFontKeys.clear();
    return 1;
}

template <typename Composite>
void CPdfPage::AddFontComposite(CPdfConvContext* context)
{
    // Kept because Create is given the context and may move the counter: with 12 remembered, a
    // composite that makes nothing leaves NextNumber at 12.
    const int remembered = context->NextNumber;
    auto fonts = std::make_unique<Composite>(remembered);
    if (fonts->Create(context) != 0) {
        AddNumbered(context, fonts.release());
        return;
    }
    // Nothing made: the numbers go back for the next object.
    context->NextNumber = remembered;
}

void CPdfPage::Convert(CPdfConvContext* context)
{
    Setup(context);
    CPdfResorceDictionary resources;
    context->PageResources = &resources;

    auto* page = AddNumbered(context, new CPdfPageObj(context->NextNumber));
    context->PageObjectNumber = page->GetNumber();
    context->Contents = AddNumbered(context, new CPdfCompressedObject(context->NextNumber));
    AddFontComposite<CStandartFonts>(context);
    AddFontComposite<CPageFonts>(context);

    if (context->Mode & 1)
        DrawWhiteOut(context);
    DrawBoxes(context);
    AddPatternResources(context);
    DrawLinesAndLabels(context);

    CPdfObject* pageNode = AddFieldTree(context);
    // A page with nothing drawn gets a bare save and restore pair instead of an empty stream.
    if (context->Contents->GetBody().empty())
        *context->Contents << "q Q";
    // Emptied before AddAnnotations runs, because CloseFieldTree and the annotation array further
    // down take whatever these two lists hold by then.
    context->PageFields.clear();
    context->PageAnnots.clear();
    if (context->PageIndex == 0 && (context->Mode & 2) != 0)
        AddLampAppearance(context);
    AddAnnotations(context);
    CloseFieldTree(context, *pageNode);

    context->PageTree->AddKid(page->GetReference());
    std::map<std::string, int> pageActions;
    if (context->Mode != 0)
        pageActions["O"] = AddOpenAction(context);

    resources.AddColorSpace(PdfColorSpace::DeviceRGB);
    resources.AddColorSpace(PdfColorSpace::Pattern);
    for (const PdfProcSet procSet : {PdfProcSet::Pdf, PdfProcSet::Text, PdfProcSet::ImageB, PdfProcSet::ImageC})
        resources.AddProcSet(procSet);
    resources.Fill();

    auto* annots = AddNumbered(context, new CPdfInderectRefsArray(context->NextNumber, context->PageAnnots));
    page->Create(CPdfArray(context->PageRect), context->PageTree->GetReference(), resources,
                 context->Contents->GetReference(), annots->GetReference(),
                 pageActions.empty() ? nullptr : &pageActions);

    // The dictionary is a local of this method, so the context must not keep its address after the
    // return.
    context->PageResources = nullptr;
    ++context->PageIndex;
}
