#pragma once
// The program's print dialog in tests: the print into a PDF file chosen, a
// name typed, and the print button pressed, as the operator does it.

#include "modal_support.h"
#include "sevrin_form_printing.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace velkor_test {

// Opens the dialog through `open`, chooses the print into `file` there and
// presses the print button. `answer`, when given, gets the message the
// press opens and closes it; a dialog still open after that is cancelled.
inline void PrintIntoFileThroughTheDialog(const std::function<void()>& open, const QString& file,
                                          const std::function<void(QMessageBox&)>& answer = {})
{
    WithModal(open, [&](QWidget& window) {
        auto* const printers = window.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* const name = window.findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* const buttons = window.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(printers && name && buttons);
        printers->setCurrentIndex(printers->count() - 1); // the print into a PDF file comes last
        ASSERT_TRUE(name->isEnabled());
        name->setText(file);
        const auto press = [&] { buttons->button(QDialogButtonBox::Ok)->click(); };
        if (answer)
            WithModal(press, [&](QWidget& message) { answer(dynamic_cast<QMessageBox&>(message)); });
        else
            press();
        if (window.isVisible())
            dynamic_cast<QDialog&>(window).reject();
    });
}

// The device a print target's dialog gives for the print into `file`.
inline velkor::PrintDevice DeviceForFile(const velkor::PrintTarget& target, const QString& file,
                                         const std::function<void(QMessageBox&)>& answer = {})
{
    velkor::PrintDevice device;
    PrintIntoFileThroughTheDialog(
        [&] {
            QString error;
            device = target(nullptr, error);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        },
        file, answer);
    return device;
}

} // namespace velkor_test
