// Both pages of the table-built forms saved to one data file and restored:
// the file holds every key in order, cleared pages come back as they
// printed, and the data restored into the form's twin (the same pages under
// other names) leaves the twin empty.

#include "table_page_support.h"

#include "engine_testing/scratch_dir.h"
#include "pages/det06_front.h"
#include "pages/det06_reverse.h"
#include "pages/zp21_front.h"
#include "pages/zp21_reverse.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velkor_test;

// The two pages of one form as the view holds them, filled with the sample
// answers.
struct FormPages {
    // The tests hold a form only through this base and delete it through a unique_ptr of it, so
    // the virtual destructor is what destroys the derived object's two pages.
    virtual ~FormPages() = default;
    virtual velkor::TablePage& front() = 0;
    virtual velkor::TablePage& reverse() = 0;
};

// Page classes and fill functions are template arguments, so each form gets a type of its own
// while the constructor still takes just the form name. The name gives the page names: "ZP21"
// makes "ZP21-1" and "ZP21-2".
template <class Front, class Reverse, void (*fillFront)(Front&), void (*fillReverse)(Reverse&)>
struct FilledPages : FormPages {
    explicit FilledPages(const std::string& form)
        : frontPage((form + "-1").c_str()), reversePage((form + "-2").c_str())
    {
        fillFront(*frontPage.page);
        fillReverse(*reversePage.page);
    }
    velkor::TablePage& front() override { return *frontPage.page; }
    velkor::TablePage& reverse() override { return *reversePage.page; }

    HostedPage<Front> frontPage;
    HostedPage<Reverse> reversePage;
};

// Every instantiation has the same signature, so its address fits DataFileCase::open. The name
// comes in at run time, which lets one entry open both a form and its twin from the same page
// classes.
template <class Pages>
std::unique_ptr<FormPages> Open(const std::string& form)
{
    return std::make_unique<Pages>(form);
}

struct DataFileCase {
    const char* form;
    const char* twin;
    // Called with `form` or with `twin`; either way the pages come back filled with the sample
    // answers, not empty.
    std::unique_ptr<FormPages> (*open)(const std::string& form);
    std::vector<std::string> frontKeys;
    std::vector<std::string> reverseKeys;
    // Front elements by position, as the file stores them.
    std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> stored;
    // Explanations closed once the fields are cleared.
    std::vector<int> closedWhenCleared;
    // Each explanation open exactly where "да" came back.
    std::vector<std::pair<int, bool>> openWhenRestored;
    // Texts kept in the file though never printed.
    std::vector<std::pair<int, std::string>> keptUnprinted;
    // Front entries of an empty page that print a "no" answer.
    std::vector<std::size_t> emptyNoAnswers;
};

// The form's name in test names and failures.
void PrintTo(const DataFileCase& c, std::ostream* out)
{
    *out << c.form;
}

std::vector<std::string> Zp21ReverseKeys()
{
    std::vector<std::string> keys = {"m_date7", "m_date8", "m_date9"};
    // The keys are compared in order. With the three dates and the three texts below the list has
    // 3 + 33 + 3 = 39 names, and m_text60 is not among them.
    for (int n = 27; n <= 59; ++n)
        keys.push_back("m_text" + std::to_string(n));
    for (int n : {61, 62, 63})
        keys.push_back("m_text" + std::to_string(n));
    return keys;
}

// Positions in `stored` count from 0 through the front keys of the same entry: for ZP21 m_text28
// is 27, m_text26 is 28, and so chk1 is 29. A key added or moved in the list shifts the positions
// after it. A yes/no answer is stored as "-1" or "0".
const DataFileCase kCases[] = {
    {"ZP21",
     "ZP23",
     Open<FilledPages<velkor::CPrnViewZP12, velkor::CPrnViewZP12ob, FillZp21Front, FillZp21Reverse>>,
     {"m_date1",  "m_date2",  "m_combo1", "m_combo2", "m_combo3", "m_text1",  "m_text2",  "m_text4",  "m_text5",
      "m_text6",  "m_text7",  "m_text8",  "m_text9",  "m_text10", "m_text11", "m_text12", "m_text14", "m_text15",
      "m_text16", "m_text17", "m_text18", "m_text19", "m_text20", "m_text21", "m_text22", "m_text23", "m_text24",
      "m_text28", "m_text26", "chk1",     "chk2",     "chk3",     "chk4",     "chk5"},
     Zp21ReverseKeys(),
     {{0, {"m_date1", "05.03.1960"}}, {2, {"m_combo1", "МУЖСКОЙ"}}, {29, {"chk1", "0"}}, {30, {"chk2", "-1"}}},
     {1018},
     {{1016, false}, {1017, true}, {1018, true}, {1038, true}, {1039, false}},
     {{1016, "не печатается"}},
     {18, 20, 22, 24, 26}},
    {"ZP_DET_06",
     "ZP_DET_24",
     Open<FilledPages<velkor::CPrnViewDET06, velkor::CPrnViewDET06ob, FillDet06Front, FillDet06Reverse>>,
     {"m_date1",  "m_date2",  "m_date3",  "m_combo1", "m_combo2", "m_combo3", "m_text1",  "m_text2",
      "m_text4",  "m_text5",  "m_text6",  "m_text7",  "m_text8",  "m_text9",  "m_text10", "m_text11",
      "m_text12", "m_text17", "m_text18", "m_text19", "m_text20", "m_text21", "chk4",     "chk5"},
     {"m_date1", "m_date2", "m_date3", "m_combo1", "m_text1", "m_text2", "m_text4", "m_text5", "m_text6", "m_text9",
      "m_text10", "m_text11"},
     {{2, {"m_date3", "15.07.2005"}},
      {5, {"m_combo3", "В ДОПОЛНЕНИЕ К ИМЕЮЩЕМУСЯ"}},
      {22, {"chk4", "-1"}},
      {23, {"chk5", "0"}}},
     {},
     {{1038, true}, {1039, false}},
     {},
     {18, 20}},
};

