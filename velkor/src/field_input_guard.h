#pragma once
// Keeps the operator's input into an edit to what its field holds
// (field_text.h), on every road the edit takes text by: typing, pasting by
// the keys, the context menu or the middle button, dropping and an input
// method. What is left out is told where it happens, every character named,
// instead of being found missing from the saved file or as a '?' on the
// printed application; a one-line text longer than the field holds is not
// taken at all.
//
// Text the program puts into the edit passes the same rule before it gets
// there (CMarkedEdit::setText), so the guard finds nothing to change in it.

#include "field_text.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velkor {

class FieldInputGuard : public QObject {
    Q_OBJECT
public:
    // The guard becomes a child of the edit and lives as long as it does.
    // The one-line edit's own length limit is lifted: it would cut a paste
    // before the guard could refuse it.
    static FieldInputGuard* Install(QLineEdit& edit);
    static FieldInputGuard* Install(QPlainTextEdit& edit);

    // Shows `message` beside the edit and in the status bar, and emits
    // Refused.
    void Refuse(const QString& message);

signals:
    // Emitted once per input that was not taken as it came: what was left
    // out, changed or refused, for the operator.
    void Refused(const QString& message);

private:
    explicit FieldInputGuard(QWidget& edit);
    void FilterDocumentRange(QPlainTextEdit& edit, int position, int length);

    QWidget& edit_;
    bool filtering_ = false;
};

} // namespace velkor
