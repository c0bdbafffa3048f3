// Creating, opening, reopening, saving and closing forms.

#include <memory>
#include <new>

#include <baslo/baslo.h>
#include <hh/assertion.h>
#include <hh/xfile.h>
#include <korvat/korvat.h>

#include "form_check.h"
#include "form_folder.h"
#include "last_error.h"
#include "value_texts.h"

using namespace korvat;
using namespace korvat::api;

namespace {

constexpr int kOpenRead = BASLO_O_BINARY | BASLO_O_RDONLY;

// A fresh container, or NULL with the last error set.
std::unique_ptr<FormContainer> NewContainer(std::source_location where = std::source_location::current())
{
    std::unique_ptr<FormContainer> container(new (std::nothrow) FormContainer);
    if (!container) {
        SetLastError(KORVAT_ER_NOMEMORY, where);
        return nullptr;
    }
    // A reset that could not allocate a section leaves its code behind.
    if (container->HasError()) {
        SetLastError(container->TakeError(), where);
        return nullptr;
    }
    return container;
}

// A new empty form in the engine's temporary folder, or NULL with the last
// error set.
std::unique_ptr<OpenForm> NewForm(std::source_location where = std::source_location::current())
{
    std::unique_ptr<FormContainer> container = NewContainer(where);
    if (!container)
        return nullptr;
    std::unique_ptr<OpenForm> form(new (std::nothrow) OpenForm(std::move(container)));
    if (!form) {
        SetLastError(KORVAT_ER_NOMEMORY, where);
        return nullptr;
    }
    SetNewFormFolder(form->folder);
    return form;
}

KorvatHandle Register(std::unique_ptr<OpenForm> form, std::source_location where = std::source_location::current())
{
    const KorvatHandle handle = RegisterForm(std::move(form));
    if (!handle)
        SetLastError(KORVAT_ER_NOMEMORY, where);
    return handle;
}

// Opens a form file for reading and finds its folder: false with
// KORVAT_ER_OPEN when either fails.
bool OpenFormFile(const char* path, XFile& file, PathRecord& folder,
                  std::source_location where = std::source_location::current())
{
    if (path && FolderOf(path, folder) && file.Open(path, kOpenRead))
        return true;
    SetLastError(KORVAT_ER_OPEN, where);
    return false;
}

} // namespace

KorvatHandle KorvatNew(void)
{
    std::unique_ptr<OpenForm> form = NewForm();
    return form ? Register(std::move(form)) : 0;
}

KorvatHandle KorvatOpen(const char* path)
{
    ClearLastError();
    XFile file;
    PathRecord folder;
    if (!OpenFormFile(path, file, folder))
        return 0;
    std::unique_ptr<OpenForm> form = NewForm();
    if (!form)
        return 0;
    if (!form->container->Load(file)) {
        SetLastError(form->container->TakeError());
        return 0;
    }
    file.Close();
    form->folder = folder;
    const KorvatHandle handle = Register(std::move(form));
    if (!handle)
        return 0;
    if (!KorvatPreprocess(handle)) {
        // The failing pass has set its code.
        UnregisterForm(handle);
        Trace();
        return 0;
    }
    return handle;
}

// The file is read into a new container, which replaces the old one only
// when the whole file was read: a file that fails to load loses nothing of
// the form that was open.
int KorvatReOpen(KorvatHandle handle, const char* path)
{
    ClearLastError();
    XFile file;
    PathRecord folder;
    if (!OpenFormFile(path, file, folder))
        return 0;
    OpenForm* form = CheckOpenForm(handle);
    if (!form)
        return 0;
    std::unique_ptr<FormContainer> fresh = NewContainer();
    if (!fresh)
        return 0;
    if (!fresh->Load(file)) {
        SetLastError(fresh->TakeError());
        return 0;
    }
    ReleaseValues(*form->container);
    form->container = std::move(fresh);
    form->folder = folder;
    return 1;
}

int KorvatSave(KorvatHandle handle, const char* path)
{
    ClearLastError();
    OpenForm* form = CheckOpenForm(handle);
    if (!form || !HH_CHECK(path != nullptr))
        return 0;
    PathRecord folder;
    if (!FolderOf(path, folder)) {
        SetLastError(KORVAT_ER_OPEN);
        return 0;
    }
    FormContainer& container = *form->container;
    if (!container.SaveFile(path)) {
        const int16_t code = container.TakeError();
        SetLastError(code != KORVAT_ER_NONE ? code : KORVAT_ER_WRITE);
        // Nothing could be created there: the form keeps its old folder.
        if (code == KORVAT_ER_OPEN)
            return 0;
    }
    form->folder = folder;
    return KorvatOk();
}

int KorvatClose(KorvatHandle* handle)
{
    if (!HH_CHECK(handle != nullptr))
        return 0;
    if (*handle == 0)
        return 1;
    OpenForm* form = FindForm(*handle);
    if (!form) {
        SetLastError(KORVAT_ER_NOFORM);
        return 0;
    }
    // A code the form's own operations left is reported, but does not keep
    // the form alive: a form that cannot be closed would only leak.
    if (form->container->HasError())
        SetLastError(form->container->TakeError());
    UnregisterForm(*handle);
    *handle = 0;
    return 1;
}

int KorvatIsModified(KorvatHandle handle)
{
    FormContainer* form = CheckForm(handle);
    return form ? form->IsModified() : 0;
}

void KorvatSetModified(KorvatHandle handle)
{
    if (FormContainer* form = CheckForm(handle))
        form->SetModified();
}