class TablePagesDataFile : public ::testing::TestWithParam<DataFileCase> {
protected:
    // Saves both pages of the form; false (with the failure shown) when a
    // page refuses.
    static bool Save(FormPages& pages, const QString& path)
    {
        QString error;
        // Both pages go into the same file, so the second save must leave the first page's
        // elements in place. The && stops at the first refusal, which keeps that page's message in
        // `error`.
        const bool saved = pages.front().SaveToXml(path, error) && pages.reverse().SaveToXml(path, error);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the callers wrap the
        // result in their own ASSERT_TRUE to stop the test.
        EXPECT_TRUE(saved) << error.toStdString();
        return saved;
    }
    static bool Load(FormPages& pages, const QString& path)
    {
        QString error;
        const bool loaded = pages.front().LoadFromXml(path, error) && pages.reverse().LoadFromXml(path, error);
        EXPECT_TRUE(loaded) << error.toStdString();
        return loaded;
    }

    // Declared before path_, whose initializer calls dir_.file(); members are initialized in the
    // order of declaration.
    engine_testing::ScratchDir dir_;
    const QString path_ = QString::fromStdString(dir_.file("data.xml"));
};

TEST_P(TablePagesDataFile, HoldsEveryKeyInOrderAndRestoresEveryField)
{
    const DataFileCase& c = GetParam();
    const std::unique_ptr<FormPages> pages = c.open(c.form);
    // Taken before the save, these printed values are the measure for both later steps: the
    // cleared pages must differ from them and the restored pages must match them.
    const Pairs frontBefore = Printed(pages->front());
    const Pairs reverseBefore = Printed(pages->reverse());
    ASSERT_TRUE(Save(*pages, path_));

    const Pairs frontElements = PageElements(path_, (std::string(c.form) + "-1").c_str());
    EXPECT_EQ(Names(frontElements), c.frontKeys);
    EXPECT_EQ(Names(PageElements(path_, (std::string(c.form) + "-2").c_str())), c.reverseKeys);
    for (const auto& [position, element] : c.stored) {
        // The key comparison above does not stop the test when it fails, so a list that came out
        // short has to be caught before it is indexed.
        ASSERT_LT(position, frontElements.size());
        EXPECT_EQ(frontElements[position], element) << "element " << position;
    }

    pages->front().ClearFields();
    pages->reverse().ClearFields();
    // Without these two checks a clear that did nothing would let the comparison after the load
    // pass with nothing restored.
    ASSERT_NE(Printed(pages->front()), frontBefore);
    ASSERT_NE(Printed(pages->reverse()), reverseBefore);
    // On ZP21 field 1018 has to be closed here, so that finding it open after the load shows that
    // the load opened it.
    for (int id : c.closedWhenCleared)
        ASSERT_FALSE(Enabled(pages->front(), id)) << id;

    ASSERT_TRUE(Load(*pages, path_));
    ExpectPairs(Printed(pages->front()), frontBefore);
    ExpectPairs(Printed(pages->reverse()), reverseBefore);
    for (const auto& [id, open] : c.openWhenRestored)
        EXPECT_EQ(Enabled(pages->front(), id), open) << id;
    // These texts do not appear in the printed values, so the comparison above cannot notice their
    // loss; they are read from the edits themselves.
    for (const auto& [id, text] : c.keptUnprinted)
        EXPECT_EQ(pages->front().DlgItem<velkor::CMarkedEdit>(id)->text().toStdString(), text) << id;
}

TEST_P(TablePagesDataFile, DataRestoredIntoTheTwinLeavesItEmpty)
{
    const DataFileCase& c = GetParam();
    Pairs emptyFront, emptyReverse;
    {
        const std::unique_ptr<FormPages> pages = c.open(c.form);
        ASSERT_TRUE(Save(*pages, path_));
        emptyFront = Printed(pages->front());
        emptyReverse = Printed(pages->reverse());
    }
    // Form and twin use the same page classes and print the same names in the same order. The
    // expected result is therefore the filled form's list with its values blanked.
    for (Pairs* empty : {&emptyFront, &emptyReverse})
        for (auto& [name, value] : *empty)
            value.clear();
    // The positions count printed entries, not file keys, and are not checked against the size of
    // the list. The space after the word is part of the compared value.
    for (std::size_t entry : c.emptyNoAnswers)
        emptyFront[entry].second = "НЕТ ";

    // The twin opens with the sample answers already in it, so its emptiness after the load is the
    // load's doing. The load must also report success although the file has elements only for the
    // other form's page names.
    const std::unique_ptr<FormPages> twin = c.open(c.twin);
    ASSERT_TRUE(Load(*twin, path_));
    ExpectPairs(Printed(twin->front()), emptyFront);
    ExpectPairs(Printed(twin->reverse()), emptyReverse);
    // Just the ids matter here: in the twin each of these explanations has to be closed, those
    // marked true in the list included.
    for (const auto& [id, open] : c.openWhenRestored)
        EXPECT_FALSE(Enabled(twin->front(), id)) << id;
}

// The form name becomes the test's suffix, so it must be unique among the cases and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, TablePagesDataFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DataFileCase>& info) { return std::string(info.param.form); });

} // namespace
