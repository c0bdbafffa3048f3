#pragma once
// The compiled rules of the converted forms as document-level scripts: one
// compressed JavaScript action per piece the rules compiler hands out, each
// named in the document's JavaScript name tree, and "!User" holding the
// forms' own rule functions.

#include "objects/pdf_composite.h"

class CPdfConvContext;

class CPdfPageFieldsScripts : public CPdfCompositObject {
public:
    explicit CPdfPageFieldsScripts(int number) : CPdfCompositObject(number) {}

    // Compiles the rules of every converted form, numbering the actions from
    // the context's next number on. The number of actions made; 0 when the
    // forms have no rules and no rule functions.
    int AddCompiledRules(CPdfConvContext* context);
};
