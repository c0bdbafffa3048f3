// The exported calls on the structure of a pack: types, fields, documents
// and pages. Each forwards to the pack object; a NULL handle gives the
// call's own value at once, without a report.

#include <zandor/zandor.h>

#include "../zandor_pack.h"
#include "handles.h"

using zandor::api::In;
using zandor::api::Out;

extern "C" {

// Out turns the pack's signed handle into the exported unsigned one with the same bits; a NULL
// pack answers 0, so a caller must not take 0 for a new type.
uint32_t ZandorAddDocType(ZandorPack* pack, const void* descr)
{
    return pack ? Out(pack->AddDocType(descr)) : 0;
}

// -1 and not 0 for a NULL handle, which keeps it apart from a pack that has no document types yet.
int32_t ZandorGetDocTypesCount(ZandorPack* pack)
{
    return pack ? pack->GetDocTypesCount() : -1;
}

// descr is left unwritten when the handle is NULL, so its contents count only after a nonzero
// result.
int32_t ZandorGetDocTypeDescr(ZandorPack* pack, uint32_t docType, void* descr)
{
    return pack ? pack->GetDocTypeDescr(In(docType), descr) : 0;
}

uint32_t ZandorAddPageType(ZandorPack* pack, const void* descr)
{
    return pack ? Out(pack->AddPageType(descr)) : 0;
}

int32_t ZandorGetPageTypesCount(ZandorPack* pack)
{
    return pack ? pack->GetPageTypesCount() : -1;
}

int32_t ZandorGetPageTypeDescr(ZandorPack* pack, uint32_t pageType, void* descr)
{
    return pack ? pack->GetPageTypeDescr(In(pageType), descr) : 0;
}

uint32_t ZandorAddFormType(ZandorPack* pack, const void* descr)
{
    return pack ? Out(pack->AddFormType(descr)) : 0;
}

int32_t ZandorGetFormTypesCount(ZandorPack* pack)
{
    return pack ? pack->GetFormTypesCount() : -1;
}

int32_t ZandorGetFormTypeDescr(ZandorPack* pack, uint32_t formType, void* descr)
{
    return pack ? pack->GetFormTypeDescr(In(formType), descr) : 0;
}

// The child comes first and the parent second, here and in ZandorLinkPageType2DocType. Both are
// plain uint32_t, so the compiler would accept them swapped.
int32_t ZandorLinkFormType2PageType(ZandorPack* pack, uint32_t formType, uint32_t pageType, const void* linkData)
{
    return pack ? pack->LinkFormType2PageType(In(formType), In(pageType), linkData) : 0;
}

// The one parent is the return value, whereas ZandorGetParentDocTypes hands the parents of a page
// type back through an out pointer.
uint32_t ZandorGetParentPageType(ZandorPack* pack, uint32_t formType, void* linkData)
{
    return pack ? Out(pack->GetParentPageType(In(formType), linkData)) : 0;
}

int32_t ZandorGetChildFormTypes(ZandorPack* pack, uint32_t pageType, uint32_t* out)
{
    // Signed and unsigned forms of one integer type may alias, so the pack can write int32_t
    // handles straight into the caller's uint32_t storage without a copying loop; a -1 would be
    // read there as 0xFFFFFFFF. With a NULL handle out stays untouched.
    return pack ? pack->GetChildFormTypes(In(pageType), reinterpret_cast<int32_t*>(out)) : -1;
}

int32_t ZandorLinkPageType2DocType(ZandorPack* pack, uint32_t pageType, uint32_t docType, const void* linkData)
{
    return pack ? pack->LinkPageType2DocType(In(pageType), In(docType), linkData) : 0;
}

int32_t ZandorGetPage2DocData(ZandorPack* pack, uint32_t pageType, uint32_t docType, void* data)
{
    return pack ? pack->GetPage2DocData(In(pageType), In(docType), data) : 0;
}

int32_t ZandorGetChildPageTypes(ZandorPack* pack, uint32_t docType, uint32_t* out)
{
    return pack ? pack->GetChildPageTypes(In(docType), reinterpret_cast<int32_t*>(out)) : -1;
}

// No size of out is passed along, here or in the two child calls, so the caller must provide room
// for all the handles the pack writes.
int32_t ZandorGetParentDocTypes(ZandorPack* pack, uint32_t pageType, uint32_t* out)
{
    return pack ? pack->GetParentDocTypes(In(pageType), reinterpret_cast<int32_t*>(out)) : -1;
}

uint32_t ZandorAddField(ZandorPack* pack, uint32_t pageType, const void* descr, uint32_t before)
{
    return pack ? Out(pack->AddField(In(pageType), descr, In(before))) : 0;
}

int32_t ZandorGetFieldDescr(ZandorPack* pack, uint32_t field, void* descr)
{
    return pack ? pack->GetFieldDescr(In(field), descr) : 0;
}

int32_t ZandorSetFieldDescr(ZandorPack* pack, uint32_t field, const void* descr)
{
    return pack ? pack->SetFieldDescr(In(field), descr) : 0;
}

// The one count among these calls that gives 0 for a NULL handle; the others give -1. A caller
// therefore can't tell a missing pack from an empty result by this value alone.
int32_t ZandorGetFieldsCount(ZandorPack* pack, int32_t mode, uint32_t pageType)
{
    return pack ? pack->GetFieldsCount(mode, In(pageType)) : 0;
}

uint32_t ZandorGetNextField(ZandorPack* pack, uint32_t field, int32_t mode, uint32_t pageType)
{
    return pack ? Out(pack->GetNextField(In(field), mode, In(pageType))) : 0;
}

uint32_t ZandorGetPrevField(ZandorPack* pack, uint32_t field, int32_t mode, uint32_t pageType)
{
    return pack ? Out(pack->GetPrevField(In(field), mode, In(pageType))) : 0;
}

uint32_t ZandorCreateDoc(ZandorPack* pack, uint32_t docType, uint32_t before)
{
    return pack ? Out(pack->CreateDoc(In(docType), In(before))) : 0;
}

int32_t ZandorGetDocDescr(ZandorPack* pack, uint32_t doc, void* descr)
{
    return pack ? pack->GetDocDescr(In(doc), descr) : 0;
}

int32_t ZandorSetDocDescr(ZandorPack* pack, uint32_t doc, const void* descr)
{
    return pack ? pack->SetDocDescr(In(doc), descr) : 0;
}

uint32_t ZandorGetDocType(ZandorPack* pack, uint32_t doc)
{
    return pack ? Out(pack->GetDocType(In(doc))) : 0;
}

int32_t ZandorGetDocsCount(ZandorPack* pack, int32_t mode, uint32_t docType)
{
    return pack ? pack->GetDocsCount(mode, In(docType)) : -1;
}

// The unnamed last argument goes no further: the pack is given doc and mode alone, while
// ZandorGetDocsCount does pass its docType on.
uint32_t ZandorGetNextDoc(ZandorPack* pack, uint32_t doc, int32_t mode, int32_t)
{
    return pack ? Out(pack->GetNextDoc(In(doc), mode)) : 0;
}

uint32_t ZandorGetPrevDoc(ZandorPack* pack, uint32_t doc, int32_t mode, int32_t)
{
    return pack ? Out(pack->GetPrevDoc(In(doc), mode)) : 0;
}

uint32_t ZandorCreatePage(ZandorPack* pack, uint32_t pageType, uint32_t before)
{
    return pack ? Out(pack->CreatePage(In(pageType), In(before))) : 0;
}

int32_t ZandorGetPageDescr(ZandorPack* pack, uint32_t page, void* descr)
{
    return pack ? pack->GetPageDescr(In(page), descr) : 0;
}

int32_t ZandorSetPageDescr(ZandorPack* pack, uint32_t page, const void* descr)
{
    return pack ? pack->SetPageDescr(In(page), descr) : 0;
}

uint32_t ZandorGetPageType(ZandorPack* pack, uint32_t page)
{
    return pack ? Out(pack->GetPageType(In(page))) : 0;
}

uint32_t ZandorGetParentDoc(ZandorPack* pack, uint32_t page)
{
    return pack ? Out(pack->GetParentDoc(In(page))) : 0;
}

// The document comes before the page in this call, unlike the type link calls, which name the
// contained type first.
int32_t ZandorInsertPage2Doc(ZandorPack* pack, uint32_t doc, uint32_t page, uint32_t before)
{
    return pack ? pack->InsertPage2Doc(In(doc), In(page), In(before)) : 0;
}

// undelete is not reduced to 0 or 1 here; the pack receives the caller's exact value.
int32_t ZandorDeletePage(ZandorPack* pack, uint32_t page, int32_t undelete)
{
    return pack ? pack->DeletePage(In(page), undelete) : 0;
}

// value goes through In whatever mode is, which works for a plain number as well as a handle,
// since the bits do not change: 5 stays 5 and 0xFFFFFFFF becomes -1.
int32_t ZandorGetPagesCount(ZandorPack* pack, int32_t mode, uint32_t value)
{
    return pack ? pack->GetPagesCount(mode, In(value)) : -1;
}

uint32_t ZandorGetNextPage(ZandorPack* pack, uint32_t page, int32_t mode, uint32_t value)
{
    return pack ? Out(pack->GetNextPage(In(page), mode, In(value))) : 0;
}

uint32_t ZandorGetPrevPage(ZandorPack* pack, uint32_t page, int32_t mode, uint32_t value)
{
    return pack ? Out(pack->GetPrevPage(In(page), mode, In(value))) : 0;
}

} // extern "C"
