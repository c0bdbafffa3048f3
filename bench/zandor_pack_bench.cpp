// Documents written into a pack, and the open of a pack of 10,000 of them,
// against an SQLite database holding the same records in equivalent tables:
// one autocommit statement per call, rollback journal, synchronous off
// (like a pack: a killed process loses nothing acknowledged, a power loss
// may). Its open reads the link and frame rows into the tables a pack
// builds at its open.
//
// A document: one document of one type holding two pages of one page type,
// each page with an image registered and set and 20 values of about 12
// bytes with a rectangle (and so a frame each).
//
// The open of a pack of 10,000 values and the create of a pack in a folder
// crowded with 5,000 and 20,000 other files, against the same in a folder
// of the pack's own: each lists the folder once at most, so what a crowded
// folder adds is the time of one listing.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <engine_testing/scratch_dir.h>
#include <zandor/zandor.h>

#include "bench_times.h"
#include "handle_tables.h"
#include "zandor_pack.h"

namespace {

constexpr int kFields = 20;
constexpr int kPagesPerDoc = 2;
// At 2 * 20 values a document this makes 20,000 pages and 400,000 values.
constexpr int kOpenDocs = 10000;
// 10,000 values.
constexpr int kCrowdedDocs = 10000 / (kFields * kPagesPerDoc);
// The 0 stands for a folder with nothing but the pack, against which main compares the other two.
constexpr int kCrowds[] = {0, 5000, 20000};

// Four 2-byte corners and 8 more bytes make 16 without padding. The value_frame trigger keeps
// bytes 1 to 8 of it, which are the corners.
struct Rect {
    int16_t corners[4];
    uint8_t rest[8];
};

Rect RectOf(int field)
{
    // Zeroed first, because all 16 bytes are handed over and stored, not just the corners. Field 1
    // gives 100, 40, 600, 70 and field 20 gives 100, 800, 600, 830, so the boxes stand in one
    // column with gaps of 10.
    Rect r{};
    r.corners[0] = static_cast<int16_t>(100);
    r.corners[1] = static_cast<int16_t>(40 * field);
    r.corners[2] = static_cast<int16_t>(600);
    r.corners[3] = static_cast<int16_t>(40 * field + 30);
    return r;
}

// About 12 bytes, different for every value.
std::string ValueText(int doc, int field)
{
    // One letter, six digits, a dash and four digits are 12 characters, 13 with the closing zero:
    // document 7, field 3 gives V000007-0003. The modulo holds the first number to six digits.
    char text[16];
    std::snprintf(text, sizeof text, "V%06d-%04d", doc % 1000000, field);
    return text;
}

// ---- The pack --------------------------------------------------------------

ZandorPack* NewPack(const std::string& path)
{
    // The types and fields are added to a new pack before anything else, since WriteDocument
    // refers to document type 1, page type 1 and fields 1 to 20 by number.
    ZandorPack* pack = ZandorPackCreate(path.c_str(), 0);
    const uint8_t type[1024] = {'T'};
    ZandorAddDocType(pack, type);
    ZandorAddPageType(pack, type);
    uint8_t field[256] = {};
    for (int f = 1; f <= kFields; ++f) {
        // The names are all seven characters long, so each overwrites the one before completely
        // and the rest of the 256 bytes stays zero.
        std::snprintf(reinterpret_cast<char*>(field), 16, "FIELD%02d", f);
        ZandorAddField(pack, 1, field, 0);
    }
    return pack;
}

// Makes 49 calls: one for the document, then for each of two pages four for the page and its image
// and 20 for the values. Database::WriteDocument runs the same number of statements in the same
// order, which is what makes the two times comparable.
bool WriteDocument(ZandorPack* pack, int n)
{
    const uint32_t doc = ZandorCreateDoc(pack, 1, 0);
    // A handle of 0 means failure. After the first failure the short-circuit skips the calls that
    // would use the handles, and the result stays false.
    bool ok = doc != 0;
    for (int p = 0; p < kPagesPerDoc; ++p) {
        const uint32_t page = ZandorCreatePage(pack, 1, 0);
        ok = ok && page != 0 && ZandorInsertPage2Doc(pack, doc, page, 0) == 1;
        char name[32];
        std::snprintf(name, sizeof name, "scan%07d_%d.tif", n, p);
        const uint32_t image = ZandorRegisterImage(pack, name);
        ok = ok && image != 0 && ZandorSetPageImage(pack, page, image) == 1;
        for (int f = 1; f <= kFields; ++f) {
            const Rect rect = RectOf(f);
            ok = ok && ZandorSetFieldValue(pack, page, static_cast<uint32_t>(f), ValueText(n, f).c_str(), &rect) == 1;
        }
    }
    return ok;
}

void BM_PackWriteDocuments(benchmark::State& state)
{
    // Making the pack and closing it stay outside the loop. The pack keeps growing through the
    // run, so later documents go into a fuller one.
    engine_testing::ScratchDir dir;
    ZandorPack* pack = NewPack(dir.file("bench.zandor"));
    int n = 0;
    for (auto _ : state) {
        if (!WriteDocument(pack, n++)) {
            state.SkipWithError("a call failed");
            break;
        }
    }
    state.SetItemsProcessed(n);
    ZandorPackClose(pack);
}

// A closed pack of `docs` documents at `file`, written in one commit (the
// quick way).
void WriteClosedPack(const std::string& file, int docs)
{
    ZandorPack* pack = NewPack(file);
    {
        // The inner block ends the commit before the pack is closed; without it the commit object
        // would outlive the pack it refers to.
        ZandorPack::Commit commit(*pack);
        for (int n = 0; n < docs; ++n)
            WriteDocument(pack, n);
    }
    ZandorPackClose(pack);
}

// A closed pack of 10,000 documents, written once per run.
const std::string& LargePack()
{
    // Both are static because Google Benchmark may call the benchmark several times, and writing
    // 10,000 documents again each time would take far longer than the opens. The folder is
    // declared first, so it exists when the file is written into it.
    static engine_testing::ScratchDir dir;
    static const std::string path = [] {
        const std::string file = dir.file("large.zandor");
        WriteClosedPack(file, kOpenDocs);
        return file;
    }();
    return path;
}

// A folder of `others` other files (scans, as a pack's folder often holds)
// beside a closed pack of 10,000 values; made once per run.
const engine_testing::ScratchDir& CrowdedFolder(int others)
{
    // One folder for each crowd size, kept until exit. The map holds pointers, so a reference
    // returned earlier stays good when another size is added.
    static std::map<int, std::unique_ptr<engine_testing::ScratchDir>> folders;
    auto& folder = folders[others];
    if (!folder) {
        folder = std::make_unique<engine_testing::ScratchDir>();
        // A crowd of 0 skips this loop and leaves the pack alone in its folder. The pack itself is
        // the same in every folder, so only the number of neighbours differs.
        for (int n = 0; n < others; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "scan%07d.tif", n);
            std::ofstream(folder->file(name)) << "II*";
        }
        WriteClosedPack(folder->file("crowded.zandor"), kCrowdedDocs);
    }
    return *folder;
}

