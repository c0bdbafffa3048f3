/*
 * Numbered children are written in ascending order and their positions gathered; output and
 * counting are delegated to each child, so a composite can itself hold composites.
 */
#include "objects/pdf_composite.h"

std::ostream& CBasePdfCompositObject::Write(std::ostream& os)
{
    // Starting afresh keeps a second write from leaving the first one's positions in front of its
    // own.
    offsets_.clear();
    for (auto& [number, child] : children_) {
        child->Write(os);
        const std::vector<int32_t>& written = child->GetOffsets();
        offsets_.insert(offsets_.end(), written.begin(), written.end());
    }
    return os.flush();
}

int CBasePdfCompositObject::GetObjectCount() const
{
    int count = 0;
    for (const auto& [number, child] : children_)
        count += child->GetObjectCount();
    return count;
}

bool CBasePdfCompositObject::AddObject(INumPdfObject* child)
{
    return child && children_.emplace(child->GetNumber(), child).second;
}

CPdfCompositObject::~CPdfCompositObject()
{
    for (auto& [number, child] : Children())
        ReleaseOwned(child);
    Children().clear();
}

void CPdfCompositObject::SetNumber(int number)
{
    number_ = number;
    reference_.SetNumber(number);
}
