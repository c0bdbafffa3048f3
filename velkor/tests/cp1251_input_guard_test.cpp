// Characters Windows-1251 lacks are refused where the operator types them.

#include "cp1251_input_guard.h"
#include "marked_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using velkor::CMarkedEdit;
using velkor::Cp1251InputGuard;

struct GuardedEdit {
    explicit GuardedEdit(CMarkedEdit::Lines lines) : edit(lines)
    {
        guard = edit.Editor()->findChild<Cp1251InputGuard*>();
    }
    QLineEdit* line() const { return qobject_cast<QLineEdit*>(edit.Editor()); }
    QPlainTextEdit* multi() const { return qobject_cast<QPlainTextEdit*>(edit.Editor()); }

    CMarkedEdit edit;
    Cp1251InputGuard* guard = nullptr;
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

TEST(VelkorCp1251Input, TypedCharactersOutsideTheCodePageAreRefusedAndNamed)
{
    GuardedEdit e(CMarkedEdit::Lines::Single);
    ASSERT_NE(e.guard, nullptr);
    QSignalSpy spy(e.guard, &Cp1251InputGuard::Refused);

    type(e.line(), QStringLiteral("Ёж № 5 €"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("Ёж № 5 €")) << "all of these are Windows-1251";
    EXPECT_EQ(spy.count(), 0);

    type(e.line(), QStringLiteral("ü"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("Ёж № 5 €"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(refused(spy), Cp1251InputGuard::RefusalMessage(U'ü'));
    EXPECT_TRUE(refused(spy).contains(QStringLiteral("«ü»")));
    EXPECT_TRUE(refused(spy).contains(QStringLiteral("Windows-1251")));
}

TEST(VelkorCp1251Input, PastedTextKeepsWhatThePageCanPrintAndTheCursorFollows)
{
    struct Case {
        const char* name;
        QString pasted;
        QString result;
        char32_t named;
    };
    const Case cases[] = {
        {"one foreign letter", QStringLiteral("xüy"), QStringLiteral("абxyвг"), U'ü'},
        {"a character outside the basic plane", QStringLiteral("x😀y"), QStringLiteral("абxyвг"), U'😀'},
        {"the first of several is named", QStringLiteral("ßxαy"), QStringLiteral("абxyвг"), U'ß'},
    };
    for (const Case& c : cases) {
        GuardedEdit e(CMarkedEdit::Lines::Single);
        e.edit.setText(QStringLiteral("абвг"));
        QSignalSpy spy(e.guard, &Cp1251InputGuard::Refused);
        e.line()->setCursorPosition(2);
        e.line()->insert(c.pasted);
        EXPECT_EQ(e.edit.text(), c.result) << c.name;
        EXPECT_EQ(e.line()->cursorPosition(), 4) << c.name;
        ASSERT_EQ(spy.count(), 1) << c.name;
        EXPECT_EQ(refused(spy), Cp1251InputGuard::RefusalMessage(c.named)) << c.name;
    }
}

TEST(VelkorCp1251Input, MultiLineEditFiltersInputAsOneUndoStep)
{
    GuardedEdit e(CMarkedEdit::Lines::Multi);
    ASSERT_NE(e.guard, nullptr);
    QSignalSpy spy(e.guard, &Cp1251InputGuard::Refused);
    e.multi()->insertPlainText(QStringLiteral("строка\nü два"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("строка\r\n два"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(refused(spy), Cp1251InputGuard::RefusalMessage(U'ü'));

    e.multi()->undo();
    EXPECT_EQ(e.edit.text(), QString()) << "one undo takes the input back whole";
    e.multi()->redo();
    EXPECT_EQ(e.edit.text(), QStringLiteral("строка\r\n два")) << "redo never brings the refused character back";

    type(e.multi(), QStringLiteral("ю"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("строка\r\n дваю"));
    EXPECT_EQ(spy.count(), 1);
}

TEST(VelkorCp1251Input, TextThePageSetsIsTakenAsItStands)
{
    for (CMarkedEdit::Lines lines : {CMarkedEdit::Lines::Single, CMarkedEdit::Lines::Multi}) {
        GuardedEdit e(lines);
        QSignalSpy spy(e.guard, &Cp1251InputGuard::Refused);
        e.edit.setText(QStringLiteral("Müller"));
        EXPECT_EQ(e.edit.text(), QStringLiteral("Müller"));
        EXPECT_EQ(spy.count(), 0);
        type(e.edit.Editor(), QStringLiteral("ä"));
        EXPECT_EQ(spy.count(), 1) << "typing is filtered again after the page's own text";
    }
}

} // namespace
