#pragma once
// The root of the base library's classes: no data of its own, but one error
// code shared by the whole process. A failing operation sets the code; the
// caller that handles the failure takes it (and so clears it) with GetError.
// A code that nobody takes is reported when the next one overwrites it and
// when any library object dies, so failures cannot go unnoticed.

#include "grulen/error_codes.h"
#include "grulen_export.h"

class GRULEN_EXPORT GrulenObject {
public:
    GrulenObject() = default;
    GrulenObject(const GrulenObject&) {}
    GrulenObject& operator=(const GrulenObject&) { return *this; }
    virtual ~GrulenObject();

    // 1 while no code is pending.
    virtual int isOk();
    virtual void SetErr(short err);
    // A hook for derived classes; the base does nothing and answers 1.
    virtual int ErrMsg();

    // Identity in the base; derived classes that define an order override
    // operator< and operator==, and the other four follow from those.
    virtual int operator==(const GrulenObject& o) const;
    virtual int operator<(const GrulenObject& o) const;
    virtual int operator>(const GrulenObject& o) const;
    virtual int operator>=(const GrulenObject& o) const;
    virtual int operator<=(const GrulenObject& o) const;
    virtual int operator!=(const GrulenObject& o) const;

    // Makes err the pending code; overwriting a different pending code is
    // reported first.
    static void SetError(short err);
    // Returns the pending code (ER_NONE when none) and clears it.
    static short GetError();

    // The text of a code, in code page 866; an unknown code gives the text
    // of ER_UNDOCUMENTED and known = 0.
    static const char* GetErrorMessage(short code, int& known);
    static const char* GetErrorMessage(short code);

protected:
    static short errCode;
};
