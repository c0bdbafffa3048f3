// The front page of form ZP12: what it prints, in which order and form; the
// yes/no questions; the two check boxes of question 14 and the child rows
// they switch; clearing; field checks; the data file.

#include "zp12_test_support.h"
#include "sample_pages.h"

#include "engine_testing/scratch_dir.h"
#include "form_printing.h"
#include "pages/zp12_form1.h"
#include "print_format.h"
#include "today.h"

#include <QCheckBox>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

using velkor::CPrnForm1;
using velkor_test::Pairs;

using Question = velkor_test::Zp12Question;
using ChildIds = velkor_test::Zp12Child;
// The index is the order of the questions on the page: entries 0 to 4 print into Field21, Field23,
// Field25, Field27 and Field29. The tests pick a question by this index, so kQuestions[1] is the
// one that prints into Field23 and Field24.
constexpr const auto& kQuestions = velkor_test::kZp12Questions;
// Entry i is one child row and prints into Field(31+i), Field(35+i) and Field(39+i): entry 2 gives
// name, date and place to Field33, Field37 and Field41.
constexpr const auto& kChildren = velkor_test::kZp12Children;

// Adds short access to the radio buttons, the check boxes and the fill helpers on top of the
// shared page fixture. GoogleTest builds a new fixture object for each test, so no test may count
// on what another one filled in or clicked.
class VelkorZp12Front : public velkor_test::Zp12PageTest<CPrnForm1> {
protected:
    QString pageName() const override { return QStringLiteral("ZP12-1"); }

    // Controls are found by number, and the result is dereferenced unchecked, so the id must
    // belong to a control of exactly this type on the page.
    QRadioButton& radio(int id) { return *item<QRadioButton>(id); }
    QCheckBox& check(int id) { return *item<QCheckBox>(id); }

    void answer(const Question& question, bool yes, const QString& explanation)
    {
        // The QByteArray made by toUtf8() lives until the end of the full expression, so the
        // pointer holds for the whole call. Keeping constData() in a variable first would leave it
        // dangling.
        velkor_test::AnswerZp12(*page, question, yes, explanation.toUtf8().constData());
    }

    void fillChild(std::size_t row, const QString& name, const QDate& born, const QString& place)
    {
        velkor_test::FillZp12Child(*page, row, name.toUtf8().constData(), born, place.toUtf8().constData());
    }

    void fillEverything() { velkor_test::FillZp12Front(*page); }

    // Gives up the print order for lookup by field name. The tests that read it use at(), which
    // throws when a cell was not printed at all, so an absent cell fails the test instead of
    // passing for an empty one.
    std::map<std::string, std::string> printedByName()
    {
        std::map<std::string, std::string> byName;
        // Should a name come twice, the later value replaces the earlier one. Duplicates therefore
        // show only in tests that compare printed() itself.
        for (const auto& [name, value] : printed())
            byName[name] = value;
        return byName;
    }
};

