#include "form_defs.h"

#include "app_texts.h"
#include "commands.h"
#include "velkor_app.h"

#include <algorithm>
#include <cstdio>

namespace velkor {

namespace {

std::string sectionOf(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, kFormSectionFormat, number);
    return name;
}

bool holdsForm(const CVelkorApp& app, int number)
{
    const std::string section = sectionOf(number);
    return !app.GetIniString(section.c_str(), kDescrKey).empty() ||
           !app.GetIniString(section.c_str(), kPrefKey).empty();
}

} // namespace

std::vector<FormDef> ReadFormDefs(const CVelkorApp& app)
{
    int count = std::clamp(app.GetIniInt(kFormsSection, kFormsCountKey), 0, kMaxForms);
    while (count > 0 && !holdsForm(app, count))
        --count;

    std::vector<FormDef> forms;
    forms.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string section = sectionOf(i + 1);
        FormDef form;
        form.descr = app.GetIniString(section.c_str(), kDescrKey).substr(0, kMaxFormText);
        form.pref = app.GetIniString(section.c_str(), kPrefKey).substr(0, kMaxFormText);
        if (form.descr.empty())
            form.descr = form.pref;
        form.commandId = ID_FIRST_FORM + i;
        forms.push_back(std::move(form));
    }
    return forms;
}

} // namespace velkor
