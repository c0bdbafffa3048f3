// The exported calls on the structure of a pack: types, fields, documents
// and pages. Each forwards to the pack object; a NULL handle gives the
// call's own value at once, without a report.

#include <zandor/zandor.h>

#include "../zandor_pack.h"

extern "C" {

int32_t ZandorAddDocType(ZandorPack* pack, const void* descr)
{
    return pack ? pack->AddDocType(descr) : 0;
}

int32_t ZandorGetDocTypesCount(ZandorPack* pack)
{
    return pack ? pack->GetDocTypesCount() : -1;
}

int32_t ZandorGetDocTypeDescr(ZandorPack* pack, int32_t docType, void* descr)
{
    return pack ? pack->GetDocTypeDescr(docType, descr) : 0;
}

int32_t ZandorAddPageType(ZandorPack* pack, const void* descr)
{
    return pack ? pack->AddPageType(descr) : 0;
}

int32_t ZandorGetPageTypesCount(ZandorPack* pack)
{
    return pack ? pack->GetPageTypesCount() : -1;
}

int32_t ZandorGetPageTypeDescr(ZandorPack* pack, int32_t pageType, void* descr)
{
    return pack ? pack->GetPageTypeDescr(pageType, descr) : 0;
}

int32_t ZandorAddFormType(ZandorPack* pack, const void* descr)
{
    return pack ? pack->AddFormType(descr) : 0;
}

int32_t ZandorGetFormTypesCount(ZandorPack* pack)
{
    return pack ? pack->GetFormTypesCount() : -1;
}

int32_t ZandorGetFormTypeDescr(ZandorPack* pack, int32_t formType, void* descr)
{
    return pack ? pack->GetFormTypeDescr(formType, descr) : 0;
}

int32_t ZandorLinkFormType2PageType(ZandorPack* pack, int32_t formType, int32_t pageType, const void* linkData)
{
    return pack ? pack->LinkFormType2PageType(formType, pageType, linkData) : 0;
}

int32_t ZandorGetParentPageType(ZandorPack* pack, int32_t formType, void* linkData)
{
    return pack ? pack->GetParentPageType(formType, linkData) : 0;
}

int32_t ZandorGetChildFormTypes(ZandorPack* pack, int32_t pageType, int32_t* out)
{
    return pack ? pack->GetChildFormTypes(pageType, out) : -1;
}

int32_t ZandorLinkPageType2DocType(ZandorPack* pack, int32_t pageType, int32_t docType, const void* linkData)
{
    return pack ? pack->LinkPageType2DocType(pageType, docType, linkData) : 0;
}

int32_t ZandorGetPage2DocData(ZandorPack* pack, int32_t pageType, int32_t docType, void* data)
{
    return pack ? pack->GetPage2DocData(pageType, docType, data) : 0;
}

int32_t ZandorGetChildPageTypes(ZandorPack* pack, int32_t docType, int32_t* out)
{
    return pack ? pack->GetChildPageTypes(docType, out) : -1;
}

int32_t ZandorGetParentDocTypes(ZandorPack* pack, int32_t pageType, int32_t* out)
{
    return pack ? pack->GetParentDocTypes(pageType, out) : -1;
}

int32_t ZandorAddField(ZandorPack* pack, int32_t pageType, const void* descr, int32_t before)
{
    return pack ? pack->AddField(pageType, descr, before) : 0;
}

int32_t ZandorGetFieldDescr(ZandorPack* pack, int32_t field, void* descr)
{
    return pack ? pack->GetFieldDescr(field, descr) : 0;
}

int32_t ZandorSetFieldDescr(ZandorPack* pack, int32_t field, const void* descr)
{
    return pack ? pack->SetFieldDescr(field, descr) : 0;
}

int32_t ZandorGetFieldsCount(ZandorPack* pack, int32_t mode, int32_t pageType)
{
    return pack ? pack->GetFieldsCount(mode, pageType) : 0;
}

int32_t ZandorGetNextField(ZandorPack* pack, int32_t field, int32_t mode, int32_t pageType)
{
    return pack ? pack->GetNextField(field, mode, pageType) : 0;
}

int32_t ZandorGetPrevField(ZandorPack* pack, int32_t field, int32_t mode, int32_t pageType)
{
    return pack ? pack->GetPrevField(field, mode, pageType) : 0;
}

int32_t ZandorCreateDoc(ZandorPack* pack, int32_t docType, int32_t before)
{
    return pack ? pack->CreateDoc(docType, before) : 0;
}

int32_t ZandorGetDocDescr(ZandorPack* pack, int32_t doc, void* descr)
{
    return pack ? pack->GetDocDescr(doc, descr) : 0;
}

int32_t ZandorSetDocDescr(ZandorPack* pack, int32_t doc, const void* descr)
{
    return pack ? pack->SetDocDescr(doc, descr) : 0;
}

int32_t ZandorGetDocType(ZandorPack* pack, int32_t doc)
{
    return pack ? pack->GetDocType(doc) : 0;
}

int32_t ZandorGetDocsCount(ZandorPack* pack, int32_t mode, int32_t docType)
{
    return pack ? pack->GetDocsCount(mode, docType) : -1;
}

int32_t ZandorGetNextDoc(ZandorPack* pack, int32_t doc, int32_t mode, int32_t)
{
    return pack ? pack->GetNextDoc(doc, mode) : 0;
}

int32_t ZandorGetPrevDoc(ZandorPack* pack, int32_t doc, int32_t mode, int32_t)
{
    return pack ? pack->GetPrevDoc(doc, mode) : 0;
}

int32_t ZandorCreatePage(ZandorPack* pack, int32_t pageType, int32_t before)
{
    return pack ? pack->CreatePage(pageType, before) : 0;
}

int32_t ZandorGetPageDescr(ZandorPack* pack, int32_t page, void* descr)
{
    return pack ? pack->GetPageDescr(page, descr) : 0;
}

int32_t ZandorSetPageDescr(ZandorPack* pack, int32_t page, const void* descr)
{
    return pack ? pack->SetPageDescr(page, descr) : 0;
}

int32_t ZandorGetPageType(ZandorPack* pack, int32_t page)
{
    return pack ? pack->GetPageType(page) : 0;
}

int32_t ZandorGetParentDoc(ZandorPack* pack, int32_t page)
{
    return pack ? pack->GetParentDoc(page) : 0;
}

int32_t ZandorInsertPage2Doc(ZandorPack* pack, int32_t doc, int32_t page, int32_t before)
{
    return pack ? pack->InsertPage2Doc(doc, page, before) : 0;
}

int32_t ZandorDeletePage(ZandorPack* pack, int32_t page, int32_t undelete)
{
    return pack ? pack->DeletePage(page, undelete) : 0;
}

int32_t ZandorGetPagesCount(ZandorPack* pack, int32_t mode, int32_t value)
{
    return pack ? pack->GetPagesCount(mode, value) : -1;
}

int32_t ZandorGetNextPage(ZandorPack* pack, int32_t page, int32_t mode, int32_t value)
{
    return pack ? pack->GetNextPage(page, mode, value) : 0;
}

int32_t ZandorGetPrevPage(ZandorPack* pack, int32_t page, int32_t mode, int32_t value)
{
    return pack ? pack->GetPrevPage(page, mode, value) : 0;
}

} // extern "C"