TEST_F(VelkorZp12Front, EveryControlPrintsInTheFixedOrderAndForm)
{
    fillEverything();
    // The comparison covers order as well as values, 43 pairs in all: 29 up to Field30, two marks
    // and four child rows of three cells. Each child row prints as name, date, place, which is why
    // Field35 follows Field31. One date control fills Field13 to Field15, and the line break in a
    // child's name goes out as CR LF.
    EXPECT_EQ(printed(), (Pairs{
                             {"Field1", "ИВАНОВА"},
                             {"Field2", "МАРИЯ"},
                             {"Field3", "ПЕТРОВНА"},
                             {"Field4", "05.03.1975"},
                             {"Field5", "ЖЕНСКИЙ"},
                             {"Field6", "г. Тверь"},
                             {"Field7", "г. Москва, ул. Ленина, д. 1"},
                             {"Field8", "кв. 5"},
                             {"Field9", "РОССИЙСКАЯ ФЕДЕРАЦИЯ"},
                             {"Field10", "НЕ ИМЕЮ"},
                             {"Field11", "45 03"},
                             {"Field12", "123456"},
                             {"Field13", "09"},
                             {"Field14", "ноября"},
                             {"Field15", "2015"},
                             {"Field16", "ОВД района Арбат г. Москвы"},
                             {"Field17", "ДЛЯ ВРЕМЕННЫХ ВЫЕЗДОВ ЗА ГРАНИЦУ"},
                             {"Field18", "туризм"},
                             {"Field19", "ВЗАМЕН УТРАЧЕННОГО"},
                             {"Field20", "утрачен в 2020 году"},
                             {"Field21", " ДА работал в"},
                             {"Field23", " ДА по"},
                             {"Field24", "контракту до 2030"},
                             {"Field25", " ДА работал в школе"},
                             {"Field26", "с 1990 года"},
                             {"Field27", "НЕТ "},
                             {"Field28", ""},
                             {"Field29", "ДА "},
                             {"Field30", ""},
                             {"Mark1", "0"},
                             {"Mark2", "1"},
                             {"Field31", "ИВАНОВ ПЁТР\r\nСЕРГЕЕВИЧ"},
                             {"Field35", "31.01.2010"},
                             {"Field39", "г. Москва"},
                             {"Field32", "ИВАНОВА АННА"},
                             {"Field36", "07.07.2012"},
                             {"Field40", "г. Тверь\r\nТверская обл."},
                             {"Field33", "ИВАНОВ ИЛЬЯ"},
                             {"Field37", "01.12.2014"},
                             {"Field41", "г. Клин"},
                             {"Field34", "ИВАНОВА ЕВА"},
                             {"Field38", "29.02.2016"},
                             {"Field42", "г. Тула"},
                         }));
}

TEST_F(VelkorZp12Front, ValuesAreWindows1251)
{
    fillEverything();
    velkor::PrintValues values;
    page->FillPrintValues(values);
    // Has to be an ASSERT, because the lines below index into the values and a shorter list would
    // be read past its end.
    ASSERT_EQ(values.Count(), 43u);
    // Compares the raw bytes, one per Cyrillic letter, where the other tests compare UTF-8 text.
    // Index 13 below is Field14, the month word of the date that starts in Field13.
    EXPECT_EQ(values.Values()[0], "\xC8\xC2\xC0\xCD\xCE\xC2\xC0"); // ИВАНОВА
    EXPECT_EQ(values.Values()[13], "\xED\xEE\xFF\xE1\xF0\xFF");    // ноября
}

TEST_F(VelkorZp12Front, EachQuestionPrintsItsAnswerCutIntoItsCells)
{
    struct Case {
        std::size_t question;
        bool yes;
        const char* explanation;
        const char* first;
        const char* firstCell;
        const char* rest; // nullptr: the question has no rest field
        const char* restCell;
    };
    // An explanation that fits the first cell follows "ДА " directly, as in "ДА есть". One that
    // does not fit puts a space before the ДА and is cut between words: "алименты до 2030 года"
    // prints " ДА алименты до" and leaves "2030 года" to the rest field. If not even the first
    // word fits, all of it moves on, as with "контракт до 2030". Question 0 has no rest field, so
    // its surplus is not printed: "ДА 1234567890123" leaves only " ДА ДА". A no prints "НЕТ "
    // whatever the explanation says.
    const Case cases[] = {
        {0, false, "допуск был", "Field21", "НЕТ ", nullptr, ""},
        {0, true, "", "Field21", "ДА ", nullptr, ""},
        {0, true, "ДА 1234567890123", "Field21", " ДА ДА", nullptr, ""},
        {1, false, "обязан", "Field23", "НЕТ ", "Field24", ""},
        {1, true, "есть", "Field23", "ДА есть", "Field24", ""},
        {1, true, "контракт до 2030", "Field23", " ДА", "Field24", "контракт до 2030"},
        {2, true, "работал в школе с 1990 года", "Field25", " ДА работал в школе", "Field26", "с 1990 года"},
        {2, false, "работал в школе", "Field25", "НЕТ ", "Field26", ""},
        {3, true, "осужден условно", "Field27", " ДА", "Field28", "осужден условно"},
        {4, true, "алименты", "Field29", "ДА алименты", "Field30", ""},
        {4, true, "алименты до 2030 года", "Field29", " ДА алименты до", "Field30", "2030 года"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.explanation);
        // All cases share one page, so the answer and text of the previous case have to go before
        // the next is entered.
        page->ClearFields();
        answer(kQuestions[c.question], c.yes, QString::fromUtf8(c.explanation));
        EXPECT_EQ(edit(kQuestions[c.question].edit).isEnabled(), c.yes) << "the explanation is open to a yes only";
        const auto byName = printedByName();
        EXPECT_EQ(byName.at(c.first), c.firstCell);
        // The guard is needed: at(nullptr) would build a std::string from a null pointer, which is
        // undefined behaviour.
        if (c.rest) {
            EXPECT_EQ(byName.at(c.rest), c.restCell);
        }
    }
    EXPECT_EQ(printedByName().count("Field22"), 0u) << "question 10 has no rest field";
}

