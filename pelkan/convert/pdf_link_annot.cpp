/*
 * Turns a label or picture atom that carries a link text into two numbered objects, an annotation
 * and the action it points to. The text is fetched through the form's string handle and sorted by
 * ClassifyLink into an address or a file; an empty result stops the build before any object
 * exists. The kind of target then decides between a URI action and a Launch action. The rectangle
 * goes through the context's Transform, which has to be set up for the page beforehand.
 */
#include "convert/pdf_link_annot.h"

#include <common/target_url.h>
#include <korvat/atom_records.h>
#include <korvat/korvat.h>

#include <exception>
#include <memory>
#include <string_view>

#include "convert/pdf_conv_context.h"
#include "objects/pdf_array.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_strings.h"

namespace {

constexpr std::string_view kFileLink = "file://";
constexpr std::string_view kHttp = "http://";

// The atom's link text; null for other kinds and for none.
const char* LinkText(KorvatHandle form, const tagKorvatAtom* atom)
{
    // The url handle sits in a different record for each kind, so tp has to be checked before the
    // cast; a handle of 0 means no link.
    uint32_t handle = 0;
    if (atom->tp == FT_LABEL)
        handle = reinterpret_cast<const tagKorvatLabel*>(atom)->url;
    else if (atom->tp == FT_PICT)
        handle = reinterpret_cast<const tagKorvatPict*>(atom)->url;
    return handle != 0 ? KorvatGetStrPtr(form, static_cast<int>(handle)) : nullptr;
}

void FillAnnot(CPdfObject& annot, CPdfConvContext* context, const tagKorvatAtom* atom, const CPdfObject& action)
{
    annot.Add(CPdfName("Type"), CPdfName("Link"));
    annot.Add(CPdfName("Subtype"), CPdfName("Link"));
    CPPdfRect rect(0, 0, 0, 0);
    rect.SetFromFormRect(context->Transform.get(), atom->rect);
    annot.Add(CPdfName("Rect"), CPdfArray(rect));
    CPdfArray border;
    for (int i = 0; i < 3; ++i)
        border.AddInteger(0);
    annot.Add(CPdfName("Border"), border);
    // Refers to the action by number only, so the action may still be empty at this point.
    annot.Add(CPdfName("A"), action.GetReference());
}

void FillAction(CPdfObject& action, const pelkan::LinkTarget& target)
{
    if (!target.uri.empty()) {
        action.Add(CPdfName("S"), CPdfName("URI"));
        action.Add(CPdfName("URI"), CPdfSimpleString(target.uri));
        return;
    }
    action.Add(CPdfName("S"), CPdfName("Launch"));
    CPdfDictionary file;
    file.Add(CPdfName("Type"), CPdfName("FileSpec"));
    file.Add(CPdfName("F"), CPdfSimpleString(target.file));
    action.Add(CPdfName("F"), file);
}

} // namespace

namespace pelkan {

LinkTarget ClassifyLink(const std::string& text)
{
    LinkTarget target;
    if (text.starts_with(kFileLink)) {
        target.file = text.substr(kFileLink.size());
        return target;
    }
    std::string address;
    common::TargetKind kind = common::TargetKind::None;
    if (!common::ClassifyTarget(text.c_str(), address, kind, nullptr))
        return target;
    // The classifier cuts a web address down to its host and port; the link
    // opens the page it names.
    if (kind == common::TargetKind::Http)
        address = text.starts_with(kHttp) ? text : std::string(kHttp) + text;
    // Measured with the prefix in place, so "host/a?b=1" counts seven characters more than the
    // link text has.
    if (address.size() <= common::kTargetUrlMax)
        target.uri = address;
    return target;
}

} // namespace pelkan

int32_t CPdfLinkAnnot::CreateLinkAnnot(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    try {
        const char* text = LinkText(context->FormHandle, atom);
        if (!text)
            return 0;
        const pelkan::LinkTarget target = pelkan::ClassifyLink(text);
        if (target.uri.empty() && target.file.empty())
            return 0;
        // In a composite numbered 40 the annotation becomes 40 and its action 41.
        auto annot = std::make_unique<CPdfObject>(GetNumber());
        auto action = std::make_unique<CPdfObject>(GetNumber() + 1);
        FillAnnot(*annot, context, atom, *action);
        FillAction(*action, target);
        AddObject(annot.release());
        AddObject(action.release());
        // Listed last, so a throw while the objects are being built leaves no reference to them in
        // PageAnnots.
        context->PageAnnots.push_back(GetNumber());
        return 2;
    } catch (const std::exception&) { // CPdfException and allocation failures
        return 0;
    }
}