void BM_PackOpenBeside(benchmark::State& state, int others)
{
    // main has already made the folder, so this only looks it up. Each iteration times an open
    // together with its close.
    const std::string path = CrowdedFolder(others).file("crowded.zandor");
    for (auto _ : state) {
        ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
        if (!pack) {
            state.SkipWithError("the pack does not open");
            break;
        }
        ZandorPackClose(pack);
    }
}

// A new, empty pack in place of the one the iteration before made.
void BM_PackCreateBeside(benchmark::State& state, int others)
{
    const std::string path = CrowdedFolder(others).file("new.zandor");
    for (auto _ : state) {
        ZandorPack* pack = ZandorPackCreate(path.c_str(), 0);
        if (!pack) {
            state.SkipWithError("the pack is not made");
            break;
        }
        ZandorPackClose(pack);
    }
}

std::string CrowdName(const char* what, int others)
{
    // Gives for example BM_PackCreateEmptyFolder for 0 and BM_PackCreateBeside5000 for 5000. main
    // builds both the registered names and the ratio pairs with it, so the two cannot drift apart.
    return std::string(what) + (others == 0 ? "EmptyFolder" : "Beside" + std::to_string(others));
}

void BM_PackOpen10000(benchmark::State& state)
{
    // The first call writes the pack, which takes a while; it comes before the loop and so is not
    // timed.
    const std::string& path = LargePack();
    for (auto _ : state) {
        ZandorPack* pack = ZandorPackOpen(path.c_str(), nullptr);
        if (!pack) {
            state.SkipWithError("the pack does not open");
            break;
        }
        benchmark::DoNotOptimize(ZandorGetPagesCount(pack, 10, 1));
        ZandorPackClose(pack);
    }
}