TEST_F(VelkorZp12Front, TheCheckBoxesExcludeEachOtherAndSwitchTheChildRows)
{
    // Returns name, date and place of each row in turn, 4 x 3 = 12 states. One comparison with
    // allOn or allOff thus also catches a single control that failed to switch with the others.
    auto rowsEnabled = [this] {
        std::vector<bool> states;
        for (const ChildIds& row : kChildren) {
            states.push_back(edit(row.name).isEnabled());
            states.push_back(date(row.date).isEnabled());
            states.push_back(edit(row.place).isEnabled());
        }
        return states;
    };
    const std::vector<bool> allOn(12, true);
    const std::vector<bool> allOff(12, false);
    ASSERT_EQ(rowsEnabled(), allOff) << "a fresh page has no child rows";

    struct Step {
        int click;
        bool info;
        bool passports;
    };
    // Each step starts from the state the one before it left, so the order matters. 1067 goes on,
    // 1068 takes over from it, 1067 takes over again, and a second click on 1067 leaves both off.
    // The last two steps switch 1068 on and off from that empty state.
    const Step steps[] = {
        {1067, true, false}, {1068, false, true}, {1067, true, false}, {1067, false, false}, {1068, false, true},
        {1068, false, false},
    };
    for (const Step& step : steps) {
        check(step.click).click();
        SCOPED_TRACE(step.click);
        EXPECT_EQ(check(1067).isChecked(), step.info);
        EXPECT_EQ(check(1068).isChecked(), step.passports);
        // The rows depend on either box being set, not on which one, so they stay open when one
        // box takes over from the other.
        EXPECT_EQ(rowsEnabled(), step.info || step.passports ? allOn : allOff);
        const auto byName = printedByName();
        // Both marks are printed in every state, an unset one as "0" and not as an empty cell.
        EXPECT_EQ(byName.at("Mark1"), step.info ? "1" : "0");
        EXPECT_EQ(byName.at("Mark2"), step.passports ? "1" : "0");
    }
}

TEST_F(VelkorZp12Front, ChildRowsPrintOnlyWhenAskedForAndNamed)
{
    // The row is filled while both boxes are off and the rows are disabled. The controls take the
    // values all the same, so the first check below proves that the text is held back from the
    // print, not that it is absent.
    fillChild(2, QStringLiteral("ИВАНОВ ИЛЬЯ"), QDate(2014, 12, 1), QStringLiteral("г. Клин"));
    // A row with a birth place but no name does not print either.
    edit(kChildren[3].place).setText(QStringLiteral("г. Тула"));
    auto childCells = [this] {
        const Pairs all = printed();
        // The child rows are the last thing the page prints, four rows of three cells. Anything
        // printed after them would shift this window.
        return Pairs(all.end() - 12, all.end());
    };
    const Pairs none = {
        {"Field31", ""}, {"Field35", ""}, {"Field39", ""}, {"Field32", ""}, {"Field36", ""}, {"Field40", ""},
        {"Field33", ""}, {"Field37", ""}, {"Field41", ""}, {"Field34", ""}, {"Field38", ""}, {"Field42", ""},
    };
    EXPECT_EQ(childCells(), none) << "neither check box is set";

    // The second click moves the choice from 1068 to 1067 without refilling the row, so the same
    // output twice shows that either box is enough and that the change-over keeps the text.
    for (int checkBox : {1068, 1067}) {
        check(checkBox).click();
        Pairs rowThree = none;
        // Row index 2 starts at cell 2 x 3 = 6. The cells of the row after it, 9 to 11, stay empty
        // although its place edit holds text.
        rowThree[6].second = "ИВАНОВ ИЛЬЯ";
        rowThree[7].second = "01.12.2014";
        rowThree[8].second = "г. Клин";
        EXPECT_EQ(childCells(), rowThree) << checkBox;
    }
}

