// Text fields in the five applications as the operator meets them: a text
// pasted by any road into any text field, of one line or several, is held as
// the field shows it, and that one text is saved, restored and printed; what
// the field could not hold was refused in sight, every character named.
// Data files written before fields were kept to this restore their
// multi-line fields as they did.

#include "program_fixture.h"

#include "marked_edit.h"
#include "paste_support.h"
#include "sample_pages.h"

#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>

#include <QCheckBox>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

using namespace velkor;
using namespace velkor_test;

// A text pasted, what a field of one line and one of several lines then
// hold (as text() gives it), and what the status line names for each (the
// parts separated by "|"; nothing refused when empty). A one-line field
// refusing the paste whole holds what it held: `single` is null.
struct Slip {
    QString pasted;
    std::optional<QString> single;
    QString multi;
    QString namedSingle;
    QString namedMulti;
};

std::vector<Slip> Slips()
{
    const QString a = QStringLiteral("Ива");
    const QString b = QStringLiteral("нова");
    std::vector<Slip> slips;
    for (char16_t c = 0; c < 0x20; ++c) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        const QString code = QString::asprintf("Управляющий символ U+%04X не принят", c);
        slips.push_back({a + QChar(c) + b, a + b, a + b, code, code});
    }
    const QString del = QStringLiteral("U+007F");
    const QString blank = QStringLiteral("Перевод строки заменён пробелом");
    const QString foreign = QStringLiteral("«é», «ü», «😀», «王» не приняты");
    const QString controls = QStringLiteral("U+0001, U+000B не приняты");
    const QString tooLong = QStringLiteral("не более 32767 знаков|было бы 40000");
    const auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
    slips.push_back({a + QChar(0x7F) + b, a + b, a + b, del, del});
    slips.push_back({text("Иванова\rМария"), text("Иванова Мария"), text("Иванова\r\nМария"), blank, {}});
    slips.push_back({text("Иванова\nМария"), text("Иванова Мария"), text("Иванова\r\nМария"), blank, {}});
    slips.push_back({text("Иванова\r\nМария"), text("Иванова Мария"), text("Иванова\r\nМария"), blank, {}});
    slips.push_back({text("Иванова\tМария"), text("Иванова\tМария"), text("Иванова\tМария"), {}, {}});
    slips.push_back({text("Renée Müller 😀 王 Иванова"), text("Rene Mller   Иванова"), text("Rene Mller   Иванова"),
                     foreign, foreign});
    slips.push_back({text("Ива\x01нова\x0bМария"), text("ИвановаМария"), text("ИвановаМария"), controls, controls});
    slips.push_back({QString(40000, u'я'), std::nullopt, QString(40000, u'я'), tooLong, {}});
    const QString softHyphen = QStringLiteral("Управляющий символ U+00AD не принят");
    slips.push_back(
        {text("Ива\u00adнова Ма\u00adрия"), text("Иванова Мария"), text("Иванова Мария"), softHyphen, softHyphen});
    slips.push_back({text("Иванова\u00a0Мария"), text("Иванова\u00a0Мария"), text("Иванова\u00a0Мария"), {}, {}});
    const QString composed = text("Сергей Королёв, ЁЛКИН ЙОСИФ");
    slips.push_back({composed.normalized(QString::NormalizationForm_D), composed, composed, {}, {}});
    return slips;
}

// What a string names: each of its "|" parts is in the message.
void ExpectNamed(const QString& message, const QString& named)
{
    if (named.isEmpty()) {
        EXPECT_EQ(message, QString()) << "nothing refused, nothing said";
    }
    for (const QString& part : named.split(u'|', Qt::SkipEmptyParts))
        EXPECT_TRUE(message.contains(part)) << part.toStdString() << " in «" << message.toStdString() << "»";
}

// Each file's field texts as Python's XML reader gives them: by file and
// page element, the texts of its fields.
std::map<std::pair<std::string, std::string>, std::multiset<std::string>>
ReadByPython(const std::vector<std::string>& files)
{
    std::map<std::pair<std::string, std::string>, std::multiset<std::string>> texts;
    std::vector<std::string> command = {
        "-c", "import sys, xml.etree.ElementTree as ET\n"
              "for path in sys.argv[1:]:\n"
              "    for page in ET.parse(path).getroot():\n"
              "        for field in page:\n"
              "            print(path, page.tag, (field.text or '').encode('utf-8').hex(), sep='\\t')\n"};
    command.insert(command.end(), files.begin(), files.end());
    const engine_testing::ToolRun run = engine_testing::runPython(command);
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        const QByteArray hex = QByteArray::fromStdString(line.substr(tab2 + 1));
        texts[{line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1)}].insert(
            QByteArray::fromHex(hex).toStdString());
    }
    return texts;
}

