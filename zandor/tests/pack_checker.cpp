/*
 * Reads a pack's main file and its numbered companion files, and tests that the counts, chains and
 * cross references stored in them agree. Loading comes first, and the record checks run only if it
 * finds no violation, because they index records by the counts it sets. The checks share one
 * result: each adds texts to its violations and fills its content model, and later ones use the
 * totals stored by earlier ones. From there on a violation does not stop the run, so one call can
 * report several, and the content is returned even when the pack is faulty.
 */
#include "pack_checker.h"

#include <set>
#include <sstream>

#include "zandor_testing.h"

namespace zandor_testing {

namespace {

// Records follow a 16-byte header and are numbered from 1. With a size of 48, offset 16 of record
// 3 is at byte 16 + 2 * 48 + 16 = 128. Callers must rule out record 0, which means "none" in the
// links, since n - 1 would wrap round.
struct RecordFile {
    Bytes bytes;
    uint32_t size = 0;
    uint32_t count = 0;

    uint32_t U32(uint32_t n, size_t offset) const { return Le32(bytes, 16 + (n - 1) * size + offset); }
    int16_t I16(uint32_t n, size_t offset) const { return Le16(bytes, 16 + (n - 1) * size + offset); }
    uint8_t U8(uint32_t n, size_t offset) const { return bytes.at(16 + (n - 1) * size + offset); }
    // The low half is stored first.
    uint64_t U64(uint32_t n, size_t offset) const { return U32(n, offset) | uint64_t{U32(n, offset + 4)} << 32; }
};

class Checker {
public:
    // The companion names come from replacing what follows the last dot: for x.abc, file 1 is
    // x.$01.
    explicit Checker(const std::string& pack) : base(pack.substr(0, pack.rfind('.'))), main(readBytes(pack)) {}

    // Works once per Checker, as every return moves the result out.
    CheckedPack Run()
    {
        if (main.size() != 2048) {
            Violation("main file of " + std::to_string(main.size()) + " bytes");
            return std::move(result);
        }
        if (Le32(main, 16) != 1)
            Violation("version is not 1");
        for (int nn : {0, 1, 4, 5, 6, 7, 8, 9, 11, 12})
            files[nn] = Load(nn);
        // File 10 has no header or records. It is the raw text that the entries of file 9 point
        // into, so it does not go through Load.
        data = readBytes(base + ".$10");
        // A file that failed to load has count 0, so going on would bury the real cause under
        // false reports about every reference into it.
        if (!result.violations.empty())
            return std::move(result);
        // CheckLinksAndFrames must come last: it compares against the field, page and image totals
        // that the earlier checks store in the model.
        CheckTypes();
        CheckDocsAndPages();
        CheckValues();
        CheckPageExtras();
        CheckLinksAndFrames();
        return std::move(result);
    }

private:
    // Record size by file number. Load takes a remainder by this size, so it must not be called
    // for file 10, whose entry is 0.
    static constexpr uint32_t kSizes[] = {2048, 2048, 2048, 1024, 512, 128, 128, 48, 128, 8, 0, 32, 64};

    void Violation(const std::string& text) { result.violations.push_back(text); }

    RecordFile Load(int nn)
    {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, ".$%02d", nn);
        RecordFile file{readBytes(base + suffix), kSizes[nn], 0};
        const Bytes& b = file.bytes;
        // The length test stands first so that the header reads after it have their 16 bytes. A
        // file of three 128-byte records is 16 + 384 = 400 bytes long; 401 bytes would be a
        // partial record.
        if (b.size() < 16 || Le32(b, 0) != 0x465258 || Le32(b, 4) != 12345 || Le32(b, 8) != file.size
            || Le32(b, 12) != 16 || (b.size() - 16) % file.size != 0) {
            Violation(std::string(suffix) + ": bad header or partial record");
            return file;
        }
        file.count = static_cast<uint32_t>((b.size() - 16) / file.size);
        return file;
    }

