// Rules from the properties of a form's field atoms: the checks and the
// conversion of a text field, and the fill rules of button marks.

#include <cstring>
#include <iterator>
#include <string>

#include <korvat/field_names.h>

#include "rules/arule_maker.h"
#include "rules/rule_message.h"
#include "rules/target_url.h"
#include "text/clean.h"

namespace {

// Property bits of a text field's check, warning and error masks.
constexpr uint32_t kNotEmpty = 0x1;
// These bits are read from the check mask to see whether a check is wanted and from the error and
// warning masks to set its level, so the three masks must share one layout.
constexpr uint32_t kOutOfRange = 0x2;
constexpr uint32_t kBadChar = 0x4;
constexpr uint32_t kBadFormat = 0x8;

// Flags of a check's field: its level, the focus going back to it when the
// message is confirmed and its name for that, and a field read by no
// recognizer.
constexpr uint32_t kLevelError = 0x1;
constexpr uint32_t kLevelWarning = 0x2;
constexpr uint32_t kLevelSilent = 0x40;
constexpr uint32_t kFocusBack = 0x100 | 0x1000 | 0x2000;
constexpr uint32_t kNoRecognizer = 0x80000000;

// Event flags of a rule's event field.
constexpr uint32_t kOnKillFocus = 0x100;
constexpr uint32_t kOnChange = 0x400;

// The style bit that makes a mark a button.
constexpr uint8_t kButton = 0x08;

// Range kinds and range-bound bits of a text field.
constexpr int kRangeDate = 2;
constexpr int kLowerBound = 0x01;
constexpr int kUpperBound = 0x02;

// The type tag is what makes the cast valid: a text atom is the head of a larger text record. For
// a null or other atom this gives null, and the text makers then report 0.
const tagKorvatText* TextField(const tagKorvatAtom* atom)
{
    return atom && atom->tp == FT_TEXT ? reinterpret_cast<const tagKorvatText*>(atom) : nullptr;
}

std::string IdText(const tagKorvatAtom& atom)
{
    return std::string(atom.id, strnlen(atom.id, sizeof atom.id));
}

std::string FormatText(const tagKorvatText& field)
{
    return std::string(field.pattern, strnlen(field.pattern, sizeof field.pattern));
}

// The packed record's fields, read as the rules read them.
uint32_t CheckMask(const tagKorvatText& field) { return field.field.chk; }
// The byte is read as signed, so a bounds value of 0x80 or more becomes negative and fails the "<=
// 0" tests in the range makers.
int RangeKind(const tagKorvatText& field) { return static_cast<int8_t>(field.valueKind); }
int RangeBounds(const tagKorvatText& field) { return static_cast<int8_t>(field.valueKind2); }
// Limits are read as unsigned 16-bit numbers, so a stored -1 counts as 65535 and not as a negative
// limit.
unsigned Count(int16_t count) { return static_cast<uint16_t>(count); }

uint32_t Level(const tagKorvatText& field, uint32_t bit)
{
    const uint32_t err = field.field.err, warn = field.field.warn;
    if (err & bit)
        return kLevelError;
    return warn & bit ? kLevelSilent : kLevelWarning;
}

// Clears the rule and makes it the check of property `bit` of the field.
void StartCheck(ARule& rule, const tagKorvatText& field, uint32_t bit, const char* baseName, int message,
                uint32_t events)
{
    // The clear drops the parameters of the maker before, so callers add theirs only after this
    // call. They also finish their own tests first, since a maker that gives up after this point
    // would have wiped the working rule for nothing.
    rule.Clear();
    rule.kind = RULE_CHECK;
    rule.id = FieldIdentifier(IdText(field.head));
    rule.baseName = baseName;
    const int16_t recognizer = field.subtype;
    rule.AddField({rule.id, Level(field, bit) | kFocusBack | (recognizer == 0 ? kNoRecognizer : 0)});
    rule.eventFields.push_back({rule.id, kOnKillFocus});
    rule.message = RuleMessage(message);
    rule.events = events;
}

} // namespace

