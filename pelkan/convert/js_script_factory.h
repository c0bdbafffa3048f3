#pragma once
// The document's script collection: the name of each document-level script,
// or the trigger key of each field event, to the number of the JavaScript
// action made for it. The conversion context owns the factory; the document
// writer copies its map into the JavaScript name tree.

#include <map>
#include <string>

class CPdfConvContext;

class JScriptFactory {
public:
    explicit JScriptFactory(CPdfConvContext* context) : Context(context) {}
    JScriptFactory(const JScriptFactory&) = delete;
    JScriptFactory& operator=(const JScriptFactory&) = delete;
    virtual ~JScriptFactory() = default;

    // Script name or trigger key -> action object number, in byte order.
    const std::map<std::string, int>& GetScriptMap() const { return Scripts; }

protected:
    std::map<std::string, int> Scripts;
    CPdfConvContext* Context;
};
