#pragma once
// What the tests of the table-built pages share: a page created over a
// parent and named as the view names it, its controls filled as the operator
// fills them (found by dialog id), and what it prints or saves read back in
// UTF-8, so a failure shows readable text.

#include "date_picker.h"
#include "marked_edit.h"
#include "pages/table_page.h"
#include "print_values.h"
#include "sample_pages.h"

#include <common/cp1251.h>

#include <QComboBox>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velkor_test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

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

inline bool Enabled(velkor::TablePage& page, int id)
{
    QWidget* control = page.GetDlgItem(id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control && control->isEnabled();
}

// The page's print values, converted back from Windows-1251.
inline Pairs Printed(velkor::CPrnFormDef& page)
{
    velkor::PrintValues values;
    page.FillPrintValues(values);
    EXPECT_TRUE(values.Ok()) << values.Problem().toStdString();
    Pairs pairs;
    for (std::size_t i = 0; i < values.Count(); ++i)
        pairs.emplace_back(values.Names()[i], common::cp1251ToUtf8(values.Values()[i]));
    return pairs;
}

// Pair by pair, so a failure names the position.
inline void ExpectPairs(const Pairs& actual, const Pairs& expected)
{
    EXPECT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << "pair " << i + 1;
        EXPECT_EQ(actual[i].second, expected[i].second) << "pair " << i + 1 << " " << expected[i].first;
    }
}

// The element names and texts under a page's element of a data file, in
// file order.
inline Pairs PageElements(const QString& path, const char* pageName)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(path.toStdString().c_str()));
    Pairs elements;
    for (const pugi::xml_node field : document.document_element().child(pageName).children())
        elements.emplace_back(field.name(), field.child_value());
    return elements;
}

inline std::vector<std::string> Names(const Pairs& pairs)
{
    std::vector<std::string> names;
    for (const auto& pair : pairs)
        names.push_back(pair.first);
    return names;
}

} // namespace velkor_test
