/*
 * Picks a field class by the atom's kind, then by its mark bits, word list or subtype, and builds
 * the field at the context's next object number. NextNumber moves here only after a build has
 * succeeded, so a failed attempt leaves its numbers to the next one. The page's widget lists can
 * grow during a build and are cut back when it throws. Only CPdfException leads to a fallback or a
 * null result; other exceptions pass through.
 */
#include "convert/pdf_field_factory.h"

#include <korvat/atom_records.h>

#include <cstddef>

#include "convert/pdf_check_box.h"
#include "convert/pdf_combo_box.h"
#include "convert/pdf_conv_context.h"
#include "convert/pdf_text_field.h"
#include "objects/pdf_exception.h"

namespace {

constexpr uint8_t kMarkPushButton = 0x08;
constexpr uint16_t kSubtypeCells = 0;
constexpr uint16_t kSubtypeNoField = 3;

// The page's widget lists as they stood before a build, put back when the
// build fails, so that no list names a number the field never wrote.
class APageListsMark {
public:
    // Lengths are enough because widgets are appended: with 4 annotations before a build and 6
    // after it, Restore drops the last two.
    explicit APageListsMark(CPdfConvContext* context)
        : context_(context), annots_(context->PageAnnots.size()), fields_(context->PageFields.size())
    {
    }
    void Restore() const
    {
        context_->PageAnnots.resize(annots_);
        context_->PageFields.resize(fields_);
    }

private:
    CPdfConvContext* context_;
    std::size_t annots_;
    std::size_t fields_;
};

template <typename Field, typename Builder>
std::unique_ptr<INumPdfObject> build(CPdfConvContext* context, const tagKorvatAtom* atom, Builder builder)
{
    // Reads NextNumber without moving it. If the builder throws, the unique_ptr frees the field
    // and whatever it already owns.
    auto field = std::make_unique<Field>(context->NextNumber);
    ((*field).*builder)(context, atom);
    return field;
}

uint16_t subtypeOf(const tagKorvatText* text)
{
    return static_cast<uint16_t>(text->subtype);
}

// A text or hand-printed field by the atom's subtype.
std::unique_ptr<INumPdfObject> buildPlainText(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    if (subtypeOf(reinterpret_cast<const tagKorvatText*>(atom)) == kSubtypeCells)
        return build<CPdfHprField>(context, atom, &CPdfHprField::CreateHprField);
    return build<CPdfTextField>(context, atom, &CPdfTextField::CreateTextField);
}

std::unique_ptr<INumPdfObject> buildTextField(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    if (!WritesTextField(*atom))
        return nullptr;
    // A word list outranks the subtype, so even a subtype 0 atom is tried as a combo box first.
    if (reinterpret_cast<const tagKorvatText*>(atom)->vocabulary[0] != 0) {
        // The mark in CreatePdfField does not cover this case: the exception ends here and a plain
        // field follows at the same numbers, so the combo box's list entries must go first.
        const APageListsMark mark(context);
        try {
            return build<CPdfComboBox>(context, atom, &CPdfComboBox::CreateComboBox);
        } catch (const CPdfException&) {
            mark.Restore();
        }
    }
    return buildPlainText(context, atom);
}

std::unique_ptr<INumPdfObject> buildMarkField(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    if (reinterpret_cast<const tagKorvatMark*>(atom)->field.bits & kMarkPushButton)
        return build<CPdfButton>(context, atom, &CPdfButton::CreateButton);
    return build<CPdfChkBox>(context, atom, &CPdfChkBox::CreateChkBox);
}

} // namespace

bool WritesTextField(const tagKorvatAtom& atom)
{
    const auto& text = reinterpret_cast<const tagKorvatText&>(atom);
    return text.vocabulary[0] != 0 || subtypeOf(&text) != kSubtypeNoField;
}

std::unique_ptr<INumPdfObject> CreatePdfField(CPdfConvContext* context, const tagKorvatAtom* atom)
{
    if (!atom || (atom->st & FS_DELETED))
        return nullptr;
    const APageListsMark mark(context);
    std::unique_ptr<INumPdfObject> field;
    try {
        if (atom->tp == FT_MARK)
            field = buildMarkField(context, atom);
        else if (atom->tp == FT_TEXT)
            field = buildTextField(context, atom);
    } catch (const CPdfException&) {
        // The half-built field went with its unique_ptr; its numbers are
        // free again.
        mark.Restore();
        return nullptr;
    }
    // Read after the build, when the children have taken their numbers: a field made at 20 whose
    // children hold 20 to 22 moves NextNumber to 23.
    if (field)
        context->NextNumber = field->GetNextNumber();
    return field;
}
