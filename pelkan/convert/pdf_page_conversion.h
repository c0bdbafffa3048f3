#pragma once
// One form becomes one page. The page composite holds every object the page
// writes, keyed by object number: the page dictionary, the content stream,
// the fonts first used on it, and what the page's drawing and fields add.
//
// Numbers run, in this order: page dictionary, content stream, standard
// fonts and page fonts (each when made), the pictures and patterns of the
// drawing, the page root field and the page node, on the first page with
// error lamps the lamp's appearance, the fields in group order with their
// widgets, the page name field, the page open action (when scripts are on),
// and last the annotation array.

#include <korvat/atom_records.h>
#include <korvat/korvat.h>

#include <cstdint>
#include <string>

#include "convert/pdf_conv_context.h"
#include "objects/pdf_composite.h"

class CPdfObject;


// The page's size in form pixels, into extent.right and extent.bottom: the
// right and bottom of the form's own rectangle when both are set, else the
// furthest right and bottom of the atoms that are not deleted, plus a
// quarter inch each way when `margin` is set.
void GetPageExtent(KorvatHandle form, tagRect32& extent, bool margin);

class CPdfPage : public CPdfCompositObject {
public:
    explicit CPdfPage(int number) : CPdfCompositObject(number) {}

    // The page members of the context for a new page: transform, page box,
    // the font embedding flag; the page's pictures and font keys emptied.
    int Setup(CPdfConvContext* context);

    // Builds the page of context->FormHandle, advancing context->NextNumber
    // past every object it adds; PageIndex is raised at the end.
    void Convert(CPdfConvContext* context);

private:
    // The drawing of the page's content, in this order (pdf_page_drawing.cpp).
    // A white rectangle over the page.
    void DrawWhiteOut(CPdfConvContext* context);
    // Pictures and drawn boxes, with their hatch patterns.
    void DrawBoxes(CPdfConvContext* context);
    void DrawBox(CPdfConvContext* context, const tagKorvatPict& box);
    // /Pattern and the pattern colour space, when a hatch was used.
    void AddPatternResources(CPdfConvContext* context);
    void DrawLinesAndLabels(CPdfConvContext* context);
    // The page's hatch pattern of a style, made once per document; empty
    // when the style is no hatch.
    std::string UsePattern(CPdfConvContext* context, uint32_t style);

    // The page's fields and annotations (pdf_page_fields.cpp).
    // The page root field "P<index>" and under it the page node named after
    // the page, which becomes the context's PageNode.
    CPdfObject* AddFieldTree(CPdfConvContext* context);
    // The fields in group order, the page name field and the links, in one
    // composite of the page.
    void AddAnnotations(CPdfConvContext* context);
    // The page node's kids: the fields the page registered.
    void CloseFieldTree(CPdfConvContext* context, CPdfObject& pageNode);
    // The page's open action; its number.
    int AddOpenAction(CPdfConvContext* context);
    // The document's lamp picture and its named appearance, made by the first
    // page when the mode asks for error lamps (pdf_lamp_picture.cpp).
    void AddLampAppearance(CPdfConvContext* context);

    // Builds `object` at the context's next number, advances the number past
    // it and keeps it among the page's objects.
    template <typename Object>
    Object* AddNumbered(CPdfConvContext* context, Object* object)
    {
        context->NextNumber = object->GetNextNumber();
        AddObject(object);
        return object;
    }
    template <typename Composite>
    void AddFontComposite(CPdfConvContext* context);
};
