/*
 * Carries out one model operation on the pack for each call, picking the pack's method by the
 * operation's kind and turning that method's own result into true or false. The operands a, b and
 * c change meaning with the kind, and success is nonzero, 1 or 2 by the method called. A kind
 * without a case gives false.
 */
#include "pack_writer.h"

#include <zandor/zandor.h>

namespace zandor_testing {

namespace {

int32_t Handle(uint32_t h)
{
    return static_cast<int32_t>(h);
}

} // namespace

bool PackWriter::Apply(const Op& op)
{
    const uint8_t descr[1024] = {};
    switch (op.kind) {
    case Op::kAddDocType:
        return pack.AddDocType(descr) != 0;
    case Op::kAddPageType:
        return pack.AddPageType(descr) != 0;
    case Op::kAddField:
        return pack.AddField(Handle(op.a), descr, Handle(op.b)) != 0;
    case Op::kAddDoc:
        return pack.CreateDoc(Handle(op.a), Handle(op.b)) != 0;
    // With c at 0 the page is created and put in no document. Otherwise a failed insertion gives
    // false although the page has already been created.
    case Op::kAddPage: {
        const int32_t page = pack.CreatePage(Handle(op.a), Handle(op.b));
        return page != 0 && (op.c == 0 || pack.InsertPage2Doc(Handle(op.c), page, 0));
    }
    case Op::kMovePage:
        return pack.InsertPage2Doc(Handle(op.c), Handle(op.a), Handle(op.b)) == 1;
    case Op::kSetValue:
        return pack.SetFieldValueEx(Handle(op.a), Handle(op.c), op.text.c_str(), nullptr, nullptr) != 0;
    case Op::kRemoveValue:
        // A null value asks for removal, whose expected result is 2, so a plain nonzero check
        // would be too loose.
        return pack.SetFieldValueEx(Handle(op.a), Handle(op.c), nullptr, nullptr, nullptr) == 2;
    case Op::kDeletePage:
        return pack.DeletePage(Handle(op.a), Handle(op.b)) == 1;
    case Op::kAddImage:
        return pack.RegisterImage(op.text.c_str()) != 0;
    case Op::kSetPageImage:
        return pack.SetPageImage(Handle(op.a), Handle(op.b)) == 1;
    case Op::kSetList:
        return pack.SetSuppressedList(Handle(op.a), op.text.data(), static_cast<int32_t>(op.text.size())) == 1;
    case Op::kLink:
        return pack.LinkPage2Image(Handle(op.a), Handle(op.b)) == 1;
    case Op::kUnlink:
        return pack.UnlinkPage2Image(Handle(op.a), Handle(op.b)) == 1;
    case Op::kSetFramedValue: {
        unsigned char geometry[16];
        GeometryOf(op.b, geometry);
        return pack.SetFieldValue(Handle(op.a), Handle(op.c), op.text.c_str(), geometry) == 1;
    }
    case Op::kMerge:
        // Without a source the merge gives false before ZandorAppend is called.
        return source && ZandorAppend(&pack, source, 0) == 1;
    }
    return false;
}

} // namespace zandor_testing
