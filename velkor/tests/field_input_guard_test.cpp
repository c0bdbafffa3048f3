// An edit holds only what its field's file, print and barcode carry alike:
// what the operator types, pastes, drops or commits by an input method is
// kept to that, with every character left out named, and so is text the
// program sets.

#include "field_input_guard.h"
#include "marked_edit.h"
#include "paste_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

namespace {

using velkor::CMarkedEdit;
using velkor::FieldInputGuard;

struct GuardedEdit {
    explicit GuardedEdit(CMarkedEdit::Lines lines) : edit(lines)
    {
        guard = edit.Editor()->findChild<FieldInputGuard*>();
    }
    QLineEdit* line() const { return qobject_cast<QLineEdit*>(edit.Editor()); }
    QPlainTextEdit* multi() const { return qobject_cast<QPlainTextEdit*>(edit.Editor()); }

    CMarkedEdit edit;
    FieldInputGuard* guard = nullptr;
};

// Key presses that carry `text`, as a keyboard layout delivers them (the
// test library's own typing knows only ASCII keys).
void type(QWidget* editor, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &release);
    }
}

QString refused(const QSignalSpy& spy, int index = 0)
{
    return spy.at(index).at(0).toString();
}

// Each of `names` is in `message`, and so is none of `unnamed`.
void expectNamed(const QString& message, const std::vector<QString>& names, const std::vector<QString>& unnamed = {})
{
    for (const QString& name : names)
        EXPECT_TRUE(message.contains(name)) << name.toStdString() << " in " << message.toStdString();
    for (const QString& name : unnamed)
        EXPECT_FALSE(message.contains(name)) << name.toStdString() << " in " << message.toStdString();
}