// ---- The anchor ------------------------------------------------------------

const char* const kSchema = R"(
PRAGMA journal_mode=DELETE;
PRAGMA synchronous=OFF;
CREATE TABLE doc_types(id INTEGER PRIMARY KEY, descr BLOB);
CREATE TABLE page_types(id INTEGER PRIMARY KEY, descr BLOB);
CREATE TABLE fields(id INTEGER PRIMARY KEY, page_type INTEGER, descr BLOB);
CREATE TABLE docs(id INTEGER PRIMARY KEY, type INTEGER, descr BLOB);
CREATE TABLE pages(id INTEGER PRIMARY KEY, type INTEGER, doc INTEGER, image INTEGER, descr BLOB);
CREATE TABLE images(id INTEGER PRIMARY KEY, page INTEGER, name TEXT, descr BLOB);
CREATE TABLE field_values(id INTEGER PRIMARY KEY, page INTEGER, field INTEGER, text TEXT, rect BLOB);
CREATE INDEX values_of_pages ON field_values(page, field);
CREATE TABLE links(id INTEGER PRIMARY KEY, flags INTEGER, image INTEGER, page INTEGER);
CREATE TABLE frames(id INTEGER PRIMARY KEY, flags INTEGER, image INTEGER, field INTEGER, data BLOB);
-- A page's image and a value's frame come with the call that sets them.
CREATE TRIGGER page_image AFTER INSERT ON links BEGIN
  UPDATE pages SET image = NEW.image WHERE id = NEW.page AND image IS NULL;
  UPDATE images SET page = NEW.page WHERE id = NEW.image AND page IS NULL;
END;
CREATE TRIGGER value_frame AFTER INSERT ON field_values BEGIN
  INSERT INTO frames(flags, image, field, data)
    VALUES(2, (SELECT image FROM pages WHERE id = NEW.page), NEW.field, substr(NEW.rect, 1, 8));
END;
)";