std::string EscapeAlphabet(std::string_view alphabet)
{
    std::string out;
    for (const char ch : alphabet) {
        switch (ch) {
        // Three backslashes are added before the character itself, making four. The string literal
        // reduces them to two, and the regular expression reads those as one literal backslash.
        case '\\': out += "\\\\\\"; break;
        case '"':
        case '$':
        case '*':
        case '^':
        case '+':
        case '{':
        case '}':
        // One backslash is enough here: it keeps a quote from ending the string literal, and
        // before the other characters the literal simply drops it.
        case '?': out += '\\'; break;
        case '-':
        case '[':
        case ']':
        // These need an escape that survives the string literal: "-" is written with two
        // backslashes before it, the literal leaves one, and the class then sees a plain hyphen
        // instead of a range.
        case '|': out += "\\\\"; break;
        default: break;
        }
        out += ch;
    }
    return out;
}

std::string FieldIdentifier(std::string_view id)
{
    // The text is cut to the ID length first and at a NUL second, so padding behind the NUL never
    // reaches the name. Rules and event fields must use this same form to refer to one field.
    id = id.substr(0, KORVAT_ID_LEN);
    return std::string(korvat::IdName(id.substr(0, id.find('\0'))));
}

int ARuleMaker::MakeFromField(KorvatHandle form, const tagKorvatAtom* atom, ARuleList* list)
{
    if (!form || !atom || !list)
        return 0;
    using Maker = int (ARuleMaker::*)(KorvatHandle, const tagKorvatAtom*);
    // This order is the order of the rules in the list, so a field's conversion comes before its
    // checks. The text makers and the button maker want different atom types, so one atom never
    // gets rules from both.
    static constexpr Maker kMakers[] = {
        &ARuleMaker::MakeConvert,        &ARuleMaker::MakeNotEmpty,      &ARuleMaker::MakeMinNumOfLines,
        &ARuleMaker::MakeMaxNumOfLines,  &ARuleMaker::MakeMinFieldLength, &ARuleMaker::MakeMaxFieldLength,
        &ARuleMaker::MakeAlpha,          &ARuleMaker::MakeDateFormat,    &ARuleMaker::MakeRangeNumber,
        &ARuleMaker::MakeButton,
    };
    int made = 0;
    for (const Maker maker : kMakers) {
        if ((this->*maker)(form, atom)) {
            // The rule is copied before the next maker runs, because the makers share the one
            // working rule and clear it.
            list->push_back(rule);
            ++made;
        }
    }
    return made;
}

int ARuleMaker::MakeConvert(KorvatHandle, const tagKorvatAtom* atom)
{
    static constexpr const char* kFunctions[] = {"stdCnv_To_Upper",    "stdCnv_To_Lower", "stdCnv_To_Title",
                                                 "stdCnv_RomanDigits", "stdCnv_Phone",    "stdCnv_To_Date"};
    const tagKorvatText* field = TextField(atom);
    if (!field)
        return 0;
    // Codes count from 1 and the table from 0: code 1 gives "stdCnv_To_Upper" and code 6 gives
    // "stdCnv_To_Date". Zero or a code past the table means no conversion, so a new function
    // belongs at the end of the table.
    const uint32_t code = field->conversion;
    if (code < 1 || code > std::size(kFunctions))
        return 0;
    rule.Clear();
    rule.kind = RULE_CONVERT;
    rule.id = FieldIdentifier(IdText(field->head));
    rule.baseName = kFunctions[code - 1];
    rule.AddField({rule.id, kOnKillFocus});
    rule.eventFields.push_back({rule.id, kOnKillFocus});
    rule.events = EV_FIELD_KILL_FOCUS;
    // The date conversion alone takes a parameter, the field's format; without a format it is
    // called with none.
    if (code == 6 && !FormatText(*field).empty())
        rule.parameters.push_back(FormatText(*field));
    return 1;
}

int ARuleMaker::MakeNotEmpty(KorvatHandle, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    if (!field || !(CheckMask(*field) & kNotEmpty))
        return 0;
    // The submit event is needed besides the loss of focus: a field the user never entered loses
    // no focus, so its emptiness would go unnoticed until the form is sent.
    StartCheck(rule, *field, kNotEmpty, "stdChk_notEmpty", 3, EV_FIELD_KILL_FOCUS | EV_FORM_SUBMIT);
    return 1;
}

