#pragma once
// Helpers of the tests of the exported interface: forms built through the
// interface itself, and a recorder of what the library reports.

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include <baslo/baslo.h>
#include <korvat/fixed_text.h>
#include <korvat/korvat.h>

#include "form_building.h"

namespace korvat_api_testing {

// Collects assertion reports and console lines while alive; nothing reaches
// stderr meanwhile.
class Reports {
public:
    Reports()
    {
        basloSetReportHandler(&OnReport, this);
        basloSetConsoleHandler(&OnConsole, this, BASLO_CONSOLE_HANDLER_ONLY);
    }
    ~Reports()
    {
        basloSetReportHandler(nullptr, nullptr);
        basloSetConsoleHandler(nullptr, nullptr, 0);
    }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    void Clear()
    {
        assertions.clear();
        console.clear();
    }
    int Asserted(const std::string& expression) const
    {
        int n = 0;
        for (const std::string& a : assertions)
            n += a == expression;
        return n;
    }
    // Console lines "*** File ..., line ..." that failure paths write.
    int Traces() const
    {
        int n = 0;
        for (const std::string& line : console)
            n += line.rfind("*** File ", 0) == 0;
        return n;
    }

    std::vector<std::string> assertions;
    std::vector<std::string> console;

private:
    static int OnReport(const BasloReport* report, void* self)
    {
        if (report->kind == BASLO_REPORT_ASSERT)
            static_cast<Reports*>(self)->assertions.push_back(report->text);
        return report->defaultAnswer;
    }
    static void OnConsole(const char* line, void* self) { static_cast<Reports*>(self)->console.push_back(line); }
};

// Every test starts with no pending error and closes what it opened.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override { KorvatGetError(); }
    void TearDown() override
    {
        for (KorvatHandle& form : forms)
            KorvatClose(&form);
    }

    KorvatHandle Keep(KorvatHandle form)
    {
        forms.push_back(form);
        return form;
    }
    KorvatHandle NewForm() { return Keep(KorvatNew()); }
    KorvatHandle OpenForm(const std::string& path) { return Keep(KorvatOpen(path.c_str())); }

    Reports reports;
    std::vector<KorvatHandle> forms;
};

// The form's template of a record kind with an ID and a rectangle.
template <typename Record>
Record Template(KorvatHandle form, const char* id, tagRect16 rect)
{
    tagKorvatDefaults d{};
    KorvatGetDefaults(form, &d);
    Record r = korvat_testing::DefaultRecord<Record>(d);
    korvat::SetFixedText(r.head.id, id);
    r.head.rect = rect;
    return r;
}

// Adds an atom made from the form's template; the stored record or NULL.
template <typename Record>
Record* Add(KorvatHandle form, const char* id, tagRect16 rect = {0, 0, 9, 9})
{
    Record r = Template<Record>(form, id, rect);
    return reinterpret_cast<Record*>(KorvatAddAtom(form, &r.head));
}

template <typename Record>
Record* Find(KorvatHandle form, const char* id)
{
    return reinterpret_cast<Record*>(KorvatGetAtom(form, id));
}

inline std::string IdOf(const tagKorvatAtom* atom)
{
    return atom ? std::string(atom->id, strnlen(atom->id, sizeof atom->id)) : "(none)";
}

// Packed fields are copied out before a check binds a reference to them.
template <typename T>
T Copy(T value)
{
    return value;
}

inline std::string ValueOf(KorvatHandle form, const tagKorvatAtom* atom)
{
    const char* value = KorvatGetValue(form, atom);
    return value ? value : "(none)";
}

} // namespace korvat_api_testing
