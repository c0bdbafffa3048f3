#include "pack_writer.h"

#include "chain.h"

namespace zandor_testing {

using zandor::ChainInsert;
using zandor::ChainRemove;

namespace {

// The ends of a chain as locals: packed fields take no references.
struct Ends {
    uint32_t first;
    uint32_t last;
    zandor::ChainEnds Refs() { return {first, last}; }
};

} // namespace

bool PackWriter::Apply(const Op& op)
{
    switch (op.kind) {
    case Op::kAddType: return AddType();
    case Op::kAddField: return AddField(op.a, op.b);
    case Op::kAddDoc: return AddDoc(op.b);
    case Op::kAddPage: return AddPage(op.a, op.b, op.c);
    case Op::kMovePage: return MovePage(op.a, op.c, op.b);
    case Op::kAddValue: return AddValue(op.a, op.b, static_cast<int16_t>(op.c), op.text);
    case Op::kRemoveValue: return RemoveValue(op.a);
    case Op::kSetText: return SetText(op.a, op.text);
    }
    return false;
}

bool PackWriter::AddType()
{
    const tagZandorPageType type{};
    return Records(1).Append(&type) != 0;
}

bool PackWriter::AddField(uint32_t type, uint32_t before)
{
    tagZandorPageType owner{};
    tagZandorField field{};
    field.hPageType = type;
    const int h = Records(4).Append(&field);
    if (h == 0 || !Read(1, type, owner))
        return false;
    Ends ends{owner.hFirstField, owner.hLastField};
    bool changed = false;
    if (!ChainInsert(Records(4), zandor::kFieldsOfType, h, before, ends.Refs(), &field, changed))
        return false;
    owner.hFirstField = ends.first;
    owner.hLastField = ends.last;
    ++owner.nFields;
    return Write(1, type, owner);
}

bool PackWriter::AddDoc(uint32_t before)
{
    tagZandorDoc doc{};
    const int h = Records(5).Append(&doc);
    tagZandorPackHeader& header = pack.Header();
    Ends ends{header.hFirstDoc, header.hLastDoc};
    bool changed = false;
    if (h == 0 || !ChainInsert(Records(5), zandor::kDocsOfPack, h, before, ends.Refs(), &doc, changed))
        return false;
    header.hFirstDoc = ends.first;
    header.hLastDoc = ends.last;
    ++header.nDocs;
    return pack.WriteHeader();
}

// Puts the page into document `doc`'s chain G and counts it there.
bool PackWriter::JoinDoc(uint32_t page, tagZandorPage& record, uint32_t doc, uint32_t before)
{
    tagZandorDoc owner{};
    if (!Read(5, doc, owner))
        return false;
    record.hDoc = doc;
    Ends ends{owner.hFirstPage, owner.hLastPage};
    bool changed = false;
    if (!ChainInsert(Records(6), zandor::kPagesOfDoc, page, before, ends.Refs(), &record, changed))
        return false;
    owner.hFirstPage = ends.first;
    owner.hLastPage = ends.last;
    ++owner.nPages;
    return Write(5, doc, owner);
}

bool PackWriter::AddPage(uint32_t type, uint32_t before, uint32_t doc)
{
    tagZandorPage page{};
    page.pageType = static_cast<int16_t>(type);
    const int h = Records(6).Append(&page);
    tagZandorPackHeader& header = pack.Header();
    Ends ends{header.hFirstPage, header.hLastPage};
    bool changed = false;
    if (h == 0 || !ChainInsert(Records(6), zandor::kPagesOfPack, h, before, ends.Refs(), &page, changed))
        return false;
    header.hFirstPage = ends.first;
    header.hLastPage = ends.last;
    ++header.nPages;
    tagZandorPageType owner{};
    if (!Read(1, type, owner))
        return false;
    ++owner.nPages;
    if (!Write(1, type, owner))
        return false;
    if (doc != 0) {
        if (!JoinDoc(h, page, doc, 0))
            return false;
    } else {
        ++header.nPagesNoDoc;
    }
    return pack.WriteHeader();
}

bool PackWriter::MovePage(uint32_t page, uint32_t doc, uint32_t before)
{
    tagZandorPage record{};
    if (!Read(6, page, record))
        return false;
    tagZandorPackHeader& header = pack.Header();
    if (record.hDoc != 0) {
        tagZandorDoc owner{};
        if (!Read(5, record.hDoc, owner))
            return false;
        Ends ends{owner.hFirstPage, owner.hLastPage};
        bool changed = false;
        if (!ChainRemove(Records(6), zandor::kPagesOfDoc, page, ends.Refs(), &record, changed))
            return false;
        owner.hFirstPage = ends.first;
        owner.hLastPage = ends.last;
        --owner.nPages;
        if (!Write(5, record.hDoc, owner))
            return false;
    } else {
        --header.nPagesNoDoc;
    }
    if (doc != 0) {
        if (!JoinDoc(page, record, doc, before))
            return false;
    } else {
        record.hDoc = 0;
        ++header.nPagesNoDoc;
        if (!Write(6, page, record))
            return false;
    }
    return pack.WriteHeader();
}

bool PackWriter::AddValue(uint32_t page, uint32_t before, int16_t field, const std::string& text)
{
    tagZandorPackHeader& header = pack.Header();
    tagZandorValue value{};
    uint32_t h = header.hFirstFreeValue;
    if (h != 0) {
        Ends free{header.hFirstFreeValue, header.hLastFreeValue};
        bool changed = false;
        if (!Read(7, h, value) || !ChainRemove(Records(7), zandor::kFreeValues, h, free.Refs(), &value, changed))
            return false;
        header.hFirstFreeValue = free.first;
        header.hLastFreeValue = free.last;
        if (!pack.WriteHeader())
            return false;
    } else {
        h = static_cast<uint32_t>(Records(7).Append(&value));
        if (h == 0)
            return false;
    }
    value.hPage = page;
    value.field = field;
    value.hText = static_cast<uint32_t>(pack.Heap().New(text.c_str(), static_cast<int>(text.size())));
    tagZandorPage owner{};
    if (value.hText == 0 || !Read(6, page, owner))
        return false;
    Ends ends{owner.hFirstValue, owner.hLastValue};
    bool changed = false;
    if (!ChainInsert(Records(7), zandor::kValuesOfPage, h, before, ends.Refs(), &value, changed))
        return false;
    owner.hFirstValue = ends.first;
    owner.hLastValue = ends.last;
    return !changed || Write(6, page, owner);
}

bool PackWriter::RemoveValue(uint32_t h)
{
    tagZandorValue value{};
    tagZandorPage owner{};
    if (!Read(7, h, value) || !Read(6, value.hPage, owner))
        return false;
    Ends ends{owner.hFirstValue, owner.hLastValue};
    bool changed = false;
    if (!ChainRemove(Records(7), zandor::kValuesOfPage, h, ends.Refs(), &value, changed))
        return false;
    owner.hFirstValue = ends.first;
    owner.hLastValue = ends.last;
    if (changed && !Write(6, value.hPage, owner))
        return false;
    if (!pack.Heap().Delete(static_cast<int32_t>(value.hText)))
        return false;
    value.hPage = 0;
    value.hText = 0;
    value.field = 0;
    tagZandorPackHeader& header = pack.Header();
    Ends free{header.hFirstFreeValue, header.hLastFreeValue};
    if (!ChainInsert(Records(7), zandor::kFreeValues, h, 0, free.Refs(), &value, changed))
        return false;
    header.hFirstFreeValue = free.first;
    header.hLastFreeValue = free.last;
    return pack.WriteHeader();
}

bool PackWriter::SetText(uint32_t h, const std::string& text)
{
    tagZandorValue value{};
    if (!Read(7, h, value))
        return false;
    const int32_t handle =
        pack.Heap().Update(static_cast<int32_t>(value.hText), text.c_str(), static_cast<int>(text.size()), nullptr, -1);
    if (handle <= 0)
        return false;
    if (static_cast<uint32_t>(handle) == value.hText)
        return true;
    value.hText = static_cast<uint32_t>(handle);
    return Write(7, h, value);
}

} // namespace zandor_testing
