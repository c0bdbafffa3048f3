// Opening and saving form files of growing size, against moving the same
// bytes through the same file layer without looking at them.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include <engine_testing/large_form.h>
#include <engine_testing/scratch_dir.h>
#include <hh/xfile.h>

#include "form_container.h"

namespace {

using korvat::FormContainer;

// Appends `count` atoms of one kind. Record picks the section, and `tp` has to name the same kind,
// since it goes into both the record and its handle. The record is a copy, so filling it in leaves
// the caller's default alone.
template <typename Record>
void AddAtoms(FormContainer& form, Record record, uint32_t tp, int count, uint16_t& total)
{
    record.head.tp = tp;
    for (int i = 0; i < count; ++i) {
        std::snprintf(record.head.id, sizeof record.head.id, "A%u_%d", tp, i);
        // Atoms lie one unit apart, overlapping, in rows of 2000 that are 40 apart, which keeps
        // the values within 16 bits: atom 4321 gets 321, 80, 351, 100.
        record.head.rect = tagRect16{static_cast<int16_t>(i % 2000), static_cast<int16_t>(i / 2000 * 40),
                                     static_cast<int16_t>(i % 2000 + 30), static_cast<int16_t>(i / 2000 * 40 + 20)};
        if constexpr (std::is_same_v<Record, tagKorvatLabel>) {
            int str = 0;
            const std::string text = "Label text number " + std::to_string(i);
            form.Strings().Push(text.c_str(), static_cast<int>(text.size()), &str);
            // The record holds the string's index plus one, so index 0 is stored as 1.
            record.str = static_cast<uint32_t>(str + 1);
        }
        int index = 0;
        form.Section<Record>().Push(&record, &index);
        // The handle names the atom by its kind and by the index Push has just given it within its
        // section.
        const tagKorvatHAtom handle{tp, static_cast<uint32_t>(index)};
        form.Handles().Push(&handle);
    }
    // The caller passes a field of the form's info, so the count is saved with the form. It has to
    // fit 16 bits; the most used here is 10000 / 5 = 2000.
    total = static_cast<uint16_t>(count);
}

// A form of `atoms` atoms, a fifth of each kind, written once per size.
std::string FormFile(const engine_testing::ScratchDir& dir, int atoms)
{
    const std::string path = dir.file("form" + std::to_string(atoms) + ".korvat");
    FormContainer form;
    tagKorvatInfo& info = *form.Info();
    // Integer division drops the remainder: 103 atoms would give 20 of each kind, 100 in all.
    const int each = atoms / 5;
    AddAtoms(form, info.defaults.line, FT_LINE, each, info.totals.lines);
    AddAtoms(form, info.defaults.label, FT_LABEL, each, info.totals.labels);
    AddAtoms(form, info.defaults.text, FT_TEXT, each, info.totals.texts);
    AddAtoms(form, info.defaults.mark, FT_MARK, each, info.totals.marks);
    AddAtoms(form, info.defaults.pict, FT_PICT, each, info.totals.picts);
    if (!form.SaveFile(path.c_str()))
        std::abort();
    return path;
}

engine_testing::ScratchDir& Scratch()
{
    static engine_testing::ScratchDir dir;
    return dir;
}

const std::string& FormOf(int atoms)
{
    // A size is written on first use and looked up after that. Map nodes stay put, so the returned
    // reference remains valid as sizes are added.
    static std::map<int, std::string> files;
    auto it = files.find(atoms);
    if (it == files.end())
        it = files.emplace(atoms, FormFile(Scratch(), atoms)).first;
    return it->second;
}

// Takes the rate from the size of the form file, which is read whole once after the timed loop
// just to learn its length.
void SetBytes(benchmark::State& state, const std::string& path)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations())
                            * static_cast<int64_t>(engine_testing::readBytes(path).size()));
}

void BM_FormOpen(benchmark::State& state)
{
    // Asked for ahead of the loop, so that writing the file is not timed.
    const std::string& path = FormOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new form each time, so its construction and destruction are part of the measured cost.
        FormContainer form;
        if (!form.LoadFile(path.c_str()))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(form.Info());
    }
    SetBytes(state, path);
}

