#pragma once
// The document's script collection: the name of each document-level script,
// or the trigger key of each field event, to the number of the JavaScript
// action made for it. The conversion context owns the factory; the document
// writer copies its map into the JavaScript name tree, the field builders
// into each field's additional actions.

#include <korvat/korvat.h>

#include <map>
#include <string>

class CPdfConvContext;
class INumPdfObject;
struct tagKorvatAtom;

class JScriptFactory {
public:
    explicit JScriptFactory(CPdfConvContext* context) : Context(context) {}
    JScriptFactory(const JScriptFactory&) = delete;
    JScriptFactory& operator=(const JScriptFactory&) = delete;
    virtual ~JScriptFactory() = default;

    // Builds "!STD", the run time of the rules, from the engine home's
    // templates, at the context's next number, and enters it into the
    // context's objects. False, with nothing numbered, when a template cannot
    // be read (the reader names it on the console).
    bool MakeStdScript();

    // Replaces the map with the event actions of one field, numbered from
    // `first` on and put into `objects`. False, doing nothing, without a map.
    bool MakeFieldEvents(const tagKorvatAtom* atom, int first, std::map<int, INumPdfObject*>* objects);

    // Replaces `script` with the open script's part that fills the form's
    // combo boxes from their word lists (js_combo_lists.h); empty when the
    // form has no word-list field whose list gives a choice. Always true.
    bool MakeComboListsScript(KorvatHandle form, std::string& script);

    // Script name or trigger key -> action object number, in byte order.
    const std::map<std::string, int>& GetScriptMap() const { return Scripts; }

protected:
    std::map<std::string, int> Scripts;
    CPdfConvContext* Context;
};
