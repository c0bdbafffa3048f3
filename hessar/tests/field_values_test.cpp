// Values a caller puts in a form's text fields, written in every style:
// headless Chromium shows each field's value as the field shows it, the
// breaks of a one-line field as blanks, and Submit and Mail send it so.

#include "hessar/hessar.h"

#include <engine_testing/field_name_cases.h>
#include <engine_testing/field_value_cases.h>

#include "page_support.h"

namespace {

using namespace hessar_testing;

using engine_testing::ValuedKind;

// A form "ZP21" of a case's fields, each holding its value as stored.
void FillValuedForm(PageForm& f, const engine_testing::FieldValueCase& c)
{
    f.SetInfoTexts("Values", "ZP21", "", "forms.example", "a@forms.example");
    int16_t top = 100;
    for (std::size_t i = 0; i < c.fields.size(); ++i, top = static_cast<int16_t>(top + 70)) {
        tagKorvatText* text = f.AddText(engine_testing::ValuedFieldId(i),
                                        {300, top, 900, static_cast<int16_t>(top + 60)}, c.fields[i].value.c_str());
        text->subtype = c.fields[i].kind == ValuedKind::Cells ? 0 : 1;
        text->style.format = c.fields[i].kind == ValuedKind::MultiLine ? KT_WORDBREAK : 0;
    }
}

// The probe's record of a written page: its frame and style, and per field
// [name, "text", value as shown].
std::string ValuedPageRecord(const std::string& frame, int style, const engine_testing::FieldValueCase& c)
{
    std::string fields;
    for (std::size_t i = 0; i < c.fields.size(); ++i)
        fields += std::string(fields.empty() ? "" : ",\n  ") + "[\"" + engine_testing::ValuedFieldId(i) +
                  "\", \"text\", " + engine_testing::JsonString(c.fields[i].shown) + "]";
    return "{frame: \"" + frame + "\", style: " + std::to_string(style) + ", fields: [" + fields + "]}";
}

// Per page with values (absolute and table styles): each field's one control
// of the form Query holds the value as the field shows it, and Submit and
// Mail send it so. The flow page holds no values: each field is the one
// element of its ID.
constexpr char kValueChecks[] = R"(
  for (var p = 0; p < pages.length; p++) {
    var page = pages[p], w = document.getElementById(page.frame).contentWindow, d = w.document;
    expect(d.body && d.body.innerHTML.length > 0, page.frame + " loaded");
    for (var i = 0; i < page.fields.length; i++) {
      var name = page.fields[i][0], value = page.fields[i][2], where = page.frame + " " + name;
      if (page.style == 2) {
        expect(named(d, "[id]", name, "id").length == 1, where + ": one element of the ID");
        continue;
      }
      var controls = named(d, "form[name=Query] :is(input, textarea)[name]", name, "name");
      expect(controls.length == 1, where + ": " + controls.length + " controls");
      expect(controls.length == 1 && controls[0].value === value,
             where + " shows " + JSON.stringify(controls.length && controls[0].value) + ", not " + JSON.stringify(value));
    }
    if (page.style == 2) continue;
    expectSent(page.frame + " Submit", sent(w, d, "QueryHttp", function () { w.caSubmitForm(sink); }), page.fields, "X");
    expectSent(page.frame + " Mail", sent(w, d, "Query", function () { w.caMailForm(sink); }), page.fields, "on");
  }
)";

// Every case of the value table in every style: written without a line,
// and Chromium shows and sends each value as its field shows it.
TEST(FieldValues, EveryStyleShowsAndSendsEachValueAsTheFieldShowsIt)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    ProbedPages pages(home.dir.path() / "out");
    const std::vector<engine_testing::FieldValueCase> cases = engine_testing::FieldValueCases();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        PageForm f;
        FillValuedForm(f, cases[k]);
        for (int style = 0; style < 3; ++style) {
            const std::string frame = "case" + std::to_string(k) + "-" + std::to_string(style);
            pages.Write(f.form, style, frame, "", ValuedPageRecord(frame, style, cases[k]), frame);
        }
    }
    std::string log;
    EXPECT_EQ(pages.Probe(browser, kValueChecks, log), "probed") << log;
}

} // namespace