TEST_F(VelkorZp12Front, ListsOfferTheirEntriesInOrder)
{
    // Reads the entries by position, so a reordered list fails as well as one with an entry added
    // or lost.
    auto entries = [this](int id) {
        QStringList items;
        for (int i = 0; i < list(id).count(); ++i)
            items.append(list(id).itemText(i));
        return items;
    };
    EXPECT_EQ(entries(1005), QStringList({"МУЖСКОЙ", "ЖЕНСКИЙ"}));
    EXPECT_EQ(entries(1071), QStringList({"ДЛЯ ВРЕМЕННЫХ ВЫЕЗДОВ ЗА ГРАНИЦУ", "ДЛЯ ПРОЖИВАНИЯ ЗА ГРАНИЦЕЙ"}));
    EXPECT_EQ(entries(1070),
              QStringList({"ПЕРВИЧНОЕ", "ВЗАМЕН ИСПОЛЬЗОВАННОГО", "ВЗАМЕН ИСПОРЧЕННОГО", "ВЗАМЕН УТРАЧЕННОГО"}));
}

TEST_F(VelkorZp12Front, ClearingResetsEveryControl)
{
    // Filling first is what gives the checks their force: on a page never filled, many of these
    // controls could hold their cleared state without ClearFields having done anything.
    fillEverything();
    page->ClearFields();

    for (int id : {1043, 1044, 1045, 1014, 1015, 1021, 1022, 1034, 1035, 1036, 1013, 1037, 1040})
        EXPECT_EQ(edit(id).text(), "") << id;
    // An index of -1 means that nothing is selected in the list, which differs from having its
    // first entry chosen.
    for (int id : {1005, 1071, 1070})
        EXPECT_EQ(list(id).currentIndex(), -1) << id;
    const QDate today = velkor::Today();
    // These are the page's six dates, those of the four child rows included: they go back to today
    // although their rows are closed.
    for (int id : {1004, 1012, 1024, 1026, 1029, 1032})
        EXPECT_EQ(date(id).date(), today) << id;
    for (const Question& question : kQuestions) {
        EXPECT_TRUE(radio(question.no).isChecked());
        EXPECT_FALSE(radio(question.yes).isChecked());
        // A cleared question is a no, and a no closes its explanation, so the radio buttons and
        // the edit have to be reset together.
        EXPECT_FALSE(edit(question.edit).isEnabled());
        EXPECT_EQ(edit(question.edit).text(), "");
    }
    EXPECT_FALSE(check(1067).isChecked());
    EXPECT_FALSE(check(1068).isChecked());
    for (const ChildIds& row : kChildren) {
        EXPECT_FALSE(edit(row.name).isEnabled());
        EXPECT_EQ(edit(row.name).text(), "");
        EXPECT_EQ(edit(row.place).text(), "");
    }

    const std::string todayText = velkor::FormatWholeDate(today);
    const Pairs values = printed();
    ASSERT_EQ(values.size(), 43u);
    // A cleared page still prints its full 43 cells and they are not all empty: index 3, Field4,
    // carries today's date and index 20, Field21, the "НЕТ " of an unanswered question.
    EXPECT_EQ(values[3].second, todayText);
    EXPECT_EQ(values[20], (std::pair<std::string, std::string>("Field21", "НЕТ ")));
}