int ARuleMaker::MakeMinNumOfLines(KorvatHandle, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    // The format bit governs both line limits, both length limits and the format check, so one
    // field can yield several of these rules. A limit of zero means it is not set and makes no
    // rule.
    if (!field || !(CheckMask(*field) & kBadFormat) || Count(field->minLines) == 0)
        return 0;
    StartCheck(rule, *field, kBadFormat, "stdChk_MinNumOfLines", 8, EV_FIELD_KILL_FOCUS);
    rule.parameters.push_back(std::to_string(Count(field->minLines)));
    return 1;
}

int ARuleMaker::MakeMaxNumOfLines(KorvatHandle, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    if (!field || !(CheckMask(*field) & kBadFormat) || Count(field->maxLines) == 0)
        return 0;
    StartCheck(rule, *field, kBadFormat, "stdChk_MaxNumOfLines", 7, EV_FIELD_KILL_FOCUS);
    // The limit travels as decimal text, like other parameters: a stored 5 becomes "5".
    rule.parameters.push_back(std::to_string(Count(field->maxLines)));
    return 1;
}

int ARuleMaker::MakeMinFieldLength(KorvatHandle, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    if (!field || !(CheckMask(*field) & kBadFormat) || Count(field->minChars) == 0)
        return 0;
    // The minimum and maximum length are separate rules with their own message numbers, so the
    // user is told which limit was missed.
    StartCheck(rule, *field, kBadFormat, "stdChk_MinFieldLength", 5, EV_FIELD_KILL_FOCUS);
    rule.parameters.push_back(std::to_string(Count(field->minChars)));
    return 1;
}

int ARuleMaker::MakeMaxFieldLength(KorvatHandle, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    if (!field || !(CheckMask(*field) & kBadFormat) || Count(field->maxChars) == 0)
        return 0;
    StartCheck(rule, *field, kBadFormat, "stdChk_MaxFieldLength", 6, EV_FIELD_KILL_FOCUS);
    rule.parameters.push_back(std::to_string(Count(field->maxChars)));
    return 1;
}

int ARuleMaker::MakeAlpha(KorvatHandle form, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    if (!field || !(CheckMask(*field) & kBadChar))
        return 0;
    char alphabet[256] = {};
    KorvatGetAlphaString(form, field, alphabet);
    // The buffer starts zeroed and its last byte is forced to NUL, so reading it as a string ends
    // inside the array whatever the call wrote.
    alphabet[sizeof alphabet - 1] = '\0';
    if (!alphabet[0])
        return 0;
    StartCheck(rule, *field, kBadChar, "stdChk_Alpha", 2, EV_FIELD_KILL_FOCUS);
    // The text is stored already escaped for a string literal. The script writer recognizes it by
    // the base name "stdChk_Alpha" and its place as parameter 0, so changing either here means
    // changing it there too.
    rule.parameters.push_back(EscapeAlphabet(alphabet));
    return 1;
}

int ARuleMaker::MakeDateFormat(KorvatHandle, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    if (!field || !(CheckMask(*field) & kBadFormat))
        return 0;
    const std::string format = FormatText(*field);
    if (format.empty())
        return 0;
    // The range kind decides how the format is read: for a date field it is a date format and is
    // passed as it stands, otherwise it must be a regular expression between slashes.
    if (RangeKind(*field) == kRangeDate) {
        StartCheck(rule, *field, kBadFormat, "stdChk_Date", 4, EV_FIELD_KILL_FOCUS | EV_FORM_SUBMIT);
        rule.parameters.push_back(format);
        return 1;
    }
    // "/pattern/": the text between the first and the last character.
    if (format[0] != '/')
        return 0;
    std::string pattern;
    // The bounds skip the first and last characters. Backslashes are doubled for the string
    // literal, so "/\d+/" is stored as "\\d+" and the script's expression is again "\d+". A format
    // of a single slash gives an empty pattern.
    for (std::size_t i = 1; i + 1 < format.size(); ++i) {
        if (format[i] == '\\')
            pattern += '\\';
        pattern += format[i];
    }
    StartCheck(rule, *field, kBadFormat, "stdChk_Format", 4, EV_FIELD_KILL_FOCUS | EV_FORM_SUBMIT);
    rule.parameters.push_back(pattern);
    return 1;
}

