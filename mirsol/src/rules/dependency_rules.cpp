// Rules from the records of a form's dependency file: standard checks and
// conversions over several fields, and the functions of the form's author.

#include <baslo/baslo.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rules/arule_maker.h"
#include "rules/script_names.h"
#include "text/clean.h"
#include "text/tokens.h"

namespace {

// The record's arrays may be filled to the last byte without a NUL, so the length is bounded by
// the array size.
std::string Text(const char* array, std::size_t size)
{
    return std::string(array, strnlen(array, size));
}

// The tokens of `text` between runs of `separators`. The list ends before
// the first token of `width` characters or more: a slot of that width
// cannot hold it.
std::vector<std::string> Tokens(std::string_view text, std::string_view separators, std::size_t width)
{
    std::vector<std::string> tokens;
    // NextToken keeps its place in these two indexes, and the end is inclusive: a token from 0 to
    // 3 has 4 characters.
    int start = 0, end = -1;
    while (mirsol::NextToken(text, start, end, separators)) {
        const std::size_t n = static_cast<std::size_t>(end - start + 1);
        // With a width of 32 a token of 31 characters is kept and one of 32 ends the list, leaving
        // room for a terminating NUL. The tokens after it are dropped too, not just the long one.
        if (n >= width)
            break;
        tokens.emplace_back(text.substr(static_cast<std::size_t>(start), n));
    }
    return tokens;
}

// The script operator of a comparison token; nullptr for none.
const char* CompareOperator(const std::string& token)
{
    // The table maps the record's spelling to the script's: "=" becomes "==", and both "<>" and
    // "!=" become "!=".
    static constexpr const char* kOperators[][2] = {
        {"=", "=="}, {">", ">"}, {"<=", "<="}, {">=", ">="}, {"<", "<"}, {"<>", "!="}, {"!=", "!="},
    };
    for (const auto& op : kOperators)
        if (token == op[0])
            return op[1];
    return nullptr;
}

void AddOperator(ARule& rule, const std::string& token)
{
    if (const char* op = CompareOperator(token))
        rule.parameters.push_back(op);
}

// Two tokens, or more than four, do not fit a date record. The callers use the first token alone
// as the format; the count serves only as a test of the record.
bool IsDateTokenCount(std::size_t n)
{
    return n == 1 || n == 3 || n == 4;
}

// The seven standard checks whose Parameters have a grammar of their own:
// true when `logic` is one of them, with `made` telling whether the record
// fits it (the rule's base name and parameters then set).
bool MakeGrammarCheck(ARule& rule, const std::string& logic, const std::string& parameters, int fieldCount,
                      bool& made)
{
    // The two results are separate: returning false sends the caller to the general path, while
    // returning true with this still false means the record is malformed and makes no rule.
    made = false;
    if (logic == "STD_CMP_NUMBERS" || logic == "STD_CMP_DATES") {
        std::string normalized = parameters;
        mirsol::NormalizeCompareOp(normalized);
        if (logic == "STD_CMP_NUMBERS") {
            const auto tokens = Tokens(normalized, ";", 32);
            if (tokens.size() != 1)
                return true;
            rule.baseName = "stdChk_Cmp_Numbers";
            AddOperator(rule, tokens[0]);
        } else {
            const auto tokens = Tokens(normalized, ": ", 32);
            if (tokens.size() != 2)
                return true;
            // One field holding a whole date and a date spread over several fields are compared by
            // different functions. "dd.mm.yyyy:<=" gives the parameters "dd.mm.yyyy" and "<=".
            rule.baseName = fieldCount == 1 ? "stdChk_Cmp_Dates" : "stdChk_Cmp_ComplexDates";
            rule.parameters.push_back(tokens[0]);
            AddOperator(rule, tokens[1]);
        }
    } else if (logic == "STD_DATE") {
        const auto tokens = Tokens(parameters, ":- ", 24);
        if ((fieldCount != 1 && fieldCount != 3) || !IsDateTokenCount(tokens.size()))
            return true;
        if (fieldCount == 1) {
            rule.baseName = "stdChk_Date";
            rule.parameters.push_back(tokens[0]);
        } else {
            rule.baseName = "stdChk_Complex_Date_Format";
            const auto parts = Tokens(tokens[0], "/-.", 24);
            // The function for three fields gets exactly three parts: "dd.mm.yyyy" gives "dd",
            // "mm" and "yyyy", while a shorter format such as "mm.yyyy" is filled up with an empty
            // third part.
            for (std::size_t i = 0; i < 3; ++i)
                rule.parameters.push_back(i < parts.size() ? parts[i] : std::string());
        }
    } else if (logic == "STD_YEAR") {
        const auto tokens = Tokens(parameters, ":- ", 24);
        if (fieldCount != 1 || !IsDateTokenCount(tokens.size()))
            return true;
        rule.baseName = "stdChk_Year";
        rule.parameters.push_back(tokens[0]);
    } else if (logic == "STD_RANGE_NUMBER") {
        const auto tokens = Tokens(parameters, ":- ", 24);
        if (fieldCount != 1 || tokens.size() != 2)
            return true;
        rule.baseName = "stdChk_Range_Number";
        rule.parameters = tokens;
    } else if (logic == "STD_ENUM") {
        const auto tokens = Tokens(parameters, ",; ", 64);
        if (fieldCount != 1)
            return true;
        rule.baseName = "stdChk_Enum";
        // The count goes first so the function knows how many values follow: "a;b;c" gives "3",
        // "a", "b", "c". It is taken from the kept tokens, so it matches the list even when an
        // overlong value cut it short.
        rule.parameters.push_back(std::to_string(tokens.size()));
        rule.parameters.insert(rule.parameters.end(), tokens.begin(), tokens.end());
    } else if (logic == "STD_RANGE_DATE") {
        const auto tokens = Tokens(parameters, "; ", 24);
        if (fieldCount != 3 || tokens.size() != 3)
            return true;
        rule.baseName = "stdChk_Range_ComplexDate";
        rule.parameters = tokens;
    } else {
        return false;
    }
    made = true;
    return true;
}

// A count of a record's fields, held to what its flag arrays hold.
int FieldCount(int32_t count)
{
    // The count comes from the file and later indexes the record's flag arrays, so a negative one
    // becomes 0 and a large one stops at the array limit.
    return std::clamp<int32_t>(count, 0, kGpdMaxFields);
}

// The flags of the event fields are combined over the record, so a rule listens for an event as
// soon as one of them asks for it.
uint32_t FieldEvents(uint32_t flags)
{
    uint32_t events = 0;
    if (flags & GPD_A)
        events |= EV_FIELD_KILL_FOCUS;
    if (flags & GPD_B)
        events |= EV_FIELD_GET_FOCUS;
    if (flags & GPD_D)
        events |= EV_FIELD_CHANGE;
    if (flags & GPD_G)
        events |= EV_FIELD_G;
    return events;
}

uint32_t LogicKind(uint32_t logic)
{
    // The order decides when several bits are set: check wins over convert, and convert over
    // filling. With none of them the result is 0, and a rule of that kind gets no call in its
    // script.
    if (logic & GPD_LOGIC_CHECK)
        return RULE_CHECK;
    if (logic & GPD_LOGIC_CONVERT)
        return RULE_CONVERT;
    return logic & GPD_LOGIC_FILLING ? RULE_FILL : 0;
}

uint32_t LogicEvents(uint32_t logic)
{
    uint32_t events = 0;
    if (logic & GPD_LOGIC_ON_SUBMIT)
        events |= EV_FORM_SUBMIT;
    if (logic & GPD_LOGIC_ON_OPEN)
        events |= EV_FORM_OPEN;
    if (logic & GPD_LOGIC_ON_CLOSE)
        events |= EV_FORM_CLOSE;
    if (logic & GPD_LOGIC_ON_CLEAR)
        events |= EV_FORM_CLEAR;
    return events;
}

} // namespace

