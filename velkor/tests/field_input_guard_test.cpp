// An edit holds only what its field's file, print and barcode carry alike:
// what the operator types, pastes, drops or commits by an input method is
// kept to that, with every character left out named, and so is text the
// program sets.

#include "field_input_guard.h"
#include "marked_edit.h"
#include "paste_support.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolTip>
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

// `text` pasted by the keys, as the operator pastes it.
void paste(QWidget* editor, const QString& text)
{
    const velkor_test::ClipboardText clipboard(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
}

// `text` committed by an input method, as a dead key or a compose
// sequence gives a mark.
void commit(QWidget* editor, const QString& text)
{
    QInputMethodEvent input;
    input.setCommitString(text);
    QApplication::sendEvent(editor, &input);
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
        // Composed first: the letter with its accent is one character the code page lacks.
        {u"e\u0301", "", "", "Символ «é» не принят"},
        // Letters of the code page given decomposed, and what is canonically one of its
        // characters (a Kelvin sign), come through as that character with nothing to say.
        {u"Короле\u0308в Серге\u0438\u0306 \u0415\u0308\u0418\u0306 \u212a", "Королёв Сергей ЁЙ K",
         "Королёв Сергей ЁЙ K", ""},
        // A soft hyphen shows in no field and on no sheet.
        {u"Ива\u00adнова Ма\u00adрия", "Иванова Мария", "Иванова Мария", "Управляющий символ U+00AD не принят"},
        {u"αβγδεζηθ", "", "", "«α», «β», «γ», «δ», «ε» и ещё 3 не приняты", "«ζ»"},
        {u"x\r\ny\rz\nw", "x y z w", "x\r\ny\r\nz\r\nw", "Переводы строки (3) заменены пробелами"},
        {u"x\u2028y\u2029", "x y ", "x\r\ny\r\n", "Переводы строки (2) заменены пробелами"},
        {u"x\nü", "x ", "x\r\n", "«ü»|Перевод строки заменён пробелом: поле однострочное."},
        // A surrogate left unpaired, as a clipboard can carry one, is no character at all.
        {u"x\xD800y\xDC00", "xy", "xy", "Символы U+D800, U+DC00 не приняты"},
        // A zero-width no-break space, as a byte order mark copied with a text.
        {u"\xFEFFxy", "xy", "xy", "Символ U+FEFF не принят"},
        // A no-break space is the code page's, and shows and prints as a blank.
        {u"\t№\u00a0«»—€Ёё", "\t№\u00a0«»—€Ёё", "\t№\u00a0«»—€Ёё", ""},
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
                paste(e.line(), pasted);
                EXPECT_EQ(e.line()->cursorPosition(), 2 + kept.size()) << "the cursor follows what was kept";
            } else {
                QTextCursor cursor = e.multi()->textCursor();
                cursor.setPosition(2);
                e.multi()->setTextCursor(cursor);
                paste(e.multi(), pasted);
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

// On every road by which an edit of either kind takes text, an input the
// rule changes is held as the rule makes it, is one step that undo takes
// back and redo brings again, just as the same input pasted as the rule
// makes it, and is told beside the edit, every sentence whole.
TEST(VelkorFieldInput, OnEveryRoadAChangedInputIsOneUndoStepAndToldWhole)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString pasted = QStringLiteral("Пет\x01ров\r\nü");
    struct Run {
        std::vector<QString> texts; // after the paste, each undo, then each redo
        QStringList refusals;
        QString notice; // the tooltip once the road is through
    };
    // «Иванов» typed and selected, then `clipboard` put in by `road`.
    const auto run = [&](const velkor_test::PasteRoad& road, CMarkedEdit::Lines lines, const QString& clipboard) {
        Run result;
        CMarkedEdit edit(lines, &window);
        edit.setGeometry(0, 0, 280, 60);
        edit.show();
        QSignalSpy spy(edit.Editor()->findChild<FieldInputGuard*>(), &FieldInputGuard::Refused);
        edit.setFocus(Qt::TabFocusReason);
        type(edit.Editor(), QStringLiteral("Иванов"));
        QTest::keySequence(edit.Editor(), QKeySequence::SelectAll);
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); });
        {
            const velkor_test::ClipboardText text(clipboard);
            road.paste(*edit.Editor());
        }
        result.texts.push_back(edit.text());
        if (!spy.isEmpty()) {
            (void)QTest::qWaitFor([] { return QToolTip::isVisible(); });
            result.notice = QToolTip::isVisible() ? QToolTip::text() : QString();
        }
        for (const QKeySequence::StandardKey key :
             {QKeySequence::Undo, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Redo}) {
            QTest::keySequence(edit.Editor(), key);
            result.texts.push_back(edit.text());
        }
        for (const QList<QVariant>& signal : spy)
            result.refusals.append(signal.at(0).toString());
        return result;
    };
    for (const velkor_test::PasteRoad& road : velkor_test::TextRoads()) {
        for (CMarkedEdit::Lines lines : {CMarkedEdit::Lines::Single, CMarkedEdit::Lines::Multi}) {
            const bool single = lines == CMarkedEdit::Lines::Single;
            SCOPED_TRACE(std::string(road.name) + (single ? ", one line" : ", several lines"));
            const Run ordinary = run(road, lines, single ? QStringLiteral("Петров ") : QStringLiteral("Петров\n"));
            const Run changed = run(road, lines, pasted);
            EXPECT_TRUE(ordinary.refusals.isEmpty());
            EXPECT_EQ(changed.texts, ordinary.texts);
            ASSERT_EQ(changed.texts.size(), 5u);
            EXPECT_TRUE(changed.texts[0].contains(single ? QStringLiteral("Петров ") : QStringLiteral("Петров\r\n")));
            EXPECT_EQ(changed.texts[1], QStringLiteral("Иванов")) << "one undo takes the paste back";
            EXPECT_EQ(changed.texts[4], changed.texts[0]) << "redo brings it again as the rule made it";

            ASSERT_EQ(changed.refusals.size(), 1);
            const QStringList sentences = changed.refusals[0].split(QStringLiteral(". "));
            EXPECT_EQ(sentences.size(), single ? 3 : 2) << changed.refusals[0].toStdString();
            expectNamed(changed.refusals[0], {QStringLiteral("U+0001"), QStringLiteral("«ü»")});
            EXPECT_EQ(changed.refusals[0].contains(QStringLiteral("Перевод строки заменён пробелом")), single);
            // Beside the edit, one sentence a line.
            EXPECT_EQ(changed.notice,
                      QString(changed.refusals[0]).replace(QStringLiteral(". "), QStringLiteral(".\n")));
        }
    }
}