    // Walks a chain from its owner's first member: every member a record of
    // the file, met once, its previous the member before; the walk ends at
    // the owner's last.
    std::vector<uint32_t> Walk(const std::string& name, const RecordFile& file, uint32_t first, uint32_t last,
                               size_t next, size_t prev)
    {
        std::vector<uint32_t> members;
        // Guards against a loop in the links, which would otherwise keep the walk going forever.
        std::set<uint32_t> seen;
        uint32_t before = 0;
        for (uint32_t h = first; h != 0; h = file.U32(h, next)) {
            // Must come before any read of record h. The walk cannot go on from here, so the
            // members found so far are returned and the owner's last is not compared.
            if (h > file.count || !seen.insert(h).second) {
                Violation(name + ": member " + std::to_string(h) + " outside the file or met twice");
                return members;
            }
            // The first member must have 0 as its previous. A wrong back link is reported, but the
            // walk goes on, as it follows only the next links.
            if (file.U32(h, prev) != before)
                Violation(name + ": " + std::to_string(h) + " does not point back at " + std::to_string(before));
            members.push_back(h);
            before = h;
        }
        // An empty chain needs 0 for both first and last. For first 3 and last 5, with 3 leading
        // to 5 and 5 to 0, before ends as 5 and matches.
        if (before != last)
            Violation(name + ": ends at " + std::to_string(before) + ", owner says " + std::to_string(last));
        return members;
    }

    void Counter(const std::string& name, uint32_t stored, size_t actual)
    {
        if (stored != actual)
            Violation(name + " says " + std::to_string(stored) + ", there are " + std::to_string(actual));
    }

    // Each record of a file in exactly one of the chains walked.
    void EveryRecordOnce(const std::string& name, uint32_t count, const std::vector<uint32_t>& members)
    {
        // A multiset keeps duplicates, so a record in two chains counts 2 and one in none counts
        // 0; both are reported.
        std::multiset<uint32_t> all(members.begin(), members.end());
        for (uint32_t h = 1; h <= count; ++h) {
            if (all.count(h) != 1)
                Violation(name + " " + std::to_string(h) + " is in " + std::to_string(all.count(h)) + " chains");
        }
    }

    void CheckTypes()
    {
        PackModel& m = result.content;
        const RecordFile& types = files[1];
        const RecordFile& fields = files[4];
        m.types = types.count;
        m.fields = fields.count;
        std::vector<uint32_t> allFields;
        for (uint32_t t = 1; t <= types.count; ++t) {
            const std::string name = "T of type " + std::to_string(t);
            const auto chain = Walk(name, fields, types.U32(t, 1028), types.U32(t, 1032), 260, 264);
            // The count is 16 bits wide and read as signed. Without the cast to unsigned, a stored
            // 40000 would be widened from a negative number and never match.
            Counter(name + " field count", static_cast<uint16_t>(types.I16(t, 1036)), chain.size());
            for (uint32_t f : chain) {
                if (fields.U32(f, 256) != t)
                    Violation("field " + std::to_string(f) + " names another page type");
            }
            allFields.insert(allFields.end(), chain.begin(), chain.end());
            m.fieldsOfType[t] = chain;
        }
        EveryRecordOnce("field", fields.count, allFields);
    }