int ARuleMaker::MakeFromDependency(const CGpdFile* file, const tagGpdRecord* record, ARuleList* list)
{
    if (!file || !record || !list)
        return 0;
    const std::size_t before = list->size();

    rule.id = Text(record->Id, sizeof record->Id);
    char message[kGpdTextSize] = {};
    // The message is read through the first record with this Id, so records that share an Id share
    // one message. If there is no such record or no text, the message is empty.
    const int first = file->FindRecordById(rule.id.c_str());
    rule.message = first >= 0 && file->GetErrorText(message, first) ? message : "";
    const std::string logic = rule.id.substr(0, rule.id.find('('));
    const std::string parameters = Text(record->Parameters, sizeof record->Parameters);
    const int fieldCount = FieldCount(record->FieldsCount);
    // The kind starts afresh here, but parameters, fields, event fields and events can build up on
    // what the working rule already holds, which is why it must be cleared between records.
    rule.kind = 0;

    if (const auto convert = StdConvertFunctions.find(logic); convert != StdConvertFunctions.end()) {
        rule.baseName = convert->second;
        // A conversion takes its Parameters text as one piece, so separators such as ";" or a
        // blank inside it stay part of the value.
        if (!parameters.empty())
            rule.parameters.push_back(parameters);
    } else if (const auto check = StdCheckFunctions.find(logic); check != StdCheckFunctions.end()) {
        bool made = false;
        if (MakeGrammarCheck(rule, logic, parameters, fieldCount, made)) {
            // The working rule is partly filled by now, but nothing has been added to the list.
            if (!made)
                return 0;
        } else {
            rule.baseName = check->second;
            // Checks without a grammar of their own split the text at semicolons and blanks: "a;
            // b" gives "a" and "b".
            if (!parameters.empty())
                rule.parameters = Tokens(parameters, "; ", 64);
        }
    } else {
        // The name is called in the form's scripts and names the function's
        // file: anything but an identifier would break the one or the other.
        if (!IsUserFunctionName(logic)) {
            basloConsole("*** Dependency \"%s\": \"%s\" is not a function name; the dependency makes no rule",
                         rule.id.c_str(), logic.c_str());
            return 0;
        }
        rule.baseName = logic;
        rule.kind |= RULE_USER;
    }

    const auto fieldNames = Tokens(Text(record->Fields, sizeof record->Fields), ",", 32);
    for (int i = 0; i < fieldCount; ++i) {
        // Names and flags are paired by position. If the record counts three fields but names two,
        // the third is still added with its flags and an empty name, which keeps the field count
        // as recorded.
        const std::string name = static_cast<std::size_t>(i) < fieldNames.size() ? fieldNames[i] : std::string();
        rule.AddField({name, record->Flags[i]});
        // Flagged fields are also passed by name, after the record's own parameters and in field
        // order, so the called function can rely on their positions.
        if (record->Flags[i] & GPD_T)
            rule.parameters.push_back(name);
    }
    const auto eventNames = Tokens(Text(record->EvFlds, sizeof record->EvFlds), ",", 32);
    for (int i = 0; i < FieldCount(record->EvFldsCount); ++i) {
        const std::string name = static_cast<std::size_t>(i) < eventNames.size() ? eventNames[i] : std::string();
        rule.eventFields.push_back({name, record->EvFlgs[i]});
        rule.events |= FieldEvents(record->EvFlgs[i]);
    }
    rule.kind |= LogicKind(record->Logic);
    // The base name, parameters, fields and full kind are in place before the function name is
    // built, so the call belongs after these steps.
    rule.BuildFunctionName();
    rule.events |= LogicEvents(record->Logic);

    // The list takes a copy, so the working rule can be cleared and filled again without changing
    // the rules already made.
    list->push_back(rule);
    return static_cast<int>(list->size() - before);
}
