// Field and page names a page could not tell apart, in stored forms: two
// field IDs that differ only by the blanks that pad them, a field named as
// another's caption element on the plain page, the PDF widgets' names, the
// markers' prefixes, a page without an ID; and names a browser would send
// otherwise than the scripts use them. Each style refuses the form with a
// console line naming what clashes and writes nothing, or writes every
// field under a name of its own, as headless Chromium finds and sends them.

#include "hessar/hessar.h"

#include <engine_testing/field_name_cases.h>

#include "page_support.h"

namespace {

using namespace hessar_testing;

enum class Kind { Text, CheckBox, Label, DeletedText };

struct Field {
    Kind kind;
    const char* id; // as stored, blanks and all
};

struct Case {
    const char* pageId;
    std::vector<Field> fields;
    const char* refused[3]; // by style (absolute, table, flow): what the console line names; nullptr: written
};

const char* const kPair = R"(fields "Field3" and "Field3 ", one ID once the blanks that pad IDs are dropped)";
const char* const kSixteen =
    R"(fields "Field3          " and "Field3   ", one ID once the blanks that pad IDs are dropped)";
const char* const kTitle = R"(field "Field4::title", named as the caption of field "Field4")";

const Case kCases[] = {
    {"ZP21", {{Kind::Text, "Field3"}, {Kind::Text, "Field3 "}}, {kPair, kPair, kPair}},
    {"ZP21", {{Kind::CheckBox, "Field3   "}, {Kind::Text, "Field3          "}}, {kSixteen, kSixteen, kSixteen}},
    {"ZP21", {{Kind::Text, "Field4"}, {Kind::Text, "Field4::title"}}, {nullptr, nullptr, kTitle}},
    {"ZP21",
     {{Kind::CheckBox, "Field4::title "}, {Kind::Text, "Field4"}},
     {nullptr, nullptr, R"(field "Field4::title ", named as the caption of field "Field4")"}},
    {"",
     {{Kind::Text, "Field4"},
      {Kind::Text, "Field4__g_"},
      {Kind::Text, "Field4__h_"},
      {Kind::Text, "Field4__l_"},
      {Kind::Text, "err_Field4"},
      {Kind::CheckBox, "wrn_Field4"},
      {Kind::Text, " Field4"},
      {Kind::Text, "Field4::titl"},
      {Kind::Text, "Field3 "}},
     {nullptr, nullptr, nullptr}},
    {"ZP21",
     {{Kind::Text, "Field3"},
      {Kind::DeletedText, "Field3 "},
      {Kind::Label, "Field3  "},
      {Kind::Label, "Field3::title"}},
     {nullptr, nullptr, nullptr}},
};

// A form of `c`'s fields, stored as a file written before the form model
// refused such pairs may hold them; each text field holds "v" and its index.
void FillForm(PageForm& f, const Case& c)
{
    f.SetInfoTexts("Names", c.pageId, "", "forms.example", nullptr);
    int16_t top = 100;
    for (std::size_t i = 0; i < c.fields.size(); ++i, top = static_cast<int16_t>(top + 80)) {
        const Field& field = c.fields[i];
        const std::string placeholder = "atom" + std::to_string(i);
        const tagRect16 rect{300, top, 900, static_cast<int16_t>(top + 60)};
        const std::string value = "v" + std::to_string(i);
        tagKorvatAtom* atom = field.kind == Kind::Label      ? f.AddLabel(placeholder, rect, "label")
                              : field.kind == Kind::CheckBox ? f.AddMark(placeholder, rect, nullptr)
                                                             : &f.AddText(placeholder, rect, value.c_str())->head;
        if (field.kind == Kind::DeletedText)
            KorvatDeleteAtom(f.form, atom);
        korvat::SetFixedText(atom->id, field.id);
    }
}

// The probe's record of a written page: its frame, style and fields, each
// [name, "text" or "mark", value].
std::string PageRecord(const std::string& frame, int style, const Case& c)
{
    std::string fields;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        const Field& field = c.fields[i];
        if (field.kind == Kind::Label || field.kind == Kind::DeletedText)
            continue;
        std::string name = field.id;
        name.erase(name.find_last_not_of(' ') + 1);
        fields += std::string(fields.empty() ? "" : ", ") + "[" + ScriptString(name) + ", \"" +
                  (field.kind == Kind::Text ? "text" : "mark") + "\", \"v" + std::to_string(i) + "\"]";
    }
    return "{frame: \"" + frame + "\", style: " + std::to_string(style) + ", fields: [" + fields + "]}";
}

