// The four table-built pages inside the program: the forms menu loads them
// for their form codes, the print sends each page's values to its own form
// type, and data saved under one form code leaves the other form's pages
// empty.

#include "program_fixture.h"
#include "table_page_support.h"

#include "pages/det06_front.h"
#include "pages/det06_reverse.h"
#include "pages/zp21_front.h"
#include "pages/zp21_reverse.h"

#include <common/cp1251.h>

#include <QDate>

namespace {

using namespace velkor;
using namespace velkor_test;

class VelkorTablePagesInProgram : public ProgramTest {
protected:
    bool startWithTheFormsPages()
    {
        AppServices services;
        services.makePrinting = [log = log] { return std::make_unique<RecordingPrinting>(log); };
        services.pages = DefaultFormPageTable();
        services.dialogs = dialogs;
        app = std::make_unique<CVelkorApp>(std::move(services));
        return app->InitInstance({});
    }

    void chooseForm(int index) { view().FormsMenu()->actions().at(index)->trigger(); }

    template <class Page>
    Page* page(int which)
    {
        return dynamic_cast<Page*>(which == 1 ? view().Page1() : view().Page2());
    }

    // The recorded print values of a form type, or "" when none were sent.
    std::string valuesOf(int formType) const
    {
        const std::string prefix = "values " + std::to_string(formType) + " ";
        for (const std::string& call : log->calls) {
            if (call.rfind(prefix, 0) == 0)
                return call.substr(prefix.size());
        }
        return {};
    }
};

TEST_F(VelkorTablePagesInProgram, EachFormCodeLoadsItsPagesNamedByTheCode)
{
    writeFiveForms(1);
    ASSERT_TRUE(startWithTheFormsPages());
    const struct {
        int index;
        const char* code;
        bool det;
    } forms[] = {{1, "ZP21", false}, {2, "ZP23", false}, {3, "ZP_DET_06", true}, {4, "ZP_DET_24", true}};
    for (const auto& form : forms) {
        chooseForm(form.index);
        SCOPED_TRACE(form.code);
        if (form.det) {
            EXPECT_NE(page<CPrnViewDET06>(1), nullptr);
            EXPECT_NE(page<CPrnViewDET06ob>(2), nullptr);
        } else {
            EXPECT_NE(page<CPrnViewZP12>(1), nullptr);
            EXPECT_NE(page<CPrnViewZP12ob>(2), nullptr);
        }
        EXPECT_EQ(view().Page1()->m_strPageName, QString::fromUtf8(form.code) + "-1");
        EXPECT_EQ(view().Page2()->m_strPageName, QString::fromUtf8(form.code) + "-2");
        EXPECT_TRUE(action(ID_PRINT_APPLICATION)->isEnabled());
    }
}

TEST_F(VelkorTablePagesInProgram, PrintingZp21SendsEachPagesValuesToItsFormType)
{
    writeFiveForms(1);
    ASSERT_TRUE(startWithTheFormsPages());
    CPrnViewZP12* front = page<CPrnViewZP12>(1);
    CPrnViewZP12ob* reverse = page<CPrnViewZP12ob>(2);
    ASSERT_TRUE(front && reverse);
    Type(*front, 1043, "Иванов");
    Click(*front, 1060);
    Type(*front, 1018, "работал в школе с 1990 года");
    Type(*reverse, 1039, "г. Тула");
    log->calls.clear();

    action(ID_PRINT_APPLICATION)->trigger();
    ASSERT_TRUE(dialogs->errors.empty());
    ASSERT_EQ(log->calls.size(), 6u);
    EXPECT_EQ(log->calls[2], "print 0 0x0B000000");
    EXPECT_EQ(log->calls[4], "print 1 0x0E000000");
    const std::string frontValues = valuesOf(0);
    const std::string reverseValues = valuesOf(1);
    auto cp = [](const char* utf8) { return common::utf8ToCp1251(utf8).bytes; };
    EXPECT_EQ(frontValues.rfind("F1_1=" + cp("Иванов") + " F1_2=", 0), 0u) << "the front page's values start it";
    EXPECT_NE(frontValues.find(" F11=" + cp(" ДА работал в школе") + " F11_2=" + cp("с 1990 года") + " F12="),
              std::string::npos);
    EXPECT_NE(frontValues.find(" F14a_2_4="), std::string::npos);
    EXPECT_EQ(reverseValues.rfind("F14b_1_1=", 0), 0u);
    EXPECT_NE(reverseValues.find(" F14b_8_4=" + cp("г. Тула") + " F16_1_1="), std::string::npos);
    EXPECT_EQ(frontValues.find("F14b_"), std::string::npos);
}

TEST_F(VelkorTablePagesInProgram, Zp21DataRestoredWhileZp23IsLoadedLeavesItEmpty)
{
    writeFiveForms(1);
    ASSERT_TRUE(startWithTheFormsPages());
    dialogs->path = QString::fromStdString(dir.file("zp21.xml"));
    Type(*page<CPrnViewZP12>(1), 1043, "Иванов");
    Click(*page<CPrnViewZP12>(1), 1066);
    Type(*page<CPrnViewZP12ob>(2), 1023, "01.90");
    action(ID_SAVE_TO_FILE)->trigger();
    ASSERT_TRUE(dialogs->errors.empty());

    chooseForm(2);
    CPrnViewZP12* front = page<CPrnViewZP12>(1);
    CPrnViewZP12ob* reverse = page<CPrnViewZP12ob>(2);
    ASSERT_TRUE(front && reverse);
    Type(*front, 1043, "на экране");
    Type(*reverse, 1023, "на экране");
    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_EQ(front->DlgItem<CMarkedEdit>(1043)->text(), QString());
    EXPECT_FALSE(front->Answer(QStringLiteral("chk1")));
    EXPECT_EQ(reverse->DlgItem<CMarkedEdit>(1023)->text(), QString());
    EXPECT_EQ(front->DlgItem<DatePicker>(1004)->date(), QDate()) << "dates are switched off";

    chooseForm(1);
    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_EQ(page<CPrnViewZP12>(1)->DlgItem<CMarkedEdit>(1043)->text(), QStringLiteral("Иванов"));
    EXPECT_TRUE(page<CPrnViewZP12>(1)->Answer(QStringLiteral("chk1")));
    EXPECT_EQ(page<CPrnViewZP12ob>(2)->DlgItem<CMarkedEdit>(1023)->text(), QStringLiteral("01.90"));
}

} // namespace
