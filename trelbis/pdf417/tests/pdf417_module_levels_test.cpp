// Four levels from module greys, and the trim of the module map.

#include "pdf417/pdf417_module_levels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Maps {
    std::unique_ptr<ModuleMap> levels = std::make_unique<ModuleMap>(), greys = std::make_unique<ModuleMap>();
    // Rows of text: each letter a module, '#' dark and '.' light greys.
    Maps(const std::vector<std::string>& rows, int dark, int light)
    {
        *levels = ModuleMap{};
        *greys = ModuleMap{};
        greys->rows = levels->rows = int32_t(rows.size());
        greys->columns = levels->columns = int32_t(rows[0].size());
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                greys->cells[r][c] = uint8_t(rows[r][c] == '#' ? dark : rows[r][c] == '.' ? light : 255);
    }
    std::string Row(int r) const
    {
        std::string s;
        for (int c = 0; c < levels->columns; ++c)
            s += char('0' + levels->cells[r][c]);
        return s;
    }
};

std::vector<std::string> Stripes(int rows, int columns)
{
    std::vector<std::string> text(size_t(rows), std::string(size_t(columns), '.'));
    for (auto& row : text)
        for (int c = 0; c < columns; c += 2)
            row[size_t(c)] = '#';
    return text;
}

TEST(Pdf417ModuleLevels, ContrastedModulesTakeTheOuterLevels)
{
    auto text = Stripes(4, 40);
    text[1][3] = ' '; // no pixel reached it: grey 255
    Maps m(text, 20, 230);
    bool low = true;
    ASSERT_TRUE(QuantiseModules(m.levels.get(), m.greys.get(), &low));
    EXPECT_FALSE(low);
    EXPECT_EQ(m.Row(0), "0303030303030303030303030303030303030303");
    EXPECT_EQ(m.Row(1)[3], '3');
}

TEST(Pdf417ModuleLevels, LowContrastGoesByBlocksOfColumns)
{
    // Dark 100 and light 121: the best window is 20 levels wide.
    Maps m(Stripes(4, 40), 100, 121);
    bool low = false;
    ASSERT_TRUE(QuantiseModules(m.levels.get(), m.greys.get(), &low));
    EXPECT_TRUE(low);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(m.Row(r), "1313131313131313131313131313131313131313");

    Maps flat(std::vector<std::string>(4, std::string(40, '#')), 128, 128);
    EXPECT_FALSE(QuantiseModules(flat.levels.get(), flat.greys.get(), &low)) << "one grey: no window";
}

TEST(Pdf417ModuleLevels, GreyWindow)
{
    std::vector<int32_t> histogram(256, 0);
    histogram[10] = 50;
    histogram[200] = 50;
    histogram[100] = 3;
    int32_t start = 0, width = 0, population = 0;
    FindGreyWindow(histogram.data(), 256, 5, &start, &width, &population);
    // The window grows over the empty middle up to the light peak.
    EXPECT_EQ(start, 11);
    EXPECT_EQ(width, 188);
    EXPECT_EQ(population, 3);
    FindGreyWindow(histogram.data(), 256, 2, &start, &width, &population);
    EXPECT_EQ(population, 0) << "the lone grey is left out by the widest empty window";
    EXPECT_GT(width, 20);
}

TEST(Pdf417ModuleLevels, TrimKeepsTheSymbol)
{
    Maps m({"............",
            "..#.#.##.#..",
            "..##..#.##..",
            "..#.##..##..",
            "............"},
           0, 255);
    bool low = false;
    ASSERT_TRUE(QuantiseModules(m.levels.get(), m.greys.get(), &low));
    ASSERT_TRUE(TrimModuleMap(m.levels.get(), m.greys.get()));
    EXPECT_EQ(m.levels->rows, 3);
    EXPECT_EQ(m.greys->rows, 3);
    // Columns with more than 5 / 2 dark cells: 2 and 9.
    EXPECT_EQ(m.levels->columns, 8);
    // So few cells fit the allowance of 10 a row: the window takes the
    // dark grey in, and dark cells are "rather dark".
    EXPECT_EQ(m.Row(0), "13131131");
    EXPECT_EQ(m.greys->cells[1][1], 0);

    Maps blank(std::vector<std::string>(4, std::string(12, '.')), 0, 255);
    blank.levels->cells[0][0] = 0;
    EXPECT_FALSE(TrimModuleMap(blank.levels.get(), blank.greys.get()));
}

} // namespace
