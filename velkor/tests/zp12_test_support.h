#pragma once
// What the tests of the two ZP12 pages share: a page created over a parent
// as the view creates it, its controls found by dialog id, and the print
// values read back as UTF-8 (name, value) pairs.

#include "date_picker.h"
#include "marked_edit.h"
#include "page_support.h"
#include "print_values.h"
#include "pages/zp12_page.h"

#include <common/cp1251.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velkor_test {

// Key presses that carry `text`, as a keyboard layout delivers them.
inline void TypeText(QWidget* editor, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &release);
    }
}

inline std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    for (const QString& word : QString::fromStdString(text).split(' ', Qt::SkipEmptyParts))
        words.push_back(word.toStdString());
    return words;
}

template <class Page>
class Zp12PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = std::make_unique<Page>();
        ASSERT_TRUE(page->Create(&view));
        page->m_strPageName = pageName();
    }

    virtual QString pageName() const = 0;

    velkor::CMarkedEdit& edit(int id) { return *item<velkor::CMarkedEdit>(id); }
    velkor::DatePicker& date(int id) { return *item<velkor::DatePicker>(id); }
    QComboBox& list(int id) { return *item<QComboBox>(id); }

    template <class Control>
    Control* item(int id)
    {
        Control* control = page->template DlgItem<Control>(id);
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }

    Pairs printed() { return Printed(*page); }

    QWidget view;
    std::unique_ptr<Page> page;
};

} // namespace velkor_test
