// Pages per second of the three HTML page styles on a form of 200 fields,
// each against writing the same page's bytes and copying the two markers
// beside it. Two anchors: the way the engine writes every whole file
// (temporary file, flush to disk, rename) and a plain write and copy.
// And the first absolute page of a form of 50 pictures written into a
// folder of 20,000 other files, against writing the page and the 52 copies
// the engine's way under names already known.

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
#include <vector>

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

constexpr int kCrowd = 20000, kPictures = 50;

// A page folder crowded with other files, and a form whose pictures, each
// of a name of its own, lie in its own folder: the first page written into
// the crowd copies every picture in, each under a name the crowd lacks.
class CrowdedFolder {
public:
    CrowdedFolder()
    {
        fs::create_directories(form_folder_);
        fs::create_directories(out_);
        for (int n = 0; n < kCrowd; ++n)
            std::ofstream(out_ / (Numbered("other-", n) + ".dat"));
        std::ifstream marker(Shared().home.marker("Red32.gif"), std::ios::binary);
        std::ostringstream bytes;
        bytes << marker.rdbuf();
        picture_ = bytes.str();
        form_ = KorvatNew();
        KorvatSetPathName(form_, form_folder_.c_str());
        tagKorvatDefaults defaults{};
        KorvatGetDefaults(form_, &defaults);
        for (int n = 0; n < kPictures; ++n) {
            const std::string name = Numbered("picture-", n) + ".gif";
            std::ofstream(form_folder_ / name, std::ios::binary) << picture_;
            tagKorvatPict pict = defaults.pict;
            SetId(pict.head, Numbered("P", n));
            const int16_t top = static_cast<int16_t>(100 * n);
            pict.head.rect = {0, top, 100, static_cast<int16_t>(top + 90)};
            pict.fileName = static_cast<uint32_t>(KorvatAddStr(form_, name.c_str(), -1));
            KorvatAddAtom(form_, &pict.head);
            copies_.push_back(name);
        }
        copies_.insert(copies_.end(), {"Red32.gif", "Yellow32.gif"});
    }
    ~CrowdedFolder() { KorvatClose(&form_); }
    KorvatHandle form() const { return form_; }
    std::string page() const { return (out_ / "page.htm").string(); }
    const std::string& picture() const { return picture_; }
    fs::path out() const { return out_; }
    const std::vector<std::string>& copies() const { return copies_; }

    // The folder as it was before the first page.
    void Clear() const
    {
        fs::remove(page());
        for (const std::string& copy : copies_)
            fs::remove(out_ / copy);
    }

private:
    engine_testing::ScratchDir scratch_;
    fs::path form_folder_ = scratch_.path() / "form";
    fs::path out_ = scratch_.path() / "crowd";
    KorvatHandle form_ = 0;
    std::string picture_;
    std::vector<std::string> copies_;
};

CrowdedFolder& Crowd()
{
    static CrowdedFolder crowd;
    return crowd;
}

void BM_CrowdedFirstPage(benchmark::State& state)
{
    const CrowdedFolder& crowd = Crowd();
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Clear();
        state.ResumeTiming();
        if (!HESSAR_SaveAsHTML(crowd.form(), crowd.page().c_str()))
            state.SkipWithError("the page was not written");
    }
}

void BM_CrowdedAnchor(benchmark::State& state)
{
    const CrowdedFolder& crowd = Crowd();
    crowd.Clear();
    HESSAR_SaveAsHTML(crowd.form(), crowd.page().c_str());
    std::ifstream in(crowd.page(), std::ios::binary);
    std::ostringstream page;
    page << in.rdbuf();
    const std::string bytes = page.str();
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Clear();
        state.ResumeTiming();
        bool written = common::replaceFile(crowd.page(), bytes) == 0;
        for (const std::string& copy : crowd.copies())
            written = common::replaceFile((crowd.out() / copy).string(), crowd.picture()) == 0 && written;
        if (!written)
            state.SkipWithError("the anchor's page was not written");
    }
}

// Style 0: the absolute page; 1: the table page; 2: the flow page.
BENCHMARK(BM_Page)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DurableAnchor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAnchor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdedFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdedAnchor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
