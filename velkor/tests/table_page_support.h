#pragma once
// What the tests of the table-built pages share: a page created over a
// parent and named as the view names it, its controls filled as the operator
// fills them (found by dialog id), and what it prints or saves read back in
// UTF-8, so a failure shows readable text.

#include "date_picker.h"
#include "marked_edit.h"
#include "pages/table_page.h"
#include "page_support.h"
#include "print_values.h"
#include "sample_pages.h"

#include <common/cp1251.h>

#include <QComboBox>
#include <QDate>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velkor_test {

// A page as the view holds it: created over a parent and named.
template <class Page>
struct HostedPage {
    explicit HostedPage(const char* pageName)
    {
        EXPECT_TRUE(page->Create(&view));
        page->m_strPageName = QString::fromUtf8(pageName);
    }
    QWidget view;
    std::unique_ptr<Page> page = std::make_unique<Page>();
};

// Switches the date pickers `ids` of a filled page off: it prints what it
// printed, with the entries `emptied` empty and none dropped.
inline void ExpectDatesSwitchedOff(velkor::TablePage& page, std::initializer_list<int> ids, Pairs printed,
                                   std::initializer_list<std::size_t> emptied)
{
    for (int id : ids)
        PickDate(page, id, QDate());
    for (std::size_t entry : emptied)
        printed.at(entry).second.clear();
    ExpectPairs(Printed(page), printed);
}

inline bool Enabled(velkor::TablePage& page, int id)
{
    QWidget* control = page.GetDlgItem(id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control && control->isEnabled();
}

} // namespace velkor_test
