#pragma once
// What every page test reads back: the (name, value) pairs a page prints, in
// UTF-8 so a failure shows readable text, and the elements it saves under its
// page in a data file.

#include "form_printing.h"
#include "print_values.h"
#include "prn_form_def.h"

#include <common/cp1251.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QString>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velkor_test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

inline Pairs PairsOf(const velkor::PrintValues& values)
{
    Pairs pairs;
    for (std::size_t i = 0; i < values.Count(); ++i)
        pairs.emplace_back(values.Names()[i], common::cp1251ToUtf8(values.Values()[i]));
    return pairs;
}

// The page's print values, converted back from Windows-1251.
inline Pairs Printed(velkor::CPrnFormDef& page)
{
    velkor::PrintValues values;
    page.FillPrintValues(values);
    EXPECT_TRUE(values.Ok()) << values.Problem().toStdString();
    return PairsOf(values);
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

// A printing that only answers field checks: it keeps the names asked, in
// order, and the fields named in tooLong, or every field when nothingFits, do
// not fit.
class FitPrinting : public velkor::FormPrinting {
public:
    int RegisterFormType(const std::string&) override { return kNoFormType; }
    void UnRegisterFormType(int) override {}
    void SetFormRecvs(int, const velkor::PrintValues&) override {}
    bool BeginJob(QWidget*, const std::string&, QString&) override { return false; }
    bool PrintForm(int, std::uint32_t, QString&) override { return false; }
    bool EndJob(QString&) override { return false; }
    Fit CheckField(int, const std::string& fieldName, const std::string&) override
    {
        asked.push_back(fieldName);
        return nothingFits || tooLong.count(fieldName) ? Fit::DoesNotFit : Fit::Fits;
    }

    bool nothingFits = false;
    std::set<std::string> tooLong;
    std::vector<std::string> asked;
};

} // namespace velkor_test