void BM_RawRead(benchmark::State& state)
{
    const std::string& path = FormOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Opened inside the loop because LoadFile, which is given a path, has the opening in its
        // time too.
        XFile file(path.c_str(), 0x8000);
        const int32_t size = file.FileLength();
        // Fresh memory each time, as an open form gets.
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[static_cast<std::size_t>(size)]);
        if (!file.ReadExact(buffer.get(), size))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.get());
    }
    SetBytes(state, path);
}

void BM_FormSave(benchmark::State& state)
{
    const std::string& path = FormOf(static_cast<int>(state.range(0)));
    FormContainer form;
    form.LoadFile(path.c_str());
    // A separate name keeps the cached form file, which other benchmarks read, from being
    // overwritten.
    const std::string out = Scratch().file("saved.korvat");
    for (auto _ : state) {
        if (!form.SaveFile(out.c_str()))
            state.SkipWithError("save failed");
    }
    SetBytes(state, path);
}

void BM_RawWrite(benchmark::State& state)
{
    const std::string& path = FormOf(static_cast<int>(state.range(0)));
    // The bytes are in memory before the loop, so reading them is not timed.
    const std::vector<unsigned char> bytes = engine_testing::readBytes(path);
    const std::string out = Scratch().file("raw.korvat");
    for (auto _ : state) {
        XFile file(out.c_str(), 0x8301);
        if (!file.WriteExact(bytes.data(), static_cast<int>(bytes.size())))
            state.SkipWithError("write failed");
    }
    SetBytes(state, path);
}

// A form of `atoms` atoms, every seventh deleted, with the given links, as
// opening it reads it: preprocessing changes the form, so each run starts
// from the file.
const std::string& LargeFormOf(int atoms, korvat_testing::LargeLinks links)
{
    static std::map<std::pair<int, korvat_testing::LargeLinks>, std::string> files;
    const auto key = std::make_pair(atoms, links);
    auto it = files.find(key);
    if (it == files.end()) {
        FormContainer form;
        korvat_testing::BuildLargeForm(form, atoms, links, 7);
        char name[64];
        // The name carries both parts of the key; without the links, two kinds of form of one size
        // would share a file.
        std::snprintf(name, sizeof name, "large%d-%d.korvat", atoms, static_cast<int>(links));
        const std::string path = Scratch().file(name);
        if (!form.SaveFile(path.c_str()))
            std::abort();
        it = files.emplace(key, path).first;
    }
    return it->second;
}

// Strip, handles, links and line contexts, without the reading.
void BM_Preprocess(benchmark::State& state, korvat_testing::LargeLinks links)
{
    const std::string& path = LargeFormOf(static_cast<int>(state.range(0)), links);
    for (auto _ : state) {
        // Loading is left out of the time, but the form is destroyed at the end of the body, after
        // ResumeTiming, so that is counted.
        state.PauseTiming();
        FormContainer form;
        form.LoadFile(path.c_str());
        state.ResumeTiming();
        if (!korvat_testing::PreprocessForm(form))
            state.SkipWithError("preprocessing failed");
        benchmark::DoNotOptimize(form.TransMasks().GetData());
    }
    // Complexity() fits the times against this N, the number of atoms asked for.
    state.SetComplexityN(state.range(0));
}

} // namespace

// Link records between the neighbours of each row of ten atoms.
BENCHMARK_CAPTURE(BM_Preprocess, rows, korvat_testing::LargeLinks::Rows)
    ->RangeMultiplier(2)->Range(250, 4000)->Unit(benchmark::kMillisecond)->Complexity();
// One chain of records through the whole form: the closure fills the table.
BENCHMARK_CAPTURE(BM_Preprocess, chain, korvat_testing::LargeLinks::Chain)
    ->RangeMultiplier(2)->Range(250, 2000)->Unit(benchmark::kMillisecond)->Complexity();
// No records: links measured between every pair of atoms.
BENCHMARK_CAPTURE(BM_Preprocess, measured, korvat_testing::LargeLinks::None)
    ->RangeMultiplier(2)->Range(250, 4000)->Unit(benchmark::kMillisecond)->Complexity();
// All four run at the same sizes, so opening and raw reading, saving and raw writing, compare over
// the same form file.
BENCHMARK(BM_FormOpen)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RawRead)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FormSave)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RawWrite)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