// Each field is the one element of its name (absolute and table styles: a
// control of the form Query holding its value, a hidden copy in QueryHttp,
// an error marker) or of its ID (flow style: the control or, for a mark,
// its span, and the caption span of a text field).
constexpr char kChecks[] = R"(
  for (var p = 0; p < pages.length; p++) {
    var page = pages[p], w = document.getElementById(page.frame).contentWindow, d = w.document;
    expect(d.body && d.body.innerHTML.length > 0, page.frame + " loaded");
    for (var i = 0; i < page.fields.length; i++) {
      var name = page.fields[i][0], kind = page.fields[i][1], value = page.fields[i][2], at = page.frame + " " + name;
      if (page.style == 2) {
        expect(named(d, "[id]", name, "id").length == 1, at + ": one element of the ID");
        if (kind == "text")
          expect(named(d, "span[id]", name + "::title", "id").length == 1, at + ": one caption");
        continue;
      }
      var controls = named(d, "form[name=Query] :is(input, select, textarea)[name]", name, "name");
      expect(controls.length == 1, at + ": " + controls.length + " controls");
      expect(kind != "text" || (controls.length == 1 && controls[0].value === value), at + ": its own value");
      expect(w.caField(name) === controls[0], at + ": the run time's field");
      expect(named(d, "form[name=QueryHttp] input[name]", name, "name").length == 1, at + ": one copy sent");
      expect(named(d, "img[name]", "err_" + name, "name").length == 1, at + ": one marker");
    }
  }
)";

TEST(FieldNames, EachStyleRefusesAClashWithALineOrWritesEveryFieldUnderItsOwnName)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    ProbedPages pages(home.dir.path() / "out");
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        const Case& c = kCases[k];
        PageForm f;
        FillForm(f, c);
        for (int style = 0; style < 3; ++style) {
            const std::string frame = "case" + std::to_string(k) + "-" + std::to_string(style);
            pages.Write(f.form, style, frame, c.refused[style] ? c.refused[style] : "", PageRecord(frame, style, c),
                        frame + " (\"" + c.fields[0].id + "\" ...)");
        }
    }
    std::string log;
    EXPECT_EQ(pages.Probe(browser, kChecks, log), "probed") << log;
}

// A form of a case's fields: each text field checks that it holds a date
// and holds a good one of its own; the check boxes are not checked.
void FillNamedForm(PageForm& f, const engine_testing::FieldNameCase& c)
{
    f.SetInfoTexts("Names", c.pageId.c_str(), "", "forms.example", "a@forms.example");
    int16_t top = 100;
    for (std::size_t i = 0; i < c.fields.size(); ++i, top = static_cast<int16_t>(top + 80)) {
        const engine_testing::NamedField& field = c.fields[i];
        const std::string placeholder = "atom" + std::to_string(i);
        const tagRect16 rect{300, top, 900, static_cast<int16_t>(top + 60)};
        tagKorvatAtom* atom = nullptr;
        if (field.kind == engine_testing::NamedKind::CheckBox) {
            atom = f.AddMark(placeholder, rect, nullptr);
        } else {
            tagKorvatText* text = f.AddText(placeholder, rect, engine_testing::GoodDate(i).c_str());
            text->subtype = field.kind == engine_testing::NamedKind::Cells ? 0 : 1;
            text->field.chk = text->field.err = 0x8;
            text->valueKind = 2;
            std::strcpy(text->pattern, "DD.MM.YYYY");
            atom = &text->head;
        }
        SetId(*atom, field.id);
    }
}

// The probe's record of a written page: its frame and style, and per field
// [name, "text" or "mark", value].
std::string NamedPageRecord(const std::string& frame, int style, const engine_testing::FieldNameCase& c)
{
    std::string fields;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        const bool text = c.fields[i].kind != engine_testing::NamedKind::CheckBox;
        fields += std::string(fields.empty() ? "" : ",\n  ") + "[" +
                  engine_testing::JsonString(engine_testing::PaddedIdName(c.fields[i].id)) + ", \"" +
                  (text ? "text" : "mark") + "\", \"" + engine_testing::GoodDate(i) + "\"]";
    }
    return "{frame: \"" + frame + "\", style: " + std::to_string(style) + ", fields: [" + fields + "]}";
}

