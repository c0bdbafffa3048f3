#pragma once
// The edit control of the pages: one line or several, and "marked" (painted
// on a pink background) while its text is known not to fit its printed field.
//
// The edit holds only what its field holds (field_text.h), whatever road
// the text comes by: the operator's input is kept to it as it is typed or
// pasted (FieldInputGuard), and text the program sets passes the same rule.
// Texts go in and out with Windows line breaks (CR LF), the form the pages
// and the printed values work with; the Qt editor inside keeps plain LF.

#include "field_text.h"

#include <QColor>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace velkor {

class CMarkedEdit : public QWidget {
    Q_OBJECT
public:
    using Lines = FieldLines;

    static inline const QColor kMarkedColor{255, 200, 200};
    static inline const QColor kPlainColor{255, 255, 255};

    explicit CMarkedEdit(Lines lines = Lines::Single, QWidget* parent = nullptr);

    QString text() const;
    // Takes `text` as the field's rule admits it, cut to MaxLength(); what it
    // could not take as given is kept until the next setText.
    void setText(const QString& text);
    // What the last setText left out or changed (its text not kept: the edit
    // holds it), and whether it cut the text to MaxLength().
    const AdmittedText& LastSetChanges() const { return lastSet_; }
    bool LastSetCut() const { return lastSetCut_; }

    // The whole text with its line breaks and nothing the editor adds for
    // display (the Qt editors add no soft breaks, so this is text()).
    QString GetEditWholeText() const;

    // Repaints at once, so the new colour shows before the caller goes on.
    void SetMarked(bool marked);
    bool IsMarked() const { return marked_; }

    bool IsMultiLine() const { return multi_ != nullptr; }

    // The most characters the edit holds; a longer text set is cut to it,
    // and a longer input refused.
    int MaxLength() const;

    // The Qt editor inside, for focus and layout.
    QWidget* Editor() const;

private:
    bool marked_ = false;
    QLineEdit* single_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    AdmittedText lastSet_;
    bool lastSetCut_ = false;
};

} // namespace velkor