TEST_F(VelkorZp12Front, CheckFieldsMarksTheEditsThatDoNotFit)
{
    fillEverything();
    // Stands in for the printer: it reports the fields named in tooLong as not fitting and records
    // in asked each field it is asked about.
    velkor_test::FitPrinting printing;
    printing.tooLong = {"Field7", "Field24", "Field40"};
    EXPECT_FALSE(page->CheckFields(printing, 0));
    // The list runs on to Field42 although Field7 is refused early, so one misfit does not end the
    // check and all the misfits get marked in one pass. Dates, lists and marks are not asked
    // about. Of a question's two cells only the rest field is, so question 0, which has none, does
    // not appear.
    EXPECT_EQ(printing.asked,
              (std::vector<std::string>{"Field1", "Field2", "Field3", "Field6", "Field7", "Field8", "Field9",
                                        "Field10", "Field11", "Field12", "Field16", "Field18", "Field20", "Field24",
                                        "Field26", "Field28", "Field31", "Field39", "Field32", "Field40", "Field33",
                                        "Field41", "Field34", "Field42"}))
        << "Field28's edit holds text though its answer is no; the empty Field30 is not asked";
    // Controls 1015, 1017 and 1027 feed the three refused fields Field7, Field24 and Field40. 1043
    // feeds Field1, which fits, and so must stay unmarked.
    EXPECT_TRUE(edit(1015).IsMarked());
    EXPECT_TRUE(edit(1017).IsMarked());
    EXPECT_TRUE(edit(1027).IsMarked());
    EXPECT_FALSE(edit(1043).IsMarked());

    // A row whose name is emptied is unmarked without asking.
    edit(kChildren[1].name).setText(QString());
    // The names pile up from call to call. Without this, Field40 from the first check would still
    // be counted at the end.
    printing.asked.clear();
    printing.tooLong = {};
    EXPECT_TRUE(page->CheckFields(printing, 0));
    EXPECT_FALSE(edit(1027).IsMarked());
    // Field7 was asked about again and now fits, so its mark goes; the mark on 1027 goes because
    // its row no longer has a name.
    EXPECT_FALSE(edit(1015).IsMarked());
    EXPECT_EQ(std::count(printing.asked.begin(), printing.asked.end(), "Field40"), 0);
}

TEST_F(VelkorZp12Front, ACharacterWindows1251LacksIsRefusedAtTheEdit)
{
    // The child rows have to be open before a name can be typed into one.
    check(1067).click();
    velkor_test::TypeText(edit(1043).Editor(), QStringLiteral("Ли 李"));
    velkor_test::TypeText(edit(kChildren[0].name).Editor(), QStringLiteral("✓Ян"));
    // Only the character that cannot be encoded is dropped, and typing goes on around it: the
    // letters and the space before it stay here, and in the next check the letters after it do.
    EXPECT_EQ(edit(1043).text(), QStringLiteral("Ли "));
    EXPECT_EQ(edit(kChildren[0].name).text(), QStringLiteral("Ян"));
    velkor::PrintValues values;
    page->FillPrintValues(values);
    EXPECT_TRUE(values.Ok());
}

TEST_F(VelkorZp12Front, AnExplanationOfANoIsNeitherPrintedNorAReasonToRefuse)
{
    // Text a restored file puts into an edit keeps only what the print can
    // carry, so an explanation never stops the print, answered yes or no
    // (Printed expects the values whole).
    answer(kQuestions[1], true, QStringLiteral("служил 李"));
    EXPECT_EQ(edit(kQuestions[1].edit).text(), QStringLiteral("служил "));
    const auto explained = [&] {
        // The list is kept in a local because begin() and end() must come from the same vector;
        // two calls of printed() would give iterators into two different ones. Printing anew on
        // each call also lets the lambda see the answer changed below.
        const Pairs pairs = printed();
        return std::any_of(pairs.begin(), pairs.end(),
                           [](const auto& pair) { return pair.second.find("служил") != std::string::npos; });
    };
    EXPECT_TRUE(explained()) << "a yes prints what the explanation holds";
    radio(kQuestions[1].no).click();
    EXPECT_FALSE(explained());
}

class VelkorZp12FrontXml : public VelkorZp12Front {
protected:
    engine_testing::ScratchDir dir;
    // Has to stay below dir: members are initialised in the order of their declaration, and this
    // initialiser uses dir.
    const QString path = QString::fromStdString(dir.file("data.xml"));
};

TEST_F(VelkorZp12FrontXml, SaveClearRestoreBringsEveryFieldBack)
{
    fillEverything();
    const Pairs before = printed();
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    page->ClearFields();
    // Shows that clearing really changed the page. Without it, a LoadFromXml that did nothing
    // could still pass the comparison below.
    ASSERT_NE(printed(), before);

    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    EXPECT_EQ(printed(), before);
    // Whether an edit is open does not show in the printed values, so it needs checks of its own
    // after a restore.
    EXPECT_TRUE(edit(1016).isEnabled()) << "a restored yes opens its explanation";
    EXPECT_FALSE(edit(1038).isEnabled()) << "a restored no keeps it closed";
    EXPECT_TRUE(check(1068).isChecked());
    EXPECT_TRUE(edit(kChildren[3].name).isEnabled()) << "a restored check box opens the child rows";
}