    void CheckDocsAndPages()
    {
        PackModel& m = result.content;
        const RecordFile& types = files[1];
        const RecordFile& docs = files[5];
        const RecordFile& pages = files[6];
        const RecordFile& docTypes = files[0];
        m.docTypes = docTypes.count;
        m.docs = docs.count;
        m.pages = pages.count;
        m.docChain = Walk("D", docs, Le32(main, 1280), Le32(main, 1284), 8, 12);
        Counter("header document count", Le32(main, 1296), m.docChain.size());
        EveryRecordOnce("document", docs.count, m.docChain);
        std::map<uint32_t, size_t> docsOfType;
        for (uint32_t d = 1; d <= docs.count; ++d) {
            m.typeOfDoc[d] = static_cast<uint32_t>(docs.I16(d, 4));
            ++docsOfType[m.typeOfDoc[d]];
        }
        // A type that no document names gets 0 from the map, so its stored count must be 0 too.
        for (uint32_t t = 1; t <= docTypes.count; ++t)
            Counter("document count of type " + std::to_string(t), docTypes.U32(t, 1024), docsOfType[t]);
        m.pageChain = Walk("P", pages, Le32(main, 1288), Le32(main, 1292), 20, 24);
        Counter("header page count", Le32(main, 1300), m.pageChain.size());
        EveryRecordOnce("page", pages.count, m.pageChain);

        // Gathers the pages of all G chains, and below also the pages that name no document, so
        // that each page must turn up exactly once.
        std::vector<uint32_t> inDocs;
        for (uint32_t d = 1; d <= docs.count; ++d) {
            const std::string name = "G of document " + std::to_string(d);
            const auto chain = Walk(name, pages, docs.U32(d, 20), docs.U32(d, 24), 12, 16);
            Counter(name + " page count", docs.U32(d, 16), chain.size());
            for (uint32_t p : chain) {
                if (pages.U32(p, 4) != d)
                    Violation("page " + std::to_string(p) + " in " + name + " names document "
                              + std::to_string(pages.U32(p, 4)));
            }
            inDocs.insert(inDocs.end(), chain.begin(), chain.end());
            m.pagesOfDoc[d] = chain;
        }
        size_t withoutDoc = 0;
        std::map<uint32_t, size_t> pagesOfType;
        for (uint32_t p = 1; p <= pages.count; ++p) {
            const uint32_t doc = pages.U32(p, 4);
            m.docOfPage[p] = doc;
            m.typeOfPage[p] = static_cast<uint32_t>(pages.I16(p, 8));
            ++pagesOfType[m.typeOfPage[p]];
            if (doc == 0) {
                ++withoutDoc;
                // Stands in for a chain. If the page is also in some document's G chain it counts
                // twice, and EveryRecordOnce reports it.
                inDocs.push_back(p);
                if (pages.U32(p, 12) != 0 || pages.U32(p, 16) != 0)
                    Violation("page " + std::to_string(p) + " without document has G links");
            }
        }
        EveryRecordOnce("page (G or none)", pages.count, inDocs);
        Counter("header pages without document", Le32(main, 1304), withoutDoc);
        for (uint32_t t = 1; t <= types.count; ++t)
            Counter("page count of type " + std::to_string(t), types.U32(t, 1024), pagesOfType[t]);
    }

    void CheckValues()
    {
        PackModel& m = result.content;
        const RecordFile& pages = files[6];
        const RecordFile& values = files[7];
        const RecordFile& index = files[9];
        m.values = values.count;
        std::vector<uint32_t> all;
        for (uint32_t p = 1; p <= pages.count; ++p) {
            const auto chain = Walk("V of page " + std::to_string(p), values, pages.U32(p, 28), pages.U32(p, 32),
                                    26, 30);
            for (uint32_t v : chain) {
                // Text also reports a handle that is not live, so a value in a page's chain needs
                // a locked text or the empty-text handle. Handle 0 is a violation here, while free
                // values must have it.
                const uint32_t text = values.U32(v, 20);
                if (values.U32(v, 16) != p)
                    Violation("value " + std::to_string(v) + " names another page");
                m.liveValues[v] = {values.I16(v, 24), Text(index, text), values.U64(v, 0)};
            }
            all.insert(all.end(), chain.begin(), chain.end());
            m.valuesOfPage[p] = chain;
        }
        // Free values are linked through the same two offsets as the values of a page, so a value
        // can be properly linked in only one of the two kinds of chain.
        m.freeValues = Walk("F", values, Le32(main, 1308), Le32(main, 1312), 26, 30);
        for (uint32_t v : m.freeValues) {
            if (values.U32(v, 16) != 0 || values.U32(v, 20) != 0 || values.I16(v, 24) != 0)
                Violation("free value " + std::to_string(v) + " is not cleared");
        }
        all.insert(all.end(), m.freeValues.begin(), m.freeValues.end());
        EveryRecordOnce("value", values.count, all);
        uint64_t end = 0; // of the text before
        // An index entry holds the text's length in the top 12 bits of its first word and its
        // place in the second. Texts must lie in handle order, though gaps are allowed: if text 1
        // is at 0 with length 5, text 2 may start at 5 or later, but not at 4. Entries without a
        // lock are tested too.
        for (uint32_t t = 1; t <= index.count; ++t) {
            // Held in 64 bits so that adding the length cannot wrap past the end test.
            const uint64_t place = index.U32(t, 4);
            if (place + (index.U32(t, 0) >> 20) > data.size())
                Violation("text " + std::to_string(t) + " lies past the data file");
            if (place < end)
                Violation("text " + std::to_string(t) + " lies over or before the text before it");
            end = place + (index.U32(t, 0) >> 20);
        }
    }