// A mark the operator gives after a letter (a dead key, a compose key)
// makes one letter with it, as one undo step.
TEST(VelkorFieldInput, AMarkGivenAfterALetterComposesWithIt)
{
    for (CMarkedEdit::Lines lines : {CMarkedEdit::Lines::Single, CMarkedEdit::Lines::Multi}) {
        SCOPED_TRACE(lines == CMarkedEdit::Lines::Single ? "one line" : "several lines");
        GuardedEdit e(lines);
        QSignalSpy spy(e.guard, &FieldInputGuard::Refused);
        type(e.edit.Editor(), QStringLiteral("Короле"));
        commit(e.edit.Editor(), QStringLiteral("\u0308"));
        type(e.edit.Editor(), QStringLiteral("в Сергеи"));
        commit(e.edit.Editor(), QStringLiteral("\u0306"));
        EXPECT_EQ(e.edit.text(), QStringLiteral("Королёв Сергей"));
        EXPECT_EQ(spy.count(), 0) << "nothing left out";
        QTest::keySequence(e.edit.Editor(), QKeySequence::Undo);
        EXPECT_EQ(e.edit.text(), QStringLiteral("Королёв Сергеи"));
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
    paste(e.line(), QString(40000, u'я'));
    EXPECT_EQ(e.edit.text(), QStringLiteral("Прежний"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(refused(spy), QStringLiteral("Текст не принят: в поле помещается не более 32767 знаков, а с ним было "
                                           "бы 40000."));

    // Characters left out do not count: this fits.
    e.line()->selectAll();
    paste(e.line(), QString(32767, u'я') + QStringLiteral("üü"));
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