TEST_F(VelkorZp12FrontXml, TheFileHoldsOneElementPerFieldInTabOrder)
{
    fillEverything();
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    const auto elements = velkor_test::PageElements(path, "ZP12-1");
    // A field here is a control, not a printed cell: m_date13 stands for three cells, and no
    // m_text24 exists because m_text23 keeps the explanation uncut. Each chk element comes right
    // before the explanation it governs.
    EXPECT_EQ(velkor_test::Names(elements),
              velkor_test::Words("m_text1 m_text2 m_text3 m_date4 m_combo5 m_text6 m_text7 m_text8 m_text9 "
                                 "m_text10 m_text11 m_text12 m_date13 m_text16 m_combo17 m_text18 m_combo19 "
                                 "m_text20 chk1 m_text21 chk2 m_text23 chk3 m_text25 chk4 m_text27 chk5 m_text29 "
                                 "m_mark1 m_mark2 m_text31 m_date35 m_text39 m_text32 m_date36 m_text40 "
                                 "m_text33 m_date37 m_text41 m_text34 m_date38 m_text42"));
    const std::map<std::string, std::string> byName(elements.begin(), elements.end());
    // A set choice is stored as "-1" and an unset one as "0". The text "судим" is saved though its
    // question, chk4, is answered no, and the line break in m_text31 is a plain LF where the print
    // has CR LF.
    const std::pair<std::string, std::string> samples[] = {
        {"m_date4", "05.03.1975"}, {"m_combo5", "ЖЕНСКИЙ"}, {"m_text21", "работал в школе с 1990 года"},
        {"chk1", "-1"}, {"chk4", "0"}, {"m_text27", "судим"}, {"m_text29", ""}, {"m_mark1", "0"},
        {"m_mark2", "-1"}, {"m_text31", "ИВАНОВ ПЁТР\nСЕРГЕЕВИЧ"}, {"m_date38", "29.02.2016"},
    };
    for (const auto& [name, value] : samples)
        EXPECT_EQ(byName.at(name), value) << name;
}

TEST_F(VelkorZp12FrontXml, AFileWithoutThisPageChangesNothing)
{
    // The lambda is called on the spot to turn the text into the bytes writeBytes takes. The only
    // page element is ZP21-1, not ZP12-1, and its m_text1 holds a surname that must not reach this
    // page.
    engine_testing::writeBytes(path.toStdString(), [] {
        const std::string text = "<root><ZP21-1><m_text1>ПЕТРОВ</m_text1></ZP21-1></root>";
        return std::vector<unsigned char>(text.begin(), text.end());
    }());
    fillEverything();
    const Pairs before = printed();
    // Typed after the last print, so only the controls hold it.
    edit(1043).setText(QStringLiteral("СИДОРОВА"));
    QString error;
    // A file that lacks the page counts as a successful load, not as an error.
    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    Pairs expected = before;
    // Field1 must print the text typed last, neither ПЕТРОВ from the file nor ИВАНОВА from the
    // earlier print. All other cells stay as filled, so the load may not clear the page either.
    expected[0].second = "СИДОРОВА";
    EXPECT_EQ(printed(), expected);
}

TEST_F(VelkorZp12FrontXml, BothCheckBoxesSetInAFileRestoreOneOfThem)
{
    engine_testing::writeBytes(path.toStdString(), [] {
        const std::string text = "<root><ZP12-1><m_mark1>-1</m_mark1><m_mark2>-1</m_mark2></ZP12-1></root>";
        return std::vector<unsigned char>(text.begin(), text.end());
    }());
    QString error;
    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    // Requires that exactly one box is set and leaves open which of them wins.
    EXPECT_NE(check(1067).isChecked(), check(1068).isChecked());
    EXPECT_TRUE(edit(kChildren[0].name).isEnabled());
    EXPECT_TRUE(radio(kQuestions[0].no).isChecked()) << "a missing choice reads as no";
    EXPECT_FALSE(edit(kQuestions[0].edit).isEnabled());
}

} // namespace
