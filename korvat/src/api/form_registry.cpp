#include "form_registry.h"

#include <map>
#include <new>

#include "immortal.h"
#include "value_texts.h"

namespace korvat::api {

namespace {

struct Registry {
    std::map<KorvatHandle, std::unique_ptr<OpenForm>> forms;
    KorvatHandle last = 0;
};

Registry& TheRegistry()
{
    return Immortal<Registry>();
}

} // namespace

OpenForm::~OpenForm()
{
    if (container)
        ReleaseValues(*container);
}

KorvatHandle RegisterForm(std::unique_ptr<OpenForm> form)
{
    Registry& registry = TheRegistry();
    KorvatHandle handle = registry.last;
    do
        ++handle;
    while (handle == 0 || registry.forms.contains(handle));
    try {
        registry.forms.emplace(handle, std::move(form));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    registry.last = handle;
    return handle;
}

OpenForm* FindForm(KorvatHandle handle)
{
    Registry& registry = TheRegistry();
    auto found = registry.forms.find(handle);
    return found == registry.forms.end() ? nullptr : found->second.get();
}

void UnregisterForm(KorvatHandle handle)
{
    TheRegistry().forms.erase(handle);
}

} // namespace korvat::api
