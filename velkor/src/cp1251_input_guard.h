#pragma once
// Keeps characters that Windows-1251 lacks out of an edit the operator types
// into. The engine prints Windows-1251 only, so such a character could never
// reach the blank form; it is refused where it is typed or pasted, and the
// operator is told which character and why, instead of finding a '?' on the
// printed application.
//
// Text the program itself puts into the edit (a restored data file) is not
// filtered: it is never silently changed, and the print names any character
// it cannot print.

#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velkor {

class Cp1251InputGuard : public QObject {
    Q_OBJECT
public:
    // The guard becomes a child of the edit and lives as long as it does.
    static Cp1251InputGuard* Install(QLineEdit& edit);
    static Cp1251InputGuard* Install(QPlainTextEdit& edit);

    // The sentence the operator sees for a refused character.
    static QString RefusalMessage(char32_t character);

    // Whether Windows-1251 holds `character`.
    static bool Encodable(char32_t character);

    // While one exists, text put into the edit is taken as it is.
    class Pause {
    public:
        explicit Pause(Cp1251InputGuard* guard);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        Cp1251InputGuard* guard_;
    };

    bool Paused() const { return paused_ > 0; }

    // Removes the characters Windows-1251 lacks from `text`, moving `cursor`
    // back by those removed before it; reports the first one. True when
    // something was removed.
    bool Filter(QString& text, int& cursor);

signals:
    // Emitted once per refused input, with RefusalMessage of its first
    // refused character.
    void Refused(const QString& message);

private:
    explicit Cp1251InputGuard(QWidget& edit);
    void Refuse(char32_t character);
    void FilterDocumentRange(QPlainTextEdit& edit, int position, int length);

    QWidget& edit_;
    int paused_ = 0;
    bool filtering_ = false;
};

} // namespace velkor