class VelkorTextSlips : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeFiveForms(0);
        AppServices services;
        services.makePrinting = [log = log] { return std::make_unique<RecordingPrinting>(log); };
        services.pages = DefaultFormPageTable();
        services.dialogs = dialogs;
        app = std::make_unique<CVelkorApp>(std::move(services));
        ASSERT_TRUE(app->InitInstance({}));
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    }

    using Pages = std::array<CPrnFormDef*, 2>;

    // Chooses application `form`, ZP12's children's rows open (they stay
    // shut until question 14 is answered).
    Pages openForm(int form)
    {
        view().FormsMenu()->actions().at(form)->trigger();
        if (auto* children = view().Page1()->DlgItem<QCheckBox>(1067); children && form == 0)
            children->click();
        return {view().Page1(), view().Page2()};
    }

    void showPage(int side) { action(side == 0 ? ID_PREV_PAGE : ID_NEXT_PAGE)->trigger(); }

    struct Field {
        int side;
        CMarkedEdit* edit;
    };

    // The enabled edits of both pages with `lines`.
    static std::vector<Field> fields(const Pages& pages, CMarkedEdit::Lines lines)
    {
        std::vector<Field> found;
        for (int side = 0; side < 2; ++side)
            for (CMarkedEdit* edit : pages[side]->findChildren<CMarkedEdit*>())
                if (edit->isEnabled() && edit->IsMultiLine() == (lines == CMarkedEdit::Lines::Multi))
                    found.push_back({side, edit});
        return found;
    }

    // A ZP12 child's row prints only under a name; each row gets one.
    void nameEveryChild(const Pages& pages, std::map<CMarkedEdit*, QString>& held)
    {
        if (pages[0]->m_strPageName != QStringLiteral("ZP12-1"))
            return;
        for (const Zp12Child& child : kZp12Children) {
            auto* name = pages[0]->DlgItem<CMarkedEdit>(child.name);
            if (name->text().isEmpty())
                name->setText(held[name] = QStringLiteral("Ребёнок"));
        }
    }

    // The print of the application: the values sent, in UTF-8.
    std::multiset<std::string> printed()
    {
        log->sent.clear();
        action(ID_PRINT_APPLICATION)->trigger();
        EXPECT_EQ(log->sent.size(), 2u) << "both sheets printed";
        std::multiset<std::string> values;
        for (const PrintValues& sheet : log->sent)
            for (const std::string& value : sheet.Values())
                values.insert(common::cp1251ToUtf8(value));
        return values;
    }
};

