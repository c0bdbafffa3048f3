// Links, blocks, replicators and database fields of a form. Links, blocks
// and replicators walk with the form's one cursor.

#include <hh/assertion.h>
#include <korvat/korvat.h>

#include "form_check.h"
#include "last_error.h"

using namespace korvat;
using namespace korvat::api;

int16_t KorvatGetLinksCount(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? static_cast<int16_t>(form->GetLinksCount()) : 0;
}

tagKorvatLink* KorvatGetFirstLink(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetFirstLink() : nullptr;
}

tagKorvatLink* KorvatGetNextLink(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetNextLink() : nullptr;
}

tagKorvatLink* KorvatGetLink(KorvatHandle handle, const char* id)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->FindLink(id) : nullptr;
}

int KorvatAddLink(KorvatHandle handle, const tagKorvatLink* link)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->AddLink(link) : 0;
}

int16_t KorvatGetBlocksCount(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? static_cast<int16_t>(form->GetBlocksCount()) : 0;
}

tagKorvatBlock* KorvatGetFirstBlock(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetFirstBlock() : nullptr;
}

tagKorvatBlock* KorvatGetNextBlock(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetNextBlock() : nullptr;
}

tagKorvatBlock* KorvatGetBlock(KorvatHandle handle, const char* id)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->FindBlock(id) : nullptr;
}

int KorvatAddBlock(KorvatHandle handle, const tagKorvatBlock* block)
{
    FormContainer* form = CheckForm(handle);
    return form ? Traced(form->AddBlock(block)) : 0;
}

int KorvatDeleteBlock(KorvatHandle, const char*)
{
    HH_CHECK(!"blocks cannot be deleted");
    return 0;
}

int16_t KorvatGetRplsCount(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? static_cast<int16_t>(form->GetRplsCount()) : 0;
}

tagKorvatRpl* KorvatGetFirstRpl(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetFirstRpl() : nullptr;
}

tagKorvatRpl* KorvatGetNextRpl(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetNextRpl() : nullptr;
}

tagKorvatRpl* KorvatGetRpl(KorvatHandle handle, const char* id)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->FindRpl(id) : nullptr;
}

int KorvatAddRpl(KorvatHandle handle, const tagKorvatRpl* rpl)
{
    FormContainer* form = CheckForm(handle);
    return form ? Traced(form->AddRpl(rpl)) : 0;
}

int KorvatSetDbFields(KorvatHandle handle, int count, const tagKorvatDbField* records)
{
    FormContainer* form = CheckForm(handle);
    return form ? Traced(form->SetDbFields(count, records)) : 0;
}

int KorvatGetDbFieldsCount(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetDbFieldsCount() : 0;
}

tagKorvatDbField* KorvatGetDbFields(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetDbFields() : nullptr;
}

int KorvatFindDbField(KorvatHandle handle, char* const id, int32_t* index)
{
    FormContainer* form = CheckForm(handle);
    if (!form)
        return 0;
    int found = 0;
    if (!form->FindDbField(id, &found))
        return 0;
    if (index)
        *index = found;
    return 1;
}

int KorvatGetDbFieldByNo(KorvatHandle handle, int index, tagKorvatDbField* buffer)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->GetDbFieldByNo(index, buffer) : 0;
}