TEST(VelkorFieldInput, TypedCharactersOutsideTheCodePageAreRefusedAndNamed)
{
    GuardedEdit e(CMarkedEdit::Lines::Single);
    ASSERT_NE(e.guard, nullptr);
    QSignalSpy spy(e.guard, &FieldInputGuard::Refused);

    type(e.line(), QStringLiteral("Ёж № 5 €"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("Ёж № 5 €")) << "all of these are Windows-1251";
    EXPECT_EQ(spy.count(), 0);

    type(e.line(), QStringLiteral("ü"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("Ёж № 5 €"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(refused(spy), QStringLiteral("Символ «ü» не принят: его нет в кодовой странице Windows-1251, и на "
                                           "бланке он не напечатается."));
}

// Text pasted into the middle of a field of each kind: what both edits
// keep, where the one-line edit's cursor ends, and what the refusal names.
TEST(VelkorFieldInput, PastedTextKeepsWhatTheFieldHoldsAndNamesEveryCharacterLeftOut)
{
    const struct Case {
        const char16_t* pasted;
        const char* single; // kept by a one-line field
        const char* multi;  // kept by a multi-line field, as text() gives it
        const char* named;  // in the refusal, the parts separated by "|"; "" when none
        const char* unnamed = nullptr;
    } cases[] = {
        {u"xüy", "xy", "xy", "Символ «ü» не принят"},
        {u"x😀y", "xy", "xy", "«😀»"},
        {u"ßxαyß", "xy", "xy", "Символы «ß», «α» не приняты"},
        {u"Renée Müller 😀 王 Иванова", "Rene Mller   Иванова", "Rene Mller   Иванова", "«é», «ü», «😀», «王»"},
        {u"Ива\x01нова\x0bМария", "ИвановаМария", "ИвановаМария", "Управляющие символы U+0001, U+000B не приняты"},
        {u"x\x7fy\u0085z", "xyz", "xyz", "U+007F, U+0085"},
        // A combining accent would show as nothing of its own.
        {u"e\u0301", "e", "e", "Символ U+0301 не принят"},
        {u"αβγδεζηθ", "", "", "«α», «β», «γ», «δ», «ε» и ещё 3 не приняты", "«ζ»"},
        {u"x\r\ny\rz\nw", "x y z w", "x\r\ny\r\nz\r\nw", "Переводы строки (3) заменены пробелами"},
        {u"x\u2028y\u2029", "x y ", "x\r\ny\r\n", "Переводы строки (2) заменены пробелами"},
        {u"x\nü", "x ", "x\r\n", "«ü»|Перевод строки заменён пробелом: поле однострочное."},
        // A surrogate left unpaired, as a clipboard can carry one, is no character at all.
        {u"x\xD800y\xDC00", "xy", "xy", "Символы U+D800, U+DC00 не приняты"},
        // A zero-width no-break space, as a byte order mark copied with a text.
        {u"\xFEFFxy", "xy", "xy", "Символ U+FEFF не принят"},
        // The multi-line edit gives its no-break space as a blank.
        {u"\t№\u00a0«»—€Ёё", "\t№\u00a0«»—€Ёё", "\t№ «»—€Ёё", ""},
    };
    for (const Case& c : cases) {
        // Not QString::fromUtf16, which takes a leading U+FEFF for a byte order mark.
        const QString pasted = QStringView(c.pasted).toString();
        SCOPED_TRACE(pasted.toStdString());
        for (CMarkedEdit::Lines lines : {CMarkedEdit::Lines::Single, CMarkedEdit::Lines::Multi}) {
            const bool single = lines == CMarkedEdit::Lines::Single;
            SCOPED_TRACE(single ? "one line" : "several lines");
            GuardedEdit e(lines);
            e.edit.setText(QStringLiteral("абвг"));
            QSignalSpy spy(e.guard, &FieldInputGuard::Refused);
            const QString kept = QString::fromUtf8(single ? c.single : c.multi);
            if (single) {
                e.line()->setCursorPosition(2);
                e.line()->insert(pasted);
                EXPECT_EQ(e.line()->cursorPosition(), 2 + kept.size()) << "the cursor follows what was kept";
            } else {
                QTextCursor cursor = e.multi()->textCursor();
                cursor.setPosition(2);
                e.multi()->setTextCursor(cursor);
                e.multi()->insertPlainText(pasted);
            }
            EXPECT_EQ(e.edit.text(), QStringLiteral("аб") + kept + QStringLiteral("вг"));
            // A multi-line field keeps the breaks, so only a one-line field tells of them.
            std::vector<QString> named;
            for (const QString& part : QString::fromUtf8(c.named).split(u'|', Qt::SkipEmptyParts))
                if (single || !part.contains(QStringLiteral("строки")))
                    named.push_back(part);
            ASSERT_EQ(spy.count(), named.empty() ? 0 : 1);
            if (!named.empty())
                expectNamed(refused(spy), named,
                            c.unnamed ? std::vector{QString::fromUtf8(c.unnamed)} : std::vector<QString>{});
        }
    }
}

// Every road by which an edit of either kind takes text passes the rule.
TEST(VelkorFieldInput, EachRoadIntoAnEditPassesTheRule)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString pasted = QStringLiteral("Ива\x01нова\r\nМария ü");
    for (const velkor_test::PasteRoad& road : velkor_test::TextRoads()) {
        for (CMarkedEdit::Lines lines : {CMarkedEdit::Lines::Single, CMarkedEdit::Lines::Multi}) {
            const bool single = lines == CMarkedEdit::Lines::Single;
            SCOPED_TRACE(std::string(road.name) + (single ? ", one line" : ", several lines"));
            CMarkedEdit edit(lines, &window);
            edit.setGeometry(0, 0, 280, 60);
            edit.show();
            auto* guard = edit.Editor()->findChild<FieldInputGuard*>();
            QSignalSpy spy(guard, &FieldInputGuard::Refused);
            const velkor_test::ClipboardText clipboard(pasted);
            edit.setFocus(Qt::TabFocusReason);
            road.paste(*edit.Editor());
            EXPECT_EQ(edit.text(), single ? QStringLiteral("Иванова Мария ") : QStringLiteral("Иванова\r\nМария "));
            ASSERT_EQ(spy.count(), 1);
            expectNamed(refused(spy), {QStringLiteral("U+0001"), QStringLiteral("«ü»")});
            EXPECT_EQ(refused(spy).contains(QStringLiteral("Перевод строки заменён пробелом")), single);
        }
    }
}

// A one-line field holds 32767 characters. Input that would make it longer
// is not taken at all, never cut to what fits: the field keeps its text and
// the operator is told how long the text would have been.
TEST(VelkorFieldInput, InputLongerThanAOneLineFieldHoldsIsRefusedWhole)
{
    GuardedEdit e(CMarkedEdit::Lines::Single);
    QSignalSpy spy(e.guard, &FieldInputGuard::Refused);
    e.edit.setText(QStringLiteral("Прежний"));
    e.line()->selectAll();
    e.line()->insert(QString(40000, u'я'));
    EXPECT_EQ(e.edit.text(), QStringLiteral("Прежний"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(refused(spy), QStringLiteral("Текст не принят: в поле помещается не более 32767 знаков, а с ним было "
                                           "бы 40000."));

    // Characters left out do not count: this fits.
    e.line()->selectAll();
    e.line()->insert(QString(32767, u'я') + QStringLiteral("üü"));
    EXPECT_EQ(e.edit.text().size(), 32767);
    ASSERT_EQ(spy.count(), 2);
    expectNamed(refused(spy, 1), {QStringLiteral("«ü»")});

    e.line()->end(false);
    type(e.line(), QStringLiteral("ю"));
    EXPECT_EQ(e.edit.text(), QString(32767, u'я')) << "typing past the end";
    ASSERT_EQ(spy.count(), 3);
    expectNamed(refused(spy, 2), {QStringLiteral("32768")});
}

TEST(VelkorFieldInput, MultiLineEditFiltersInputAsOneUndoStep)
{
    GuardedEdit e(CMarkedEdit::Lines::Multi);
    ASSERT_NE(e.guard, nullptr);
    QSignalSpy spy(e.guard, &FieldInputGuard::Refused);
    e.multi()->insertPlainText(QStringLiteral("строка\nü два"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("строка\r\n два"));
    ASSERT_EQ(spy.count(), 1);
    expectNamed(refused(spy), {QStringLiteral("«ü»")});

    e.multi()->undo();
    EXPECT_EQ(e.edit.text(), QString()) << "one undo takes the input back whole";
    e.multi()->redo();
    EXPECT_EQ(e.edit.text(), QStringLiteral("строка\r\n два")) << "redo never brings the refused character back";

    type(e.multi(), QStringLiteral("ю"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("строка\r\n дваю"));
    EXPECT_EQ(spy.count(), 1);
}

// Text the program sets (a restored file's) passes the same rule; the edit
// keeps what it left out or cut for the caller to tell, and shows nothing
// of its own.
TEST(VelkorFieldInput, TextThePageSetsPassesTheSameRule)
{
    for (CMarkedEdit::Lines lines : {CMarkedEdit::Lines::Single, CMarkedEdit::Lines::Multi}) {
        const bool single = lines == CMarkedEdit::Lines::Single;
        SCOPED_TRACE(single ? "one line" : "several lines");
        GuardedEdit e(lines);
        QSignalSpy spy(e.guard, &FieldInputGuard::Refused);
        e.edit.setText(QStringLiteral("Müller\x01\r\nИван\rИванович"));
        EXPECT_EQ(e.edit.text(),
                  single ? QStringLiteral("Mller Иван Иванович") : QStringLiteral("Mller\r\nИван\r\nИванович"));
        EXPECT_EQ(e.edit.LastSetChanges().refused, (std::vector<char32_t>{U'ü', 0x1}));
        EXPECT_EQ(e.edit.LastSetChanges().breaksToBlanks, single ? 2 : 0);
        EXPECT_FALSE(e.edit.LastSetCut());
        EXPECT_EQ(spy.count(), 0) << "the page tells what a restore could not take";

        e.edit.setText(QString(40000, u'я'));
        EXPECT_EQ(e.edit.LastSetCut(), single);
        EXPECT_EQ(e.edit.text().size(), single ? 32767 : 40000);
        EXPECT_FALSE(e.edit.LastSetChanges().Changed());
        EXPECT_EQ(spy.count(), 0);

        e.edit.setText(QStringLiteral("Иванов"));
        EXPECT_FALSE(e.edit.LastSetCut());
        type(e.edit.Editor(), QStringLiteral("ä"));
        EXPECT_EQ(spy.count(), 1) << "typing is filtered after the page's own text";
    }
}

} // namespace