// Each slip pasted by each road into one-line and multi-line fields of both
// pages of each application, the fields in turn. After every slip the form
// is saved, restored and printed: each field pasted so far shows the text it
// held after its paste, the restore takes every field back whole, the print
// carries each field's text, and Python's XML reader finds it in the saved
// file (its line breaks as LF).
TEST_F(VelkorTextSlips, APasteByAnyRoadIsHeldSavedRestoredAndPrintedAsOneTextOrRefusedInSight)
{
    const std::vector<Slip> slips = Slips();
    const std::vector<PasteRoad> roads = TextRoads();
    std::vector<std::string> files;
    // Per file, the texts each page element must hold.
    std::map<std::pair<std::string, std::string>, std::multiset<std::string>> saved;
    for (int form = 0; form < 5; ++form) {
        const Pages pages = openForm(form);
        ASSERT_TRUE(pages[0] && pages[1]);
        SCOPED_TRACE(pages[0]->m_strPageName.toStdString());
        const std::array<std::vector<Field>, 2> kinds = {fields(pages, CMarkedEdit::Lines::Single),
                                                         fields(pages, CMarkedEdit::Lines::Multi)};
        ASSERT_GE(kinds[0].size(), 5u);
        std::array<std::size_t, 2> next = {0, 0};
        std::map<CMarkedEdit*, QString> held;
        for (std::size_t s = 0; s < slips.size(); ++s) {
            const Slip& slip = slips[s];
            SCOPED_TRACE(slip.pasted.left(24).toStdString());
            const ClipboardText clipboard(slip.pasted);
            for (const PasteRoad& road : roads) {
                for (int kind = 0; kind < 2; ++kind) {
                    if (kinds[kind].empty())
                        continue; // the DET pages have no multi-line field
                    const Field& field = kinds[kind][next[kind]++ % kinds[kind].size()];
                    const QString question = pages[field.side]->QuestionOf(*field.edit);
                    SCOPED_TRACE(std::string(road.name) + " into «" + question.toStdString() + "»");
                    showPage(field.side);
                    field.edit->setText(QString());
                    field.edit->setFocus(Qt::TabFocusReason);
                    frame().statusBar()->clearMessage();
                    road.paste(*field.edit->Editor());
                    const QString expected = kind == 0 ? slip.single.value_or(QString()) : slip.multi;
                    EXPECT_EQ(field.edit->text(), expected);
                    ExpectNamed(frame().statusBar()->currentMessage(), kind == 0 ? slip.namedSingle : slip.namedMulti);
                    held[field.edit] = expected;
                }
            }
            nameEveryChild(pages, held);

            const std::string file = dir.file("slip-" + std::to_string(form) + "-" + std::to_string(s) + ".xml");
            dialogs->path = QString::fromStdString(file);
            dialogs->errors.clear();
            action(ID_SAVE_TO_FILE)->trigger();
            action(ID_RESTORE_FROM_FILE)->trigger();
            EXPECT_TRUE(dialogs->errors.empty()) << "the restore took every field whole: "
                                                 << (dialogs->errors.empty() ? "" : dialogs->errors[0].toStdString());
            const std::multiset<std::string> values = printed();
            files.push_back(file);
            for (const auto& [edit, text] : held) {
                EXPECT_EQ(edit->text(), text) << "restored";
                EXPECT_GE(values.count(text.toStdString()), 1u) << "printed: " << text.left(40).toStdString();
                const int side = edit->parentWidget() == pages[0] ? 0 : 1;
                QString stored = text;
                stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                saved[{file, pages[side]->m_strPageName.toStdString()}].insert(stored.toStdString());
            }
        }
    }
    const auto python = ReadByPython(files);
    for (const auto& [page, texts] : saved) {
        SCOPED_TRACE(page.first + " " + page.second);
        const auto found = python.find(page);
        ASSERT_NE(found, python.end());
        for (const std::string& text : std::set<std::string>(texts.begin(), texts.end()))
            EXPECT_GE(found->second.count(text), texts.count(text)) << text.substr(0, 60);
    }
}

