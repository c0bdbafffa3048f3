#pragma once
// Keeps the operator's input into an edit to what its field holds
// (field_text.h), on every road the edit takes text by: typing, pasting by
// the keys, the context menu or the middle button, dropping and an input
// method. What is left out is told where it happens, every character named,
// instead of being found missing from the saved file or as a '?' on the
// printed application; a one-line text longer than the field holds is not
// taken at all. An input the rule changed is one step of the edit's undo,
// as any other input is.
//
// Text the program puts into the edit passes the same rule before it gets
// there (CMarkedEdit::setText), so the guard finds nothing to change in it.

#include "field_text.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QWidget;

namespace velkor {

class FieldInputGuard : public QObject {
    Q_OBJECT
public:
    // A one-line edit with its guard. The guard becomes a child of the edit
    // and lives as long as it does. The edit's own length limit is lifted:
    // it would cut a paste before the guard could refuse it.
    static QLineEdit* NewLineEdit(QWidget* parent);
    static FieldInputGuard* Install(QPlainTextEdit& edit);

    // Tells the operator `sentences`: beside the edit, a sentence a line,
    // and in the status bar; emits Refused.
    void Refuse(const QStringList& sentences);

signals:
    // Emitted once per input that was not taken as it came: what was left
    // out, changed or refused, for the operator, the sentences in a line.
    void Refused(const QString& message);

private:
    explicit FieldInputGuard(QWidget& edit);
    void FilterDocumentRange(QPlainTextEdit& edit, int position, int length);
    void ShowNotice();

    QWidget& edit_;
    QTimer* notice_;
    QString noticeText_;
    bool filtering_ = false;
};

} // namespace velkor