    // Marks, one-to-one page images and suppressed-rules lists.
    void CheckPageExtras()
    {
        PackModel& m = result.content;
        const RecordFile& pages = files[6];
        const RecordFile& images = files[8];
        m.images = images.count;
        size_t marked = 0;
        for (uint32_t p = 1; p <= pages.count; ++p) {
            m.deletedPage[p] = (pages.U32(p, 40) & 1) != 0;
            marked += m.deletedPage[p] ? 1 : 0;
            const uint32_t image = pages.U32(p, 36);
            m.imageOfPage[p] = image;
            // Image 0 means the page has none. The range test must come before the read of the
            // image's record.
            if (image != 0 && (image > images.count || images.U32(image, 36) != p))
                Violation("image " + std::to_string(image) + " of page " + std::to_string(p) + " names another");
            if (const uint32_t list = pages.U32(p, 104)) {
                // The first 16 bytes of the list are taken from the page record itself, at offset
                // 52, and only what follows them from the text. For a text of 20 characters, the
                // result is the 16 bytes of the page and the last 4 of the text. A shorter text
                // still gives the 16 bytes of the page.
                const size_t at = 16 + (p - 1) * pages.size + 52;
                const std::string text = Text(files[9], list);
                m.suppressedList[p] = std::string(pages.bytes.begin() + at, pages.bytes.begin() + at + 16)
                    + (text.size() > 16 ? text.substr(16) : "");
            }
        }
        Counter("header deleted pages", Le32(main, 1316), marked);
        // The other direction is needed as well: an image naming page 2 while page 2 has image 0
        // passes the loop above and is caught only here.
        for (uint32_t i = 1; i <= images.count; ++i) {
            const uint32_t page = images.U32(i, 36);
            if (page != 0 && (page > pages.count || pages.U32(page, 36) != i))
                Violation("page " + std::to_string(page) + " of image " + std::to_string(i) + " names another");
        }
    }

    // Links between pages and images that are there; frames that are
    // valid, on images that are there, of fields that are.
    void CheckLinksAndFrames()
    {
        PackModel& m = result.content;
        const RecordFile& links = files[11];
        for (uint32_t n = 1; n <= links.count; ++n) {
            // The numbers start at byte 1, right after the flag byte, so they are not aligned and
            // must be read through the accessors.
            const PackModel::Link link{links.U32(n, 1), links.U32(n, 5), (links.U8(n, 0) & 1) != 0};
            if (link.image == 0 || link.image > m.images || link.page == 0 || link.page > m.pages)
                Violation("link " + std::to_string(n) + " joins what is not there");
            m.links.push_back(link);
        }
        const RecordFile& frames = files[12];
        for (uint32_t n = 1; n <= frames.count; ++n) {
            const uint8_t flags = frames.U8(n, 0);
            const PackModel::Frame frame{frames.U32(n, 1), frames.U32(n, 17), frames.U64(n, 5), (flags & 1) != 0};
            // A valid frame has bit 1 of its flags set and zero in the four bytes at offset 13.
            // Bit 0 is no condition; it is only kept in the model.
            if ((flags & 2) == 0 || frames.U32(n, 13) != 0 || frame.image == 0 || frame.image > m.images || frame.field == 0
                || frame.field > m.fields)
                Violation("frame " + std::to_string(n) + " is not valid or lies on what is not there");
            m.frames.push_back(frame);
        }
    }

    // A live text: a handle of the heap with a lock on it, or the empty text.
    std::string Text(const RecordFile& index, uint32_t handle)
    {
        if (handle == 0xFFFFFFFF)
            return {};
        // The low 20 bits of the first word are the locks, the top 12 the length: 0x00500002 is a
        // text of 5 bytes with 2 locks. Handle 0 and the upper bound are tested before the entry
        // is read.
        if (handle == 0 || handle > index.count || (index.U32(handle, 0) & 0xFFFFF) == 0) {
            Violation("text " + std::to_string(handle) + " is no live text");
            return {};
        }
        const uint32_t length = index.U32(handle, 0) >> 20;
        const uint32_t offset = index.U32(handle, 4);
        // Returns an empty text without a violation, because CheckValues reports every index entry
        // that runs past the data.
        if (uint64_t{offset} + length > data.size())
            return {};
        return std::string(data.begin() + offset, data.begin() + offset + length);
    }

    std::string base;
    Bytes main;
    Bytes data;
    RecordFile files[13];
    CheckedPack result;
};

} // namespace

CheckedPack CheckPack(const std::string& pack)
{
    return Checker(pack).Run();
}

} // namespace zandor_testing