// Files as the program saved them before fields kept to what they hold,
// with line breaks in multi-line fields (LF in the file) and one a paste
// left in a one-line field: the multi-line fields restore, print and save
// again as they did, line breaks and all; the one-line field shows the break
// as the blank it now holds, and the restore says so.
TEST_F(VelkorTextSlips, AFileSavedBeforeRestoresItsLineBreaksAsItDid)
{
    const struct {
        int form;
        const char* file;
        std::vector<std::pair<int, const char*>> front, reverse; // edit, its text once restored
        const char* printedLine;                                 // a multi-line text as printed
        const char* named;                                       // in the restore's message; "" for none
    } files[] = {
        {1,
         "<?xml version=\"1.0\"?>\n<root>\n\t<ZP21-1>\n\t\t<m_text1>Иванова\nМария</m_text1>\n"
         "\t\t<m_text21>ООО «Ромашка»\nинженер</m_text21>\n\t</ZP21-1>\n\t<ZP21-2>\n"
         "\t\t<m_text29>должность 1\nвторая строка\n\nчетвёртая\t(таб)</m_text29>\n\t</ZP21-2>\n</root>\n",
         {{1043, "Иванова Мария"}, {1041, "ООО «Ромашка»\r\nинженер"}},
         {{1008, "должность 1\r\nвторая строка\r\n\r\nчетвёртая\t(таб)"}},
         "должность 1\r\nвторая строка\r\n\r\nчетвёртая\t(таб)",
         "«1. Фамилия, имя, отчество»: Перевод строки заменён пробелом: поле однострочное."},
        {0,
         "<?xml version=\"1.0\"?>\n<root>\n\t<ZP12-1>\n\t\t<m_text1 />\n\t</ZP12-1>\n\t<ZP12-2>\n"
         "\t\t<m_text1>инженер-технолог\nООО «Северсталь»</m_text1>\n\t</ZP12-2>\n</root>\n",
         {},
         {{kJobRows[0].position, "инженер-технолог\r\nООО «Северсталь»"}},
         "инженер-технолог\r\nООО «Северсталь»",
         ""},
        // No-break spaces, soft hyphens and decomposed letters, as text copied from elsewhere
        // brings them: the spaces stay, the letters are composed, a soft hyphen is named.
        {1,
         "<?xml version=\"1.0\"?>\n<root>\n\t<ZP21-1>\n\t\t<m_text1>Ива\u00adнова\u00a0Мария</m_text1>\n"
         "\t\t<m_text21>ООО\u00a0«Ромашка»\nинже\u00adнер</m_text21>\n\t</ZP21-1>\n\t<ZP21-2>\n"
         "\t\t<m_text29>г.\u00a0Короле\u0308в\nул. Серге\u0438\u0306 Лазо</m_text29>\n\t</ZP21-2>\n</root>\n",
         {{1043, "Иванова\u00a0Мария"}, {1041, "ООО\u00a0«Ромашка»\r\nинженер"}},
         {{1008, "г.\u00a0Королёв\r\nул. Сергей Лазо"}},
         "г.\u00a0Королёв\r\nул. Сергей Лазо",
         "«1. Фамилия, имя, отчество»: Управляющий символ U+00AD не принят: это не знак текста."},
    };
    const auto lines = [](std::string text) {
        std::erase(text, '\r');
        return text;
    };
    for (const auto& f : files) {
        const Pages pages = openForm(f.form);
        ASSERT_TRUE(pages[0] && pages[1]);
        SCOPED_TRACE(pages[0]->m_strPageName.toStdString());
        const std::string path = dir.file("before-" + std::to_string(f.form) + ".xml");
        engine_testing::writeBytes(path, {f.file, f.file + std::strlen(f.file)});
        dialogs->path = QString::fromStdString(path);
        dialogs->errors.clear();
        action(ID_RESTORE_FROM_FILE)->trigger();
        if (*f.named) {
            ASSERT_EQ(dialogs->errors.size(), 1u);
            EXPECT_TRUE(dialogs->errors[0].contains(QString::fromUtf8(f.named))) << dialogs->errors[0].toStdString();
        } else {
            EXPECT_TRUE(dialogs->errors.empty());
        }
        for (int side = 0; side < 2; ++side)
            for (const auto& [id, text] : side == 0 ? f.front : f.reverse)
                EXPECT_EQ(pages[side]->DlgItem<CMarkedEdit>(id)->text(), QString::fromUtf8(text)) << id;
        EXPECT_EQ(printed().count(f.printedLine), 1u) << "printed with its line breaks";

        // Saved again, the multi-line texts are the file's as they were.
        dialogs->errors.clear();
        action(ID_SAVE_TO_FILE)->trigger();
        EXPECT_TRUE(dialogs->errors.empty());
        const auto python = ReadByPython({path});
        for (int side = 0; side < 2; ++side) {
            const auto found = python.find({path, pages[side]->m_strPageName.toStdString()});
            ASSERT_NE(found, python.end());
            for (const auto& [id, text] : side == 0 ? f.front : f.reverse)
                EXPECT_EQ(found->second.count(lines(text)), 1u) << id;
        }
    }
}

// A refusal of several sentences in a window narrower than they are: the
// status bar grows to show them whole, at least as many lines as their
// width takes, and is as it was once the message is gone.
TEST_F(VelkorTextSlips, TheStatusBarShowsARefusalWhole)
{
    const Pages pages = openForm(1);
    ASSERT_TRUE(pages[0]);
    frame().resize(480, frame().height());
    QStatusBar* bar = frame().statusBar();
    QCoreApplication::processEvents();
    const int height = bar->height();
    CMarkedEdit* field = fields(pages, CMarkedEdit::Lines::Single).front().edit;
    field->setFocus(Qt::TabFocusReason);
    {
        const ClipboardText clipboard(QStringLiteral("Ива\x01нова\r\nМария Renée 😀"));
        QTest::keyClick(field->Editor(), Qt::Key_V, Qt::ControlModifier);
    }
    const QString message = bar->currentMessage();
    ExpectNamed(message, QStringLiteral("U+0001|«é», «😀»|Перевод строки заменён пробелом"));
    const QFontMetrics metrics(bar->font());
    const int lines = (metrics.horizontalAdvance(message) + bar->width() - 1) / bar->width();
    ASSERT_GE(lines, 3);
    const auto whole = [&] {
        return bar->height() >= lines * metrics.lineSpacing() && bar->geometry().bottom() == frame().rect().bottom();
    };
    EXPECT_TRUE(QTest::qWaitFor(whole)) << bar->height() << " pixels for " << lines << " lines, "
                                        << bar->geometry().bottom() << " at the bottom of " << frame().height();

    bar->clearMessage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->height() == height; })) << bar->height();
}

} // namespace
