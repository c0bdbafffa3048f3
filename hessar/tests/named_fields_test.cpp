// Field names an author may give, on the absolute page in headless
// Chromium: all digits, the names of the form's and its collection's own
// members, Cyrillic, a dot and a blank. The run time finds each field by its name:
// its checks speak on it alone, and Submit and Mail send only a form whose
// checks pass, each field's own value in its copy.

#include "hessar/hessar.h"

#include "page_support.h"

namespace {

using namespace hessar_testing;

// The fields, in page order: "9" must hold a date written DD.MM.YYYY, "12",
// "F1" and "a b" must be filled in (errors, checked on sending too); "0" is
// a word list; the others have no rule.
const char* const kNames[] = {"9",         "12",       "F1",      "0",      "1",         "length", "item",
                              "namedItem", "__proto__", "elements", "action", "submit", "\xCF\xEE\xEB\xE5", "a.b", "a b"};

// The same names in the probe, the Cyrillic one ("Поле") as escapes.
constexpr char kProbeNames[] = R"(["9", "12", "F1", "0", "1", "length", "item", "namedItem", "__proto__",
  "elements", "action", "submit", "\u041f\u043e\u043b\u0435", "a.b", "a b"])";

// Puts the fields in one column from x 300 to 900 and the two buttons to its right from 1000. Four
// of the fifteen names get a rule and one a word list, so the probe can tell a mark lit for the
// wrong name.
void FillNamedForm(PageForm& f)
{
    f.SetInfoTexts("Names", "ZP21", "", "forms.example", "a@forms.example");
    int16_t top = 100;
    for (const char* name : kNames) {
        // The callback clears the three masks in the record before it is added, so no rule from
        // the defaults is left; the rules below are then written through the returned pointer. It
        // captures nothing, as AddText takes a plain function pointer.
        tagKorvatText* field = f.AddText(name, {300, top, 900, static_cast<int16_t>(top + 60)}, nullptr,
                                         [](tagKorvatText& t) { t.field.chk = t.field.warn = t.field.err = 0; });
        // Each field is 60 high and starts 80 below the last, which leaves a gap of 20: tops run
        // 100, 180 and so on to 1220.
        top = static_cast<int16_t>(top + 80);
        const std::string id = name;
        if (id == "9") {
            // The rule goes into both chk and err while warn stays 0; the probe looks for the mark
            // "err_9".
            field->field.chk = field->field.err = 0x8;
            field->valueKind = 2;
            std::strcpy(field->pattern, "DD.MM.YYYY");
        } else if (id == "12" || id == "F1" || id == "a b") {
            field->field.chk = field->field.err = 0x1;
        } else if (id == "0") {
            std::strcpy(field->vocabulary, "#names");
        }
    }
    // This button and the field "submit" differ by case alone; the probe compares names exactly
    // and so keeps them apart.
    f.AddMark("Submit", {1000, 100, 1300, 160}, nullptr, true, "Send");
    f.AddMark("Mail", {1000, 200, 1300, 260}, nullptr, true, "Mail");
}