// Per page: each field is the one element of its name (absolute and table
// styles: a control of the form Query, which the run time finds by that
// name, a hidden copy in QueryHttp, an error marker) or of its ID (flow
// style: the control or, for a mark, its span, and the caption span of a
// text field). On the pages with scripts each text field's check speaks on
// it alone; then the run time's Submit and Mail send their forms, and the
// entries the browser sends (the formdata event's, which the browser
// writes into the request as they are but for a lone CR or LF, which it
// writes as CR LF) hold every field once, under its own name, with its own
// value: a text field its date, a check box "X" in the copy Submit sends
// and "on" in the form Mail sends (kFormScript's expectSent).
constexpr char kSendChecks[] = R"(
  function lit(d) {
    var on = [], all = d.querySelectorAll("img[name]");
    for (var i = 0; i < all.length; i++) if (all[i].style.visibility == "visible") on.push(all[i].getAttribute("name"));
    return on;
  }
  for (var p = 0; p < pages.length; p++) {
    var page = pages[p], w = document.getElementById(page.frame).contentWindow, d = w.document;
    expect(d.body && d.body.innerHTML.length > 0, page.frame + " loaded");
    for (var i = 0; i < page.fields.length; i++) {
      var name = page.fields[i][0], kind = page.fields[i][1], value = page.fields[i][2];
      var where = page.frame + " " + JSON.stringify(name);
      if (page.style == 2) {
        expect(named(d, "[id]", name, "id").length == 1, where + ": one element of the ID");
        if (kind == "text")
          expect(named(d, "span[id]", name + "::title", "id").length == 1, where + ": one caption");
        continue;
      }
      var controls = named(d, "form[name=Query] :is(input, select, textarea)[name]", name, "name");
      expect(controls.length == 1, where + ": " + controls.length + " controls");
      expect(w.caField(name) === controls[0], where + ": the run time's field");
      expect(named(d, "form[name=QueryHttp] input[name]", name, "name").length == 1, where + ": one copy sent");
      expect(named(d, "img[name]", "err_" + name, "name").length == 1, where + ": one marker");
      if (controls.length != 1) continue;
      if (kind == "mark") {
        controls[0].checked = true;
        continue;
      }
      controls[0].value = "31.02.1978";
      controls[0].onblur();
      expect(lit(d).join() == "err_" + name, where + ": a bad date lights " + lit(d));
      controls[0].value = value;
      controls[0].onblur();
      expect(lit(d).length == 0, where + ": a good date leaves " + lit(d));
    }
    if (page.style == 2) continue;
    expectSent(page.frame + " Submit", sent(w, d, "QueryHttp", function () { w.caSubmitForm(sink); }), page.fields, "X");
    expectSent(page.frame + " Mail", sent(w, d, "Query", function () { w.caMailForm(sink); }), page.fields, "on");
  }
)";

// Fields whose IDs hold control characters, the bytes 0x80 to 0xA0, line
// breaks, ESC, names a browser gives a meaning of its own, or nothing but
// blanks, written in every style: refused with a line and no file, or
// written so that headless Chromium finds every field under the name its
// scripts use, checks it on its own and sends it under that name with its
// value.
TEST(FieldNames, EveryFieldIsSentUnderTheNameItsScriptsUseOrTheFormIsRefused)
{
    PageHome home;
    const Browser browser(home.dir.path());
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    ProbedPages pages(home.dir.path() / "out");
    const std::vector<engine_testing::FieldNameCase> cases = engine_testing::FieldNameCases();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const engine_testing::FieldNameCase& c = cases[k];
        PageForm f;
        FillNamedForm(f, c);
        for (int style = 0; style < 3; ++style) {
            const std::string frame = "case" + std::to_string(k) + "-" + std::to_string(style);
            pages.Write(f.form, style, frame, c.htmlRefused, NamedPageRecord(frame, style, c),
                        frame + " (" + engine_testing::JsonString(c.fields[0].id) + " ...)");
        }
    }
    std::string log;
    EXPECT_EQ(pages.Probe(browser, kSendChecks, log), "probed") << log;
}

} // namespace
