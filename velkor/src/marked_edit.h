#pragma once
// The edit control of the pages: one line or several, and "marked" (painted
// on a pink background) while its text is known not to fit its printed field.
//
// Texts go in and out with Windows line breaks (CR LF), the form the pages,
// the data file and the printed values work with; the Qt editor inside keeps
// plain LF. A character Windows-1251 lacks is refused as it is typed or
// pasted (Cp1251InputGuard); text the program sets is taken as it stands.

#include <QColor>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace velkor {

class Cp1251InputGuard;

class CMarkedEdit : public QWidget {
    Q_OBJECT
public:
    enum class Lines { Single, Multi };

    static inline const QColor kMarkedColor{255, 200, 200};
    static inline const QColor kPlainColor{255, 255, 255};

    explicit CMarkedEdit(Lines lines = Lines::Single, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    // The whole text with its line breaks and nothing the editor adds for
    // display (the Qt editors add no soft breaks, so this is text()).
    QString GetEditWholeText() const;

    // Repaints at once, so the new colour shows before the caller goes on.
    void SetMarked(bool marked);
    bool IsMarked() const { return marked_; }

    bool IsMultiLine() const { return multi_ != nullptr; }

    // The most characters the edit holds; a longer text set is cut to it.
    int MaxLength() const;

    // The Qt editor inside, for focus and layout.
    QWidget* Editor() const;

private:
    bool marked_ = false;
    QLineEdit* single_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    Cp1251InputGuard* guard_ = nullptr;
};

} // namespace velkor
