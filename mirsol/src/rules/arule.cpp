#include "mirsol/arule.h"

#include <cstddef>

#include "rules/script_names.h"

namespace {

// The prefix of an author's function by the first kind the rule has.
const char* UserPrefix(uint32_t kind)
{
    if (kind & RULE_CHECK)
        return "usrChk_";
    if (kind & RULE_FILL)
        return "usrFil_";
    if (kind & RULE_CONVERT)
        return "usrCnv_";
    return nullptr;
}

} // namespace

void ARule::Clear()
{
    fields.clear();
    parameters.clear();
    eventFields.clear();
    id.clear();
    message.clear();
    events = 0;
}

void ARule::BuildFunctionName()
{
    if (!(kind & RULE_USER)) {
        functionName = baseName;
        return;
    }
    // Without a kind there is no script file to emit the function from; a
    // name left over from the previous rule would call that rule's function.
    const char* prefix = UserPrefix(kind);
    // The form ID may hold bytes no identifier can (a "-", a "."): its part
    // of the name is escaped, or the call would break the whole script.
    functionName = prefix ? FormIdPart(formId) + "_" + prefix + baseName : std::string();
}

void ARule::GetFunctionName(std::string& out) const
{
    out = functionName.empty() ? baseName : functionName;
}

void ARule::AddField(const ARuleField& field)
{
    fields.push_back(field);
}

int ARule::FieldCount() const
{
    return static_cast<int>(fields.size());
}

void ARule::FieldName(int i, std::string& out) const
{
    if (i >= 0 && i < FieldCount())
        out = fields[static_cast<std::size_t>(i)].name;
    else
        out.clear();
}

uint32_t ARule::FieldFlags(int i) const
{
    return i >= 0 && i < FieldCount() ? fields[static_cast<std::size_t>(i)].flags : kNoField;
}

int ARule::FindFieldWithFlag(uint32_t mask) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (fields[static_cast<std::size_t>(i)].flags & mask)
            return i;
    return -1;
}

int ARule::FindField(const std::string& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (fields[static_cast<std::size_t>(i)].name == name)
            return i;
    return -1;
}

void ARule::QualifiedFieldName(int i, std::string& out) const
{
    if (i >= 0 && i < FieldCount())
        QualifiedName(fields[static_cast<std::size_t>(i)].name, out);
    else
        out.clear();
}

void ARule::QualifiedName(const std::string& text, std::string& out) const
{
    out = PageName() + "." + text;
}
