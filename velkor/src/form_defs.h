#pragma once
// The forms menu as "velkor.ini" describes it: FORMS_COUNT forms, each in a
// section "FORM<n>" with its menu text DESCR and its form code PREF.

#include <string>
#include <vector>

namespace velkor {

class CVelkorApp;

struct FormDef {
    std::string descr; // Windows-1251, at most kMaxFormText characters; PREF when DESCR is empty
    std::string pref;  // the form code
    int commandId = 0;
};

inline constexpr std::size_t kMaxFormText = 127;

// The most forms the menu carries. Their command ids must stay below the
// framework's own (0xE000), and a longer menu would not fit on a screen.
inline constexpr int kMaxForms = 256;

// FORMS_COUNT is not trusted: a negative count gives no forms, and the count
// is cut to kMaxForms and then to the last FORM<n> section that holds a DESCR
// or a PREF. Sections missing in between stay as empty items, as before.
std::vector<FormDef> ReadFormDefs(const CVelkorApp& app);

} // namespace velkor
