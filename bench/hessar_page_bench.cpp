// Pages per second of the three HTML page styles on a form of 200 fields,
// each against writing the same page's bytes and copying the two markers
// beside it. Two anchors: the way the engine writes every whole file
// (temporary file, flush to disk, rename) and a plain write and copy.

#include <baslo/baslo.h>
#include <common/replace_file.h>
#include <engine_testing/scratch_dir.h>
#include <hessar/hessar.h>
#include <korvat/atom_records.h>
#include <korvat/korvat.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kFields = 200, kListFields = 10, kWords = 500;

void SetId(tagKorvatAtom& atom, const std::string& id)
{
    std::memset(atom.id, 0, sizeof atom.id);
    std::memcpy(atom.id, id.data(), std::min(id.size(), sizeof atom.id));
}

std::string Numbered(const char* prefix, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%d", prefix, n);
    return text;
}

// A home of its own: the built templates and markers, and the word list
// "colours" of 500 words beside it.
class BenchHome {
public:
    BenchHome()
    {
        const char* built = basloGetHomeDirectory();
        if (!built)
            throw std::runtime_error("no engine home beside the benchmark");
        fs::create_directories(home_);
        fs::copy(fs::path(built) / "TPL", home_ / "TPL", fs::copy_options::recursive);
        fs::create_directories(scratch_.path() / "vocs" / "usr");
        std::ofstream words(scratch_.path() / "vocs" / "usr" / "colours.di2", std::ios::binary);
        for (int n = 0; n < kWords; ++n)
            words << "colour number " << n << "\r\n";
        words.close();
        setenv("BASLO_HOME", (home_.string() + "/").c_str(), 1);
        fs::create_directories(out_);
    }
    fs::path out() const { return out_; }
    fs::path marker(const char* name) const { return home_ / "TPL" / "PICT" / name; }

private:
    engine_testing::ScratchDir scratch_;
    fs::path home_ = scratch_.path() / "home";
    fs::path out_ = scratch_.path() / "out";
};

// Rows of a caption label and a field: text fields, every fourth a mark,
// every tenth text field of the first hundred a text area, ten on the word
// list; every fifth field marked inline, every seventh in a group.
class BenchForm {
public:
    BenchForm()
    {
        form_ = KorvatNew();
        tagKorvatDefaults defaults{};
        KorvatGetDefaults(form_, &defaults);
        for (int n = 0; n < kFields; ++n) {
            const int16_t top = static_cast<int16_t>(100 + 70 * (n / 2)), left = static_cast<int16_t>(n % 2 ? 1300 : 100);
            tagKorvatLabel label = defaults.label;
            SetId(label.head, Numbered("L", n));
            label.head.rect = {left, top, static_cast<int16_t>(left + 400), static_cast<int16_t>(top + 50)};
            KorvatSetAtomText(form_, KorvatAddAtom(form_, &label.head), Numbered("Caption of field ", n).c_str());
            const tagRect16 rect = {static_cast<int16_t>(left + 450), top, static_cast<int16_t>(left + 1150),
                                    static_cast<int16_t>(top + 50)};
            const std::string id = Numbered("F", n);
            if (n % 4 == 3)
                AddMark(defaults.mark, id, rect, n);
            else
                AddText(defaults.text, id, rect, n);
        }
    }
    ~BenchForm() { KorvatClose(&form_); }
    KorvatHandle form() const { return form_; }

private:
    static void Common(tagKorvatFieldPart& field, int n)
    {
        std::snprintf(field.caption, sizeof field.caption, "Field number %d", n);
        field.fieldBits = n % 5 == 4 ? 0x1 : 0;
        field.order = static_cast<int16_t>(n % 7 == 0 ? n / 7 : 0);
    }

    void AddText(tagKorvatText r, const std::string& id, tagRect16 rect, int n)
    {
        SetId(r.head, id);
        r.head.rect = rect;
        Common(r.field, n);
        r.style.format = n < 100 && n % 10 == 0 ? KT_WORDBREAK : 0;
        r.maxLines = r.style.format ? 3 : 1;
        r.maxChars = 40;
        std::memset(r.vocabulary, 0, sizeof r.vocabulary);
        if (n % 20 == 1 && ++lists_ <= kListFields)
            std::strcpy(r.vocabulary, "#colours");
        tagKorvatAtom* atom = KorvatAddAtom(form_, &r.head);
        KorvatSetValue(form_, atom, r.vocabulary[0] ? "colour number 250" : Numbered("value ", n).c_str());
    }

    void AddMark(tagKorvatMark r, const std::string& id, tagRect16 rect, int n)
    {
        SetId(r.head, id);
        r.head.rect = rect;
        Common(r.field, n);
        r.field.bits = n % 40 == 3 ? 0x08 : 0;
        KorvatSetValue(form_, KorvatAddAtom(form_, &r.head), n % 8 == 3 ? "\xC4" : "\x58");
    }

    KorvatHandle form_ = 0;
    int lists_ = 0;
};

struct Fixture {
    BenchHome home;
    BenchForm form;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

using Save = bool (*)(KorvatHandle, const char*);

const Save kStyles[] = {HESSAR_SaveAsHTML, HESSAR_SaveAsHTML_Plain, HESSAR_SaveAsHTML_Simple};

fs::path PageOf(int style)
{
    return Shared().home.out() / ("page" + std::to_string(style) + ".htm");
}

void BM_Page(benchmark::State& state)
{
    const int style = static_cast<int>(state.range(0));
    const std::string path = PageOf(style).string();
    for (auto _ : state) {
        if (!kStyles[style](Shared().form.form(), path.c_str()))
            state.SkipWithError("the page was not written");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
}

// The bytes of the style's page, made once.
std::string BytesOf(int style)
{
    const fs::path page = PageOf(style);
    kStyles[style](Shared().form.form(), page.c_str());
    std::ifstream in(page, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The flow page has no markers, so its anchors copy none.
bool HasMarkers(int style)
{
    return kStyles[style] != HESSAR_SaveAsHTML_Simple;
}

void BM_DurableAnchor(benchmark::State& state)
{
    const int style = static_cast<int>(state.range(0));
    const std::string bytes = BytesOf(style), path = (PageOf(style).string() + ".anchor");
    const fs::path out = Shared().home.out();
    for (auto _ : state) {
        if (common::replaceFile(path, bytes) != 0)
            state.SkipWithError("the anchor's page was not written");
        if (HasMarkers(style)) {
            for (const char* marker : {"Red32.gif", "Yellow32.gif"})
                basloCopyFile((out / marker).c_str(), Shared().home.marker(marker).c_str());
        }
    }
}

void BM_PlainAnchor(benchmark::State& state)
{
    const int style = static_cast<int>(state.range(0));
    const std::string bytes = BytesOf(style), path = (PageOf(style).string() + ".anchor");
    const fs::path out = Shared().home.out();
    for (auto _ : state) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (HasMarkers(style)) {
            for (const char* marker : {"Red32.gif", "Yellow32.gif"})
                fs::copy_file(Shared().home.marker(marker), out / marker, fs::copy_options::overwrite_existing);
        }
    }
}

// Style 0: the absolute page; 1: the table page; 2: the flow page.
BENCHMARK(BM_Page)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DurableAnchor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAnchor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
