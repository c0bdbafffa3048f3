#pragma once
// The questions and messages the program puts to the operator, behind one
// class, so the tests can answer them without a window.

#include <QString>

#include <memory>

class QWidget;

namespace velkor {

class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;

    // The path of an XML data file to read (open) or write; "" when the
    // operator cancels.
    virtual QString AskXmlPath(QWidget* parent, bool open) = 0;

    // A failure the operator must know of.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;

    // Values that will not fit their printed fields: true to print anyway,
    // false to go back to the form.
    virtual bool AskPrintAnyway(QWidget* parent, const QString& text) = 0;

    // Changes not saved before the form is left: "Сохранить изменения?" with
    // Да, Нет and Отмена.
    enum class SaveChanges { Save, Discard, Cancel };
    virtual SaveChanges AskSaveChanges(QWidget* parent, const QString& text) = 0;

    // A data file with nothing of the form chosen: true to restore from it
    // all the same, false to leave the form as it is.
    virtual bool AskRestoreAnyway(QWidget* parent, const QString& text) = 0;
};

// File dialogs and message boxes.
std::unique_ptr<ViewDialogs> CreateViewDialogs();

} // namespace velkor
