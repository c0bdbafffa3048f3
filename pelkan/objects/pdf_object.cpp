/*
 * Carries out the owner's half of the use-count rules and lets objects be streamed with <<.
 */
#include "objects/pdf_object.h"

void ReleaseOwned(IPdfObject* object)
{
    if (!object)
        return;
    if (object->IsUnused())
        delete object;
    else
        object->Release();
}

std::ostream& operator<<(std::ostream& os, IPdfObject& object)
{
    object.Write(os);
    return os.flush();
}
