// The rows of the decode-rate table.

#include "tests/rate/rate_rows.h"

#include <algorithm>
#include <cmath>

namespace rate {

namespace {

// Adds up readings into rows and prints them as tables. The caller gets a row from Table::At, sets
// its flags and adds readings to its tallies; printing then works on the finished rows, as they
// stand or summed by a key. The times are kept one by one and reduced to median and 95th
// percentile only when printed. Rows are held in a vector in the order first met, with a map from
// key to position beside it, so positions must not change once given out.
double Quantile(std::vector<double> values, double q)
{
    // A tally without times prints as 0; the index arithmetic below needs at least one value.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, without averaging: of 4 values the median is the second smallest (ceil(2) - 1
    // = index 1), and of 10 values the 0.95 quantile is the largest (ceil(9.5) - 1 = index 9).
    const size_t index = size_t(std::ceil(q * double(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// Twelve characters with failures, eight without, to fit the table's columns; the dashes printed
// for a missing reader are eight wide as well.
std::string Counts(const Tally& t, bool withFailures)
{
    char text[48];
    if (withFailures)
        std::snprintf(text, sizeof text, "%4d %3d %3d", t.read, t.misread, t.failed);
    else
        std::snprintf(text, sizeof text, "%4d %3d", t.read, t.misread);
    return text;
}

std::string Times(const Tally& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%7.1f %7.1f", Quantile(t.ms, 0.5), Quantile(t.ms, 0.95));
    return text;
}

} // namespace

void Tally::Add(const Tally& other)
{
    read += other.read;
    misread += other.misread;
    failed += other.failed;
    // Every single time is carried over, so a sum's quantiles are taken over all its readings and
    // not over the rows' quantiles.
    ms.insert(ms.end(), other.ms.begin(), other.ms.end());
}

// Each flag adds 0 or 1. One reading can count as both read and misread, or as neither, so the
// counts need not add up to the pages.
void Tally::Add(const Reading& reading)
{
    read += reading.read;
    misread += reading.misread;
    failed += reading.failed;
    ms.push_back(reading.ms);
}

// The reference points into the vector, so it holds only until a later call adds a row. The family
// is stored when the row is new and is not part of the key.
Row& Table::At(const std::string& family, const std::string& kind, const std::string& condition)
{
    // The line break keeps kind and condition apart, so that "a" with "bc" and "ab" with "c" give
    // different keys.
    const std::string key = kind + "\n" + condition;
    // The size before the append is the new row's position; for a known key the map keeps the old
    // one.
    const auto [it, added] = index_.try_emplace(key, rows_.size());
    if (added) {
        rows_.emplace_back();
        rows_.back().family = family;
        rows_.back().kind = kind;
        rows_.back().condition = condition;
    }
    return rows_[it->second];
}

bool MeetsGoal(const Row& row, std::string* why)
{
    std::string missed;
    // One misread misses the goal, however many pages were read.
    if (row.given.misread || row.unknown.misread)
        missed += "ours misread; ";
    // The weaker of our two readings counts: with 10 given, 8 unknown and 9 for zxing-cpp, the row
    // misses, as 8 < 9.
    if (row.outsideReader && std::min(row.given.read, row.unknown.read) < row.zxing.read)
        missed += "ours read fewer than zxing-cpp; ";
    // With no other reader to compare with, every page must be read in both ways.
    if (!row.outsideReader && std::min(row.given.read, row.unknown.read) < row.pages)
        missed += "ours read fewer than the pages; ";
    if (why)
        *why = missed;
    return missed.empty();
}

void Table::Print(std::FILE* out) const
{
    std::fprintf(out, "%-34s %-48s %-24s %5s | %-12s | %-12s | %-8s | %-15s | %-15s | %-15s\n", "kind", "condition",
                 "outside the readers' range", "pages", "ours given", "ours unknown", "zxing", "ms given med/p95",
                 "ms unknown", "ms zxing");
    std::fprintf(out, "%-34s %-48s %-24s %5s | %-12s | %-12s | %-8s |\n", "", "", "", "", "read mis err",
                 "read mis err", "read mis");
    // An empty third column marks a goal row. "reported" marks a row within range but not held to
    // the goal, such as Aztec in a condition other than clean.
    for (const Row& row : rows_)
        std::fprintf(out, "%-34s %-48s %-24s %5d | %s | %s | %-8s | %s | %s | %s\n", row.kind.c_str(),
                     row.condition.c_str(), row.goal ? "" : (row.outside.empty() ? "reported" : row.outside.c_str()),
                     row.pages, Counts(row.given, true).c_str(), Counts(row.unknown, true).c_str(),
                     row.outsideReader ? Counts(row.zxing, false).c_str() : "   -   -", Times(row.given).c_str(),
                     Times(row.unknown).c_str(), row.outsideReader ? Times(row.zxing).c_str() : "      -       -");
    int goalRows = 0;
    for (const Row& row : rows_)
        goalRows += row.goal;
    std::fprintf(out, "\ngoal rows: %d, missing the goal: %d\n", goalRows, Misses());
    for (const Row& row : rows_) {
        std::string why;
        if (row.goal && !MeetsGoal(row, &why))
            std::fprintf(out, "  miss: %s / %s: %s\n", row.kind.c_str(), row.condition.c_str(), why.c_str());
    }
}

// Rows added up by the key each row gives, in the order first met.
void Table::PrintSums(std::FILE* out, const char* title, const std::function<std::string(const Row&)>& keyOf) const
{
    std::vector<Row> sums;
    std::map<std::string, size_t> index;
    for (const Row& row : rows_) {
        const std::string key = keyOf(row);
        const auto [it, added] = index.try_emplace(key, sums.size());
        if (added) {
            sums.emplace_back();
            sums.back().kind = key;
            // Taken from the group's first row. Both keys in use start with the family, and
            // whether zxing-cpp has a reader depends on the symbology, so the group's rows agree.
            sums.back().outsideReader = row.outsideReader;
        }
        Row& sum = sums[it->second];
        sum.pages += row.pages;
        sum.given.Add(row.given);
        sum.unknown.Add(row.unknown);
        sum.zxing.Add(row.zxing);
    }
    std::fprintf(out, "\n%-40s %5s | %-12s | %-12s | %-8s | %-15s | %-15s | %-15s\n", title, "pages", "ours given",
                 "ours unknown", "zxing", "ms given med/p95", "ms unknown", "ms zxing");
    for (const Row& sum : sums)
        std::fprintf(out, "  %-38s %5d | %s | %s | %-8s | %s | %s | %s\n", sum.kind.c_str(), sum.pages,
                     Counts(sum.given, true).c_str(), Counts(sum.unknown, true).c_str(),
                     sum.outsideReader ? Counts(sum.zxing, false).c_str() : "   -   -", Times(sum.given).c_str(),
                     Times(sum.unknown).c_str(), sum.outsideReader ? Times(sum.zxing).c_str() : "      -       -");
}

void Table::PrintSummary(std::FILE* out) const
{
    PrintSums(out, "per symbology:", [](const Row& row) { return row.family + (row.goal ? "" : " outside/reported"); });
}

void Table::PrintByCondition(std::FILE* out) const
{
    PrintSums(out, "per condition, within range or outside:", [](const Row& row) {
        // rfind at position 0 tests for a prefix, so conditions starting with "mix " fall into one
        // group.
        const std::string condition = row.condition.rfind("mix ", 0) == 0 ? "mixes" : row.condition;
        // Split by range and not by goal, unlike the summary: a row that is merely reported stays
        // with those within range.
        return row.family + " " + condition + (row.outside.empty() ? "" : " (outside)");
    });
}

int Table::Misses() const
{
    // Only the verdict is needed here, so no reason is asked for.
    return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return row.goal && !MeetsGoal(row, nullptr); }));
}

} // namespace rate
