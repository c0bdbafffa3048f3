#pragma once
// The rule makers: the rule record being filled, the form it belongs to, the
// standard logic names of dependency records with the script functions they
// stand for, and the makers that turn a form's field atoms and dependency
// records into rules.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <korvat/korvat.h>

#include "gpd/gpd_file.h"
#include "mirsol/arule.h"

// The rules of a form, in the order they were made.
using ARuleList = std::vector<ARule>;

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

    // The rule of one dependency record of `file` appended to `list`: the
    // number appended, 0 or 1. Relies on ResetRule before the call.
    virtual int MakeFromDependency(const CGpdFile* file, const tagGpdRecord* record, ARuleList* list);
    // The rules of one field atom appended to `list`, in the order of the
    // makers below (MakeDataLen aside): the number appended, 0 to 9.
    virtual int MakeFromField(KorvatHandle form, const tagKorvatAtom* atom, ARuleList* list);

    // The makers of field rules. Each fills the working rule and returns
    // non-zero when it made one; 0 leaves no rule (the record may have been
    // cleared all the same).
    int MakeConvert(KorvatHandle form, const tagKorvatAtom* atom);
    int MakeNotEmpty(KorvatHandle form, const tagKorvatAtom* atom);
    int MakeMinNumOfLines(KorvatHandle form, const tagKorvatAtom* atom);
    int MakeMaxNumOfLines(KorvatHandle form, const tagKorvatAtom* atom);
    int MakeMinFieldLength(KorvatHandle form, const tagKorvatAtom* atom);
    int MakeMaxFieldLength(KorvatHandle form, const tagKorvatAtom* atom);
    int MakeAlpha(KorvatHandle form, const tagKorvatAtom* atom);
    int MakeDateFormat(KorvatHandle form, const tagKorvatAtom* atom);
    // Hands a date range on to MakeRangeDate.
    int MakeRangeNumber(KorvatHandle form, const tagKorvatAtom* atom);
    int MakeRangeDate(KorvatHandle form, const tagKorvatAtom* atom);
    int MakeButton(KorvatHandle form, const tagKorvatAtom* atom);
    // A length check over both character counts; MakeFromField does not
    // call it.
    int MakeDataLen(KorvatHandle form, const tagKorvatAtom* atom);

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

// The rule maker of a set of pages. Its rules are made exactly as a single
// form's; the pages' field names are qualified where the rules are written,
// by the form ID or by the page name given here.
// The name is kept as the interface spells it.
class ARuleMaker_MultyPage : public ARuleMaker {
public:
    // Every rule made afterwards names its fields by `name` (ARule::page).
    void SetPage(const std::string& name) { rule.page = name; }
};

// The identifier of a field atom: its ID text (16 characters at most)
// without the blanks that pad it at the end. The PDF and HTML documents name
// the field so; a blank inside the ID stays, or the rules would call a field
// "Last Name" "LastName" and never find it.
std::string FieldIdentifier(std::string_view id);

// An alphabet as the allowed-characters check takes it: a regular expression
// character class for a string literal, its backslashes already doubled.
std::string EscapeAlphabet(std::string_view alphabet);

// The form ID of a form (its info record's page ID, which fills its 16
// bytes without a NUL when it is that long); empty for a handle that names
// no form.
std::string FormIdText(KorvatHandle form);