// The order matters: the first part gives each field its good value, the later ones spoil one
// field at a time and put it back, so the last clicks send a form that passes. A lookup by
// position would show: "0" is names[3] and gets "w1", "1" is names[4] and gets "value 4". The
// replaced submit sits on the prototype and borrows getAttribute from there, because fields named
// "submit" and "action" hide the form's own properties. alert is replaced as well, since a real
// box would hold up the browser.
constexpr char kChecks[] = R"(
    // A form's controls and pictures found by their name attribute, as the
    // page wrote them.
    function named(selector, name) {
      var all = d.querySelectorAll(selector);
      for (var i = 0; i < all.length; i++) if (all[i].getAttribute("name") === name) return all[i];
      return null;
    }
    function control(name) { return named("form[name=Query] [name]", name); }
    function lit() {
      var on = [], all = d.querySelectorAll("img[name]");
      for (var i = 0; i < all.length; i++) if (all[i].style.visibility == "visible") on.push(all[i].getAttribute("name"));
      return on.join(",");
    }
    // Maps by name hold "__proto__" as a name like any other.
    var good = Object.create(null);
    good["9"] = "05.09.1978";
    good["12"] = "\u0414\u0412\u0415\u041d\u0410\u0414\u0426\u0410\u0422\u042c";
    good["F1"] = "F-one";
    good["a b"] = "a-blank-b";
    function goodValue(i) { return good[names[i]] || (names[i] == "0" ? "w1" : "value " + i); }

    // Every field is its own, also where it is not at that position.
    for (var i = 0; i < names.length; i++) {
      expect(w.caField(names[i]) === control(names[i]), "field " + names[i]);
      w.caSetValue(names[i], goodValue(i));
    }
    for (var i = 0; i < names.length; i++) {
      expect(w.caGetValue(names[i]) === goodValue(i), "value of " + names[i] + ": " + w.caGetValue(names[i]));
      expect(control(names[i]).value === goodValue(i), "control " + names[i]);
    }
    var list = control("0"), typed = /^INNER_addvalue\((.*)\)$/.exec(list.getAttribute("onkeypress"));
    expect(typed && w.eval(typed[1]) === list, "the word list's key handler gets the list");

    // Each check speaks on its own field, and is silent once it holds.
    var checks = [["9", "31.02.1978"], ["12", ""], ["F1", ""], ["a b", ""]];
    for (var k = 0; k < checks.length; k++) {
      var field = control(checks[k][0]);
      field.value = checks[k][1];
      field.onblur();
      expect(lit() == "err_" + checks[k][0], "bad " + checks[k][0] + " lights " + lit());
      field.value = good[checks[k][0]];
      field.onblur();
      expect(lit() == "", "good " + checks[k][0] + " leaves " + lit());
    }

    // What the buttons send: the form, its target and its fields' values.
    var sent = [], alerts = [];
    w.alert = function (text) { alerts.push(String(text)); };
    w.HTMLFormElement.prototype.submit = function () {
      var attribute = w.Element.prototype.getAttribute, form = attribute.call(this, "name");
      var values = Object.create(null), all = d.querySelectorAll("form[name=" + form + "] [name]");
      for (var i = 0; i < all.length; i++) values[all[i].getAttribute("name")] = all[i].value;
      sent.push({form: form, action: attribute.call(this, "action"), values: values});
    };
    // A required field left empty or a bad date stops either button, with a
    // box and the field's mark; once it is put right, nothing more is said.
    var stops = [["Submit", "12", ""], ["Mail", "9", "1.1.1"], ["Submit", "F1", " "], ["Mail", "a b", ""]];
    for (var k = 0; k < stops.length; k++) {
      var field = control(stops[k][1]);
      field.value = stops[k][2];
      control(stops[k][0]).onclick();
      expect(sent.length == 0 && alerts.length > 0, stops[k] + ": sent " + sent.length + ", told " + alerts.length);
      expect(lit() == "err_" + stops[k][1], stops[k] + " lights " + lit());
      field.value = good[stops[k][1]];
      field.onblur();
      expect(lit() == "", stops[k] + " put right leaves " + lit());
      alerts = [];
    }
    var targets = [["Submit", "QueryHttp", "http://forms.example/cgi-bin/getForm.cgi"],
                   ["Mail", "Query", "mailto:a@forms.example"]];
    for (var k = 0; k < targets.length; k++) {
      control(targets[k][0]).onclick();
      var last = sent[sent.length - 1];
      expect(sent.length == k + 1 && alerts.length == 0, targets[k][0] + " sent " + sent.length + " " + alerts);
      expect(last && last.form == targets[k][1] && last.action == targets[k][2], targets[k][0] + " to " +
             (last && last.form + " " + last.action));
      for (var i = 0; last && i < names.length; i++)
        expect(last.values[names[i]] === goodValue(i), targets[k][0] + " sends " + names[i] + " as " +
               last.values[names[i]]);
      expect(last && last.values.__LogPage_SubPage == "ZP21", targets[k][0] + " page");
    }
)";

TEST(NamedFields, EachFieldIsFoundByItsNameInChecksAndWhatIsSent)
{
    // Built first, as it points BASLO_HOME at its own directory for everything below; the form is
    // declared later and so is closed before the variable is put back.
    PageHome home;
    const Browser browser(home.dir.path());
    // found() needs both Chromium and the timeout tool; without them the test fails and is not
    // skipped.
    ASSERT_TRUE(browser.found()) << "chromium is not installed";
    // Field "0" names this list as "#names", and the probe gives that field its second word, w1.
    home.WordList("names", "w0\r\nw1\r\n");
    PageForm f;
    FillNamedForm(f);
    const fs::path out = home.dir.path() / "out";
    fs::create_directories(out);
    ASSERT_TRUE(HESSAR_SaveAsHTML(f.form, (out / "page.htm").c_str()));
    // The stream is a temporary, so the file is flushed and closed before the browser opens it.
    // The probe must lie beside page.htm, which its frame loads by that bare name.
    std::ofstream(out / "probe.htm", std::ios::binary)
        << ProbePage(std::string("var names = ") + kProbeNames + ";", kChecks);

    std::string log;
    EXPECT_EQ(browser.Probe(out / "probe.htm", log), "probed") << log;
    // Catches script errors outside the probe's own try block, such as one while the page loads,
    // which would not show in its result.
    EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << "a console message: " << log;
}

} // namespace
