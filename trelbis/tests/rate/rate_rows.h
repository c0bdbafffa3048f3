#pragma once
// The rows of the decode-rate table: what both readers made of the pages
// of one kind and condition, and the table printed from them.

#include "tests/rate/rate_readers.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rate {

struct Tally {
    int read = 0, misread = 0, failed = 0;
    std::vector<double> ms;
    void Add(const Reading& reading);
    void Add(const Tally& other);
};

struct Row {
    std::string family;      // the symbology: "PDF417", "Code128" ...
    std::string kind, condition;
    std::string outside;     // why the row is kept apart from the goal; empty within range
    bool goal = false;       // held to the goal: ours reads at least as often, and never wrongly
    bool outsideReader = true; // zxing-cpp has a reader of the kind
    int pages = 0;
    Tally given, unknown, zxing;
};

// Rows in the order they were first met.
class Table {
public:
    Row& At(const std::string& family, const std::string& kind, const std::string& condition);
    // The table, then the goal rows that miss it, each with what it missed.
    void Print(std::FILE* out) const;
    // The rows added up per symbology, goal rows and the others apart.
    void PrintSummary(std::FILE* out) const;
    // The rows added up per symbology and condition (the seeded mixes as
    // one), rows within the readers' range and outside it apart.
    void PrintByCondition(std::FILE* out) const;
    // Goal rows missing it.
    int Misses() const;

private:
    void PrintSums(std::FILE* out, const char* title, const std::function<std::string(const Row&)>& keyOf) const;

    std::vector<Row> rows_;
    std::map<std::string, size_t> index_;
};

// Whether the row meets the goal, and otherwise why not.
bool MeetsGoal(const Row& row, std::string* why);

} // namespace rate
