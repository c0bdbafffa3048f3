#pragma once
// One rule of a form, whether it comes from a field's properties or from a
// record of the form's dependency file: the fields it works on, the script
// function it calls and under which name, the events that fire it and the
// message it shows. The rule makers fill one record at a time and append
// copies of it to a rule list; the rules access hands them out read-only.

#include <cstdint>
#include <string>
#include <vector>

#include <korvat/korvat.h>
#include <mirsol_export.h>

// Rule kinds (ARule::kind).
inline constexpr uint32_t RULE_CHECK = 0x1;
inline constexpr uint32_t RULE_CONVERT = 0x2;
inline constexpr uint32_t RULE_FILL = 0x8;
inline constexpr uint32_t RULE_USER = 0x10000000; // an author's function, not a standard one

// Events (ARule::events); the comment names the script handler of each.
inline constexpr uint32_t EV_FORM_OPEN = 0x1;         // ceOnFormOpen
inline constexpr uint32_t EV_FORM_CLOSE = 0x2;        // ceOnFormClose
inline constexpr uint32_t EV_FORM_SUBMIT = 0x4;       // ceOnFormSubmit
inline constexpr uint32_t EV_FORM_CLEAR = 0x8;        // ceOnFormClear
inline constexpr uint32_t EV_FIELD_CHANGE = 0x10;     // ceOnFieldChange
inline constexpr uint32_t EV_FIELD_GET_FOCUS = 0x20;  // ceOnFieldGetFocus
inline constexpr uint32_t EV_FIELD_KILL_FOCUS = 0x40; // ceOnFieldKillFocus
inline constexpr uint32_t EV_FIELD_G = 0x80;          // no handler; kept with the rule

// A field of a rule with its flags: in ARule::fields the field-flag bits of
// the dependency file (E 0x1, W 0x2, ...), in ARule::eventFields its event
// bits (A 0x100, B 0x200, D 0x400, G 0x800).
struct ARuleField {
    std::string name;
    uint32_t flags = 0;

    bool operator==(const ARuleField&) const = default;
};

class MIRSOL_EXPORT ARule {
public:
    // What FieldFlags gives for an index outside the fields.
    static constexpr uint32_t kNoField = 0xFFFFFFFF;

    std::vector<ARuleField> fields;
    uint32_t kind = 0;
    KorvatHandle form = 0;
    std::string formId;
    std::string id;           // the dependency's Id, or made from a field's ID
    std::string baseName;     // the script function the rule calls
    std::string functionName; // the name it is emitted and called under
    std::vector<std::string> parameters;
    std::vector<ARuleField> eventFields;
    std::string message;
    uint32_t events = 0;
    // The page the rule's fields stand on in a document of several pages,
    // when it is not named by formId: a later page with the form ID of an
    // earlier one, whose fields would otherwise take the earlier page's
    // names. Empty on every other road.
    std::string page;

    bool operator==(const ARule&) const = default;

    // Empties the lists, id and message and the events. kind, form, formId,
    // baseName and functionName stay: every maker sets them anew.
    void Clear();

    // functionName from baseName: a standard function keeps its name; an
    // author's function of a check, filling or convert rule is emitted as
    // formId + "_" + "usrChk_"/"usrFil_"/"usrCnv_" + baseName (the first of
    // check, fill, convert that the kind has), where the form ID's bytes
    // that cannot stand in an identifier, and a leading digit, are written
    // "$" and two hex digits ("ZP-12" gives "ZP$2D12"). A user rule of none
    // of these kinds has no name of its own: functionName is emptied.
    void BuildFunctionName();
    // functionName, or baseName when it is empty: the name scripts call.
    void GetFunctionName(std::string& out) const;

    void AddField(const ARuleField& field);
    int FieldCount() const;
    // The name of field i; empty outside the fields.
    void FieldName(int i, std::string& out) const;
    // The flags of field i; kNoField outside the fields.
    uint32_t FieldFlags(int i) const;
    // The first field whose flags share a bit with `mask`, -1 when none.
    int FindFieldWithFlag(uint32_t mask) const;
    // The first field named `name`, -1 when none.
    int FindField(const std::string& name) const;

    // The page the rule's fields are named by in a document of several
    // pages: page, or formId when page is empty.
    const std::string& PageName() const { return page.empty() ? formId : page; }
    // Names on multi-page forms: PageName() + "." + the field's name (empty
    // outside the fields), or PageName() + "." + text.
    void QualifiedFieldName(int i, std::string& out) const;
    void QualifiedName(const std::string& text, std::string& out) const;
};