// Works in two ways. With `create` it builds the tables and prepares the statements WriteDocument
// needs; without it the connection is merely opened, the statements stay null, and ReadTables is
// what can be used.
class Database {
public:
    explicit Database(const std::string& path, bool create)
    {
        // Without the create flag a missing file is an error and is not quietly replaced by an
        // empty database.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
        // SQLite does not store this setting in the file, so every new connection has to set it
        // again.
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (!create)
            return;
        // The tables come before the statements, because SQLite looks up table and column names
        // while preparing. The blobs have the sizes of the pack's descriptions, 1024 bytes for a
        // type and 256 for a field.
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT INTO doc_types(descr) VALUES(zeroblob(1024))", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT INTO page_types(descr) VALUES(zeroblob(1024))", nullptr, nullptr, nullptr);
        for (int f = 1; f <= kFields; ++f)
            sqlite3_exec(db, "INSERT INTO fields(page_type, descr) VALUES(1, zeroblob(256))", nullptr, nullptr, nullptr);
        Prepare(newDoc, "INSERT INTO docs(type, descr) VALUES(1, zeroblob(64))");
        Prepare(newPage, "INSERT INTO pages(type, descr) VALUES(1, zeroblob(64))");
        Prepare(pageToDoc, "UPDATE pages SET doc = ? WHERE id = ?");
        Prepare(newImage, "INSERT INTO images(name, descr) VALUES(?, zeroblob(32))");
        Prepare(link, "INSERT INTO links(flags, image, page) VALUES(0, ?, ?)");
        Prepare(newValue, "INSERT INTO field_values(page, field, text, rect) VALUES(?, ?, ?, ?)");
    }
    ~Database()
    {
        // SQLite refuses to close a connection that still has statements, so they go first.
        // Finalizing a null one does nothing, which covers a database that was only opened.
        for (sqlite3_stmt* s : {newDoc, newPage, pageToDoc, newImage, link, newValue})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // Each statement commits by itself unless the caller has begun a transaction, as LargeDatabase
    // does.
    bool WriteDocument(int n)
    {
        bool ok = Step(newDoc);
        const int64_t doc = sqlite3_last_insert_rowid(db);
        for (int p = 0; p < kPagesPerDoc; ++p) {
            ok = ok && Step(newPage);
            // Read right after the insert, as the next insert into any table replaces it.
            const int64_t page = sqlite3_last_insert_rowid(db);
            sqlite3_bind_int64(pageToDoc, 1, doc);
            sqlite3_bind_int64(pageToDoc, 2, page);
            ok = ok && Step(pageToDoc);
            char name[32];
            std::snprintf(name, sizeof name, "scan%07d_%d.tif", n, p);
            sqlite3_bind_text(newImage, 1, name, -1, SQLITE_TRANSIENT);
            ok = ok && Step(newImage);
            // The image's number has to be bound before the link is stored, since that insert
            // yields a number of its own.
            sqlite3_bind_int64(link, 1, sqlite3_last_insert_rowid(db));
            sqlite3_bind_int64(link, 2, page);
            // The page_image trigger now writes the image into the page. The values have to
            // follow, because value_frame reads it from there, and a value stored earlier would
            // get a frame without an image.
            ok = ok && Step(link);
            for (int f = 1; f <= kFields; ++f) {
                const Rect rect = RectOf(f);
                const std::string text = ValueText(n, f);
                sqlite3_bind_int64(newValue, 1, page);
                sqlite3_bind_int(newValue, 2, f);
                // SQLite takes its own copy of the text and the rectangle. A reset keeps the
                // bindings, and these locals are gone by the next round.
                sqlite3_bind_text(newValue, 3, text.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_blob(newValue, 4, &rect, sizeof rect, SQLITE_TRANSIENT);
                ok = ok && Step(newValue);
            }
        }
        return ok;
    }

    // The rows of the link and frame tables into the tables a pack keeps.
    void ReadTables()
    {
        // Every link is filed twice, under its image and under its page, and every frame under its
        // image and its field. For the large database that means 20,000 links and 400,000 frames.
        zandor::HandleMultimap pageLinks;
        zandor::HandleMultimap imageLinks;
        zandor::HandleMultimap imageFrames;
        zandor::HandleMultimap fieldFrames;
        sqlite3_stmt* links = nullptr;
        // Bit 0 has to be clear; the links written here have flags of 0, so all of them are read.
        // The order by id feeds the tables in rising numbers.
        Prepare(links, "SELECT id, image, page FROM links WHERE flags & 1 = 0 ORDER BY id");
        while (sqlite3_step(links) == SQLITE_ROW) {
            const auto n = static_cast<uint32_t>(sqlite3_column_int64(links, 0));
            imageLinks.Insert(static_cast<uint32_t>(sqlite3_column_int64(links, 1)), n);
            pageLinks.Insert(static_cast<uint32_t>(sqlite3_column_int64(links, 2)), n);
        }
        sqlite3_finalize(links);
        sqlite3_stmt* frames = nullptr;
        // Of the two low bits exactly the second has to be set. The trigger writes 2, and 2 & 3 =
        // 2 passes, while 3 would not.
        Prepare(frames, "SELECT id, image, field FROM frames WHERE flags & 3 = 2 ORDER BY id");
        while (sqlite3_step(frames) == SQLITE_ROW) {
            const auto n = static_cast<uint32_t>(sqlite3_column_int64(frames, 0));
            imageFrames.Insert(static_cast<uint32_t>(sqlite3_column_int64(frames, 1)), n);
            fieldFrames.Insert(static_cast<uint32_t>(sqlite3_column_int64(frames, 2)), n);
        }
        sqlite3_finalize(frames);
        // Using the sizes keeps the optimizer from dropping the tables as unused work.
        benchmark::DoNotOptimize(imageLinks.Of(1).size() + fieldFrames.Of(1).size());
    }

    sqlite3* Handle() { return db; }

private:
    // The pointer is passed by reference, since SQLite writes the new statement into the caller's
    // variable.
    void Prepare(sqlite3_stmt*& statement, const char* sql)
    {
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    }
    static bool Step(sqlite3_stmt* statement)
    {
        // These statements return no rows, so DONE is their one good result. The reset follows in
        // either case, as a statement has to be reset before new values can be bound to it.
        const bool ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return ok;
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* newDoc = nullptr;
    sqlite3_stmt* newPage = nullptr;
    sqlite3_stmt* pageToDoc = nullptr;
    sqlite3_stmt* newImage = nullptr;
    sqlite3_stmt* link = nullptr;
    sqlite3_stmt* newValue = nullptr;
};

void BM_SqliteWriteDocuments(benchmark::State& state)
{
    engine_testing::ScratchDir dir;
    // Declared after the folder and therefore closed before the folder is removed.
    Database db(dir.file("bench.sqlite"), true);
    int n = 0;
    for (auto _ : state) {
        if (!db.WriteDocument(n++)) {
            state.SkipWithError(sqlite3_errmsg(db.Handle()));
            break;
        }
    }
    state.SetItemsProcessed(n);
}

const std::string& LargeDatabase()
{
    static engine_testing::ScratchDir dir;
    static const std::string path = [] {
        const std::string file = dir.file("large.sqlite");
        Database db(file, true);
        // One transaction around all 490,000 statements; a commit for each would make the
        // preparation very slow. The database is closed when the lambda returns, so the benchmark
        // opens a finished file.
        sqlite3_exec(db.Handle(), "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 0; n < kOpenDocs; ++n)
            db.WriteDocument(n);
        sqlite3_exec(db.Handle(), "COMMIT", nullptr, nullptr, nullptr);
        return file;
    }();
    return path;
}

void BM_SqliteOpen10000(benchmark::State& state)
{
    const std::string& path = LargeDatabase();
    for (auto _ : state) {
        // A fresh connection each time, closed at the end of the iteration, so that like the
        // pack's benchmark this one times open, read and close.
        Database db(path, false);
        db.ReadTables();
    }
}

// Timed by the wall clock, because waiting for the disk does not show up in processor time.
BENCHMARK(BM_PackWriteDocuments)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SqliteWriteDocuments)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PackOpen10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteOpen10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Each row is the stem of a name and the function behind it. With three crowd sizes this
    // registers six benchmarks.
    const std::pair<const char*, void (*)(benchmark::State&, int)> timed[] = {
        {"BM_PackOpen10000Values", BM_PackOpenBeside}, {"BM_PackCreate", BM_PackCreateBeside}};
    std::vector<std::pair<std::string, std::string>> ratios;
    for (const auto& [what, run] : timed) {
        for (const int others : kCrowds) {
            benchmark::RegisterBenchmark(CrowdName(what, others).c_str(), run, others)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            // The empty folder is the reference and gets no pair of its own, which leaves two
            // ratios for the open and two for the create.
            if (others != 0)
                ratios.emplace_back(CrowdName(what, others), CrowdName(what, 0));
        }
    }
    // The folders are made, and on disk, before anything is timed.
    for (const int others : kCrowds)
        CrowdedFolder(others);
    ::sync();
    // The reporter has to use the same clock the benchmarks were registered with.
    BenchTimesReporter reporter(BenchTimesReporter::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("ratio to a folder of the pack's own", ratios);
    benchmark::Shutdown();
    return 0;
}
