#pragma once
// The base of the rule makers: the rule record being filled, the form it
// belongs to, and the standard logic names of dependency records with the
// script functions they stand for.

#include <map>
#include <string>
#include <string_view>

#include <korvat/korvat.h>

#include "mirsol/arule.h"

// One standard logic name, the function it calls and the map it goes to.
struct StdLogicName {
    const char* logic;
    const char* function;
    bool convert; // in StdConvertFunctions, else in StdCheckFunctions
};

// The 27 standard logic names in the order the maker registers them.
extern const StdLogicName kStdLogicNames[27];

class ARuleMaker {
public:
    ARuleMaker();
    virtual ~ARuleMaker() = default;
    ARuleMaker(const ARuleMaker&) = delete;
    ARuleMaker& operator=(const ARuleMaker&) = delete;

    // Every rule made afterwards belongs to `form` and carries its form ID.
    void SetForm(KorvatHandle form);
    // Readies the record for the next dependency record.
    void ResetRule();
    void GetFormId(std::string& out) const;

    // The function of a dependency record's Id: its logic name is the Id up
    // to the first "(". A standard name (the convert map first, then the
    // check map; exact and case-sensitive) gives its function as baseName;
    // any other name is an author's function: baseName is that name and the
    // kind gains RULE_USER.
    void LookUpLogicName(std::string_view id);

    ARule rule;
    std::map<std::string, std::string> StdCheckFunctions;
    std::map<std::string, std::string> StdConvertFunctions;
};

// The form ID of a form (its info record's page ID, which fills its 16
// bytes without a NUL when it is that long); empty for a handle that names
// no form.
std::string FormIdText(KorvatHandle form);
