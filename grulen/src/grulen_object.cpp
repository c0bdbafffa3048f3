#include "grulen/grulen_object.h"

#include "error_texts.h"
#include "grulen/assert_report.h"

short GrulenObject::errCode = ER_NONE;

GrulenObject::~GrulenObject()
{
    // An object dying with a code pending means a failure nobody took; the
    // code stays pending for whoever comes next.
    if (!isOk())
        GRULEN_REPORT("isOk()");
}

int GrulenObject::isOk()
{
    return errCode == ER_NONE;
}

void GrulenObject::SetErr(short err)
{
    SetError(err);
}

int GrulenObject::ErrMsg()
{
    return 1;
}

void GrulenObject::SetError(short err)
{
    if (err != errCode && errCode != ER_NONE)
        GRULEN_REPORT("(err == errCode)||(errCode == ERR_NONE)");
    errCode = err;
}

short GrulenObject::GetError()
{
    const short err = errCode;
    errCode = ER_NONE;
    return err;
}

const char* GrulenObject::GetErrorMessage(short code, int& known)
{
    const char* text = grulen::detail::errorText(code);
    known = text != nullptr;
    return text ? text : grulen::detail::errorText(ER_UNDOCUMENTED);
}

const char* GrulenObject::GetErrorMessage(short code)
{
    int known = 0;
    return GetErrorMessage(code, known);
}

int GrulenObject::operator==(const GrulenObject& o) const
{
    return this == &o;
}

int GrulenObject::operator<(const GrulenObject&) const
{
    GRULEN_REPORT("0");
    return 0;
}

int GrulenObject::operator>(const GrulenObject& o) const
{
    return !(*this < o) && !(*this == o);
}

int GrulenObject::operator>=(const GrulenObject& o) const
{
    return *this > o || *this == o;
}

int GrulenObject::operator<=(const GrulenObject& o) const
{
    return *this < o || *this == o;
}

int GrulenObject::operator!=(const GrulenObject& o) const
{
    return !(*this == o);
}
