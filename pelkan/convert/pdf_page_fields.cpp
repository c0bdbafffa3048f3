/*
 * Builds the interactive side of a page: the upper two nodes of its field tree, its fields and
 * links, and its open action. AddFieldTree has to come first, as it makes the page node, and
 * CloseFieldTree after the fields, as it turns the numbers gathered in PageFields into that node's
 * kids. Between them AddAnnotations puts the fields, the page name field and the links into one
 * composite. NextNumber in the context ties the steps together, so each must leave it past the
 * objects it made.
 */
#include "convert/pdf_page_fields.h"

#include <korvat/atom_records.h>
#include <korvat/fixed_text.h>
#include <korvat/form_info.h>

#include <memory>
#include <string>
#include <vector>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_field_factory.h"
#include "convert/pdf_hidden_field.h"
#include "convert/pdf_link_annot.h"
#include "convert/pdf_page_conversion.h"
#include "convert/pdf_widgets.h"
#include "objects/pdf_array.h"
#include "objects/pdf_javascript.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_page.h"
#include "objects/pdf_strings.h"

namespace {

constexpr char kPageNameField[] = "__LogPage_SubPage";
constexpr char kPageOpenScript[] = "ceOnFormOpen();";

// "A1", or "A1.02" with a sub-page.
std::string pageNameValue(KorvatHandle form)
{
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    std::string value(korvat::FixedText(info.pageId));
    const std::string_view subPage = korvat::FixedText(info.pageSubId);
    if (!subPage.empty())
        value.append(".").append(subPage);
    return value;
}

// The labels and then the pictures that carry a link text's handle. The
// form's one cursor walks them here, before any link is built.
std::vector<const tagKorvatAtom*> LinkedAtoms(KorvatHandle form)
{
    std::vector<const tagKorvatAtom*> linked;
    for (const uint32_t kind : {FT_LABEL, FT_PICT}) {
        for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, kind); atom; atom = KorvatGetNextAtom(form)) {
            // The kind asked of the cursor decides which record the atom is read as, since each
            // keeps its url in its own place.
            const uint32_t url = kind == FT_LABEL ? reinterpret_cast<const tagKorvatLabel*>(atom)->url
                                                  : reinterpret_cast<const tagKorvatPict*>(atom)->url;
            if ((atom->st & FS_DELETED) == 0 && url != 0)
                linked.push_back(atom);
        }
    }
    return linked;
}

} // namespace

std::map<int, const tagKorvatAtom*> FieldsInGroupOrder(KorvatHandle form)
{
    std::map<int, const tagKorvatAtom*> order;
    int counter = kFirstUngroupedKey;
    for (const uint32_t kind : {FT_TEXT, FT_MARK}) {
        for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, kind); atom; atom = KorvatGetNextAtom(form)) {
            if (atom->st & FS_DELETED)
                continue;
            const int group = FieldPartOf(*atom)->order;
            // emplace changes nothing when the key is taken, and the atom then falls through to
            // the counter. Fields with the groups 3, 0 and 3, in that order, get the keys 3, 9999
            // and 10000.
            if (group != 0 && order.emplace(group, atom).second)
                continue;
            // Needed when a group number of 9999 or above was stored earlier: with 9999 taken, the
            // next ungrouped field gets 10000.
            while (order.count(counter) != 0)
                ++counter;
            order.emplace(counter++, atom);
        }
    }
    return order;
}

int CPdfAllPageAnnots::CollectFields(CPdfConvContext* context)
{
    for (const auto& [key, atom] : FieldsInGroupOrder(context->FormHandle)) {
        // A null field is passed over, and one that AddObject refuses is still owned here and
        // freed. The loop itself leaves NextNumber alone, so any advance has to come from
        // CreatePdfField, unlike for the hidden field and the links below.
        std::unique_ptr<INumPdfObject> field = CreatePdfField(context, atom);
        if (field && AddObject(field.get()))
            field.release();
    }

    context->HiddenNames.emplace_back(kPageNameField);
    auto hidden = std::make_unique<CPdfHiddenField>(context->NextNumber);
    hidden->CreateHiddenField(context, kPageNameField, pageNameValue(context->FormHandle));
    context->NextNumber = hidden->GetNextNumber();
    if (hidden->GetObjectCount() > 0 && AddObject(hidden.get()))
        hidden.release();

    for (const tagKorvatAtom* atom : LinkedAtoms(context->FormHandle)) {
        // The counter moves only for a link that was made and kept. With NextNumber at 40, an atom
        // that yields no link leaves it at 40 for the next one, while a finished link takes 40 and
        // 41.
        auto link = std::make_unique<CPdfLinkAnnot>(context->NextNumber);
        if (link->CreateLinkAnnot(context, atom) == 0 || !AddObject(link.get()))
            continue;
        context->NextNumber = link->GetNextNumber();
        link.release();
    }
    return 1;
}

CPdfObject* CPdfPage::AddFieldTree(CPdfConvContext* context)
{
    auto* root = AddNumbered(context, new CPdfObject(context->NextNumber));
    auto* node = AddNumbered(context, new CPdfObject(context->NextNumber));
    root->Add(CPdfName("Ff"), CPdfInteger(0));
    root->Add(CPdfName("T"), CPdfSimpleString("P" + std::to_string(context->PageIndex)));
    CPdfArray kids;
    kids.Add(node->GetReference());
    root->Add(CPdfName("Kids"), kids);
    // Only the root enters the document's field list; the page node is reached through the root's
    // Kids.
    context->DocumentFields.push_back(root->GetNumber());

    node->Add(CPdfName("Parent"), root->GetReference());
    AddFieldName(*node, context->PageName);
    // A borrowed pointer: the page composite holds the node, handed over in AddNumbered.
    context->PageNode = node;
    return node;
}

void CPdfPage::AddAnnotations(CPdfConvContext* context)
{
    auto annots = std::make_unique<CPdfAllPageAnnots>(context->NextNumber);
    annots->CollectFields(context);
    context->NextNumber = annots->GetNextNumber();
    // A composite without children takes no number, so it must not hold one
    // among the page's objects either.
    if (annots->GetObjectCount() > 0 && AddObject(annots.get()))
        annots.release();
}

void CPdfPage::CloseFieldTree(CPdfConvContext* context, CPdfObject& pageNode)
{
    CPdfArray kids;
    // Convert empties PageFields before AddAnnotations, so these are the fields registered since
    // then. A page without such fields gets an empty Kids array.
    for (const int number : context->PageFields)
        kids.Add(CPdfReference(number, 0, "R"));
    pageNode.Add(CPdfName("Kids"), kids);
    context->PageFields.clear();
}

int CPdfPage::AddOpenAction(CPdfConvContext* context)
{
    AScript script(kPageOpenScript);
    // Convert enters the returned number under "O", the page's open event.
    return AddNumbered(context, new CPdfJavaScript(context->NextNumber, &script))->GetNumber();
}
