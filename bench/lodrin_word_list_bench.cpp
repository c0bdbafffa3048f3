// Loading a word list of 50,000 Cyrillic words in key order, against reading
// the same file into a std::vector<std::string> and sorting it with std::sort
// on the same key.

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <engine_testing/scratch_dir.h>
#include <lodrin/voc_search.h>

#include "voc_key.h"

namespace {

constexpr int kWords = 50000;

// Distinct words of 4 to 14 Windows-1251 letters (0xC0 to 0xFF), every tenth
// with a display part after "##", one a line with CR LF, in random order.
class WordFile {
public:
    WordFile()
    {
        std::mt19937 random(1251);
        std::uniform_int_distribution<int> letter(0xC0, 0xFF);
        std::uniform_int_distribution<int> length(4, 14);
        std::set<std::string> words;
        while (static_cast<int>(words.size()) < kWords) {
            std::string word;
            for (int n = length(random); n > 0; --n)
                word += static_cast<char>(letter(random));
            if (words.size() % 10 == 0)
                word += "##" + std::to_string(words.size());
            words.insert(word);
        }
        std::vector<std::string> shuffled(words.begin(), words.end());
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::ofstream out(path(), std::ios::binary);
        for (const std::string& word : shuffled)
            out << word << "\r\n";
    }

    std::string path() const { return folder_.file("words.di1"); }

private:
    engine_testing::ScratchDir folder_;
};

const WordFile& File()
{
    static const WordFile file;
    return file;
}

void BM_LodrinLoadSorted(benchmark::State& state)
{
    const std::string path = File().path();
    for (auto _ : state) {
        CVocSearch list;
        list.Load(path.c_str(), "bench", 0);
        if (list.GetWordCount() != kWords)
            state.SkipWithError("the list lost words");
        benchmark::DoNotOptimize(list.GetWord(0));
    }
}
BENCHMARK(BM_LodrinLoadSorted)->Unit(benchmark::kMillisecond);

void BM_AnchorVectorSort(benchmark::State& state)
{
    const std::string path = File().path();
    for (auto _ : state) {
        std::vector<std::string> words;
        std::ifstream in(path, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            words.push_back(std::move(line));
        }
        std::sort(words.begin(), words.end(),
                  [](const std::string& a, const std::string& b) { return VocKeyCompare(a.c_str(), b.c_str()) < 0; });
        if (static_cast<int>(words.size()) != kWords)
            state.SkipWithError("the anchor lost words");
        benchmark::DoNotOptimize(words.data());
    }
}
BENCHMARK(BM_AnchorVectorSort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