int ARuleMaker::MakeRangeNumber(KorvatHandle form, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    if (!field)
        return 0;
    const int kind = RangeKind(*field);
    // Both range kinds share one entry in the maker table, so dates are handed on here, before the
    // number tests would refuse them.
    if (kind == kRangeDate)
        return MakeRangeDate(form, atom);
    const int bounds = RangeBounds(*field);
    if ((kind != 1 && kind != 3) || bounds <= 0)
        return 0;
    StartCheck(rule, *field, kOutOfRange, "stdChk_Range_Number", 1, EV_FIELD_KILL_FOCUS);
    const int32_t low = field->rangeLow, high = field->rangeHigh;
    // The two parameters keep their positions, and a bound that is not set is left empty: a lower
    // bound of 5 alone gives "5" and "".
    rule.parameters.push_back(bounds & kLowerBound ? std::to_string(low) : std::string());
    rule.parameters.push_back(bounds & kUpperBound ? std::to_string(high) : std::string());
    return 1;
}

int ARuleMaker::MakeRangeDate(KorvatHandle, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    // The kind is tested again because this maker can also be called directly, without passing
    // through MakeRangeNumber.
    if (!field || RangeKind(*field) != kRangeDate || RangeBounds(*field) <= 0)
        return 0;
    StartCheck(rule, *field, kOutOfRange, "stdChk_Range_Date", 1, EV_FIELD_KILL_FOCUS);
    rule.parameters = {FormatText(*field), std::string(), std::string()};
    return 1;
}

int ARuleMaker::MakeDataLen(KorvatHandle, const tagKorvatAtom* atom)
{
    const tagKorvatText* field = TextField(atom);
    if (!field || !(CheckMask(*field) & kBadFormat))
        return 0;
    StartCheck(rule, *field, kBadFormat, "stdChk_Data_Len", 9, EV_FIELD_KILL_FOCUS);
    const unsigned maxChars = Count(field->maxChars);
    rule.parameters.push_back(std::to_string(Count(field->minChars)));
    // The minimum is written even when it is 0, but a maximum of 0 becomes empty text, or it would
    // read as a limit of no characters. Limits 0 and 20 give "0" and "20"; 3 and 0 give "3" and
    // "".
    rule.parameters.push_back(maxChars ? std::to_string(maxChars) : std::string());
    return 1;
}

int ARuleMaker::MakeButton(KorvatHandle form, const tagKorvatAtom* atom)
{
    if (!atom || atom->tp != FT_MARK)
        return 0;
    const tagKorvatMark& mark = *reinterpret_cast<const tagKorvatMark*>(atom);
    // A mark without the button bit, such as a plain check box, gets no fill rule.
    if (!(mark.field.bits & kButton))
        return 0;
    const std::string id = IdText(*atom);
    const bool submit = id == "Submit", mail = id == "Mail";
    if (!submit && !mail && id != "Reset")
        return 0;

    std::string address;
    if (submit || mail) {
        tagKorvatInfo info{};
        if (!KorvatGetInfo(form, &info))
            return 0;
        const uint32_t target = submit ? info.submitUrl : info.submitUrl2;
        const char* text = target ? KorvatGetStrPtr(form, static_cast<int>(target)) : nullptr;
        // The address is settled before the working rule is cleared, so a form without a usable
        // target makes no button rule and leaves the working rule as it was. A Reset button skips
        // this block, as it sends nothing.
        if (!MakeTargetUrl(text, address, kDefaultTargetPath))
            return 0;
    }

    rule.Clear();
    rule.kind = RULE_FILL;
    rule.events = EV_FIELD_CHANGE;
    const std::string identifier = FieldIdentifier(id);
    rule.eventFields.push_back({identifier, kOnChange});
    if (submit) {
        rule.baseName = "stdFil_SubmitForm";
        rule.id = identifier;
        // The submit rule alone lists the button as a field. The mail and reset rules have none,
        // so outside a set of pages their value part reports 0.
        rule.AddField({identifier, 0});
    } else {
        rule.baseName = mail ? "stdFil_MailForm" : "stdFil_ResetForm";
    }
    if (submit || mail)
        rule.parameters.push_back(address);
    return 1;
}
