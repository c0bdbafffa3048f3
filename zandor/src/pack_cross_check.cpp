// The cross-check of a pack's files: each file's records are read once, in
// large pieces, into the few numbers the checks need; then every chain is
// walked from its owner, and every counter and record number compared with
// what the other files hold.

#include "pack_cross_check.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "messages.h"
#include "pack_files.h"
#include "pack_paths.h"
#include "pack_view.h"

namespace zandor {

namespace {

// Bytes read at a time.
constexpr size_t kPieceBytes = size_t{1} << 20;
// The text handle of the empty text, which has no entry.
constexpr uint32_t kEmptyText = 0xFFFFFFFF;

template <typename T>
T At(const uint8_t* record, size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// What the checks need of each record, by record number (entry 0 unused).
struct PageTypeLinks {
    uint32_t pages;
    uint32_t first;
    uint32_t last;
    int32_t fields;
};
struct FieldLinks {
    uint32_t type;
    uint32_t next;
    uint32_t prev;
};
struct DocLinks {
    int32_t type;
    uint32_t next;
    uint32_t prev;
    uint32_t pages;
    uint32_t first;
    uint32_t last;
};
struct PageLinks {
    uint32_t doc;
    int32_t type;
    uint32_t docNext; // chain G
    uint32_t docPrev;
    uint32_t next;    // chain P
    uint32_t prev;
    uint32_t firstValue;
    uint32_t lastValue;
    uint32_t image;
    uint32_t list; // text of the suppressed-rules list
};
struct ValueLinks {
    uint32_t page;
    uint32_t next;
    uint32_t prev;
    int32_t field;
    uint32_t text;
};

class CrossCheck {
public:
    CrossCheck(PackView& view, const PackPaths& paths, const tagZandorPackHeader& header,
               const RecordFileShapes& shapes)
        : view(view), paths(paths), header(header), shapes(shapes)
    {
    }

    std::string Run(bool extended)
    {
        const bool loaded = LoadDocTypes() && LoadPageTypes() && LoadFields() && LoadDocs() && LoadPages()
            && LoadValues() && LoadImages();
        const bool agree = loaded && Documents() && Pages() && PageTypes() && FreeValues() && Images()
            && (!extended || (Links() && Frames()));
        return agree ? std::string() : defect;
    }

private:
    int64_t Count(int nn) const { return shapes.count[RecordFileId(nn)]; }
    // Whether `h` names a record of $nn.
    bool Exists(int nn, int64_t h) const { return h >= 1 && h <= Count(nn); }

    void Say(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
    {
        char line[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        defect = line;
    }
    std::string Name(int id) const { return paths.Name(id); }

    // Each gives false, for use in a chain of checks.
    bool Missing(int nn, uint32_t record, int from)
    {
        Say(messages::kRecordMissing.c_str(), Name(RecordFileId(nn)).c_str(), record, Name(from).c_str());
        return false;
    }
    // Record `record` of file `id` (the main header for the main file), or
    // with `counter` a count it keeps, disagrees with file `other`.
    bool Disagrees(int id, uint32_t record, int other, bool counter = false)
    {
        if (id == kMainFileId)
            Say(counter ? messages::kHeaderCounterDisagrees.c_str() : messages::kHeaderDisagrees.c_str(),
                Name(id).c_str(), Name(other).c_str());
        else
            Say(counter ? messages::kCounterDisagrees.c_str() : messages::kRecordDisagrees.c_str(), Name(id).c_str(),
                record, Name(other).c_str());
        return false;
    }
    bool CounterDiffers(int id, uint32_t record, int other) { return Disagrees(id, record, other, true); }
    // A record number `h` that a record of file `from` holds names a record
    // of $nn, or none (0, or a number below it, which every reader passes
    // over); not one past the end of $nn.
    bool Names(int nn, int64_t h, int from) { return h <= Count(nn) || Missing(nn, static_cast<uint32_t>(h), from); }

    // Calls take(n, record) for each record of $nn in turn, while it gives
    // true.
    template <typename Take>
    bool Scan(int nn, Take take)
    {
        const int id = RecordFileId(nn);
        if (!shapes.present[id])
            return true;
        const size_t size = static_cast<size_t>(RecordSizeOf(id));
        const int64_t count = shapes.count[id];
        const int64_t perPiece = static_cast<int64_t>(std::max<size_t>(1, kPieceBytes / size));
        piece.resize(static_cast<size_t>(std::min(count, perPiece)) * size);
        for (int64_t first = 1; first <= count; first += perPiece) {
            const int64_t n = std::min(perPiece, count - first + 1);
            const int64_t offset = shapes.headerSize[id] + (first - 1) * static_cast<int64_t>(size);
            if (!view.Read(id, offset, piece.data(), static_cast<size_t>(n) * size)) {
                Say("%s: %s", Name(id).c_str(), messages::kCannotOpen.c_str());
                return false;
            }
            for (int64_t i = 0; i < n; ++i) {
                if (!take(static_cast<uint32_t>(first + i), piece.data() + static_cast<size_t>(i) * size))
                    return false;
            }
        }
        return true;
    }

    template <typename T>
    static void Size(std::vector<T>& records, int64_t count)
    {
        records.assign(static_cast<size_t>(count) + 1, T{});
    }

    bool LoadDocTypes()
    {
        Size(docTypeDocs, Count(0));
        return Scan(0, [&](uint32_t t, const uint8_t* r) {
            docTypeDocs[t] = At<uint32_t>(r, offsetof(tagZandorDocType, nDocs));
            return true;
        });
    }

    bool LoadPageTypes()
    {
        Size(pageTypes, Count(1));
        return Scan(1, [&](uint32_t t, const uint8_t* r) {
            pageTypes[t] = {At<uint32_t>(r, offsetof(tagZandorPageType, nPages)),
                            At<uint32_t>(r, offsetof(tagZandorPageType, hFirstField)),
                            At<uint32_t>(r, offsetof(tagZandorPageType, hLastField)),
                            At<int16_t>(r, offsetof(tagZandorPageType, nFields))};
            return true;
        });
    }

    bool LoadFields()
    {
        const int from = RecordFileId(4);
        Size(fields, Count(4));
        return Scan(4, [&](uint32_t f, const uint8_t* r) {
            fields[f] = {At<uint32_t>(r, offsetof(tagZandorField, hPageType)),
                         At<uint32_t>(r, offsetof(tagZandorField, hNext)),
                         At<uint32_t>(r, offsetof(tagZandorField, hPrev))};
            return Names(1, fields[f].type, from) && Names(7, At<uint32_t>(r, offsetof(tagZandorField, hValue)), from);
        });
    }

    bool LoadDocs()
    {
        Size(docs, Count(5));
        return Scan(5, [&](uint32_t d, const uint8_t* r) {
            docs[d] = {At<int16_t>(r, offsetof(tagZandorDoc, docType)), At<uint32_t>(r, offsetof(tagZandorDoc, hNext)),
                       At<uint32_t>(r, offsetof(tagZandorDoc, hPrev)), At<uint32_t>(r, offsetof(tagZandorDoc, nPages)),
                       At<uint32_t>(r, offsetof(tagZandorDoc, hFirstPage)),
                       At<uint32_t>(r, offsetof(tagZandorDoc, hLastPage))};
            return Names(0, docs[d].type, RecordFileId(5));
        });
    }

    bool LoadPages()
    {
        const int from = RecordFileId(6);
        Size(pages, Count(6));
        return Scan(6, [&](uint32_t g, const uint8_t* r) {
            PageLinks& page = pages[g];
            page = {At<uint32_t>(r, offsetof(tagZandorPage, hDoc)),
                    At<int16_t>(r, offsetof(tagZandorPage, pageType)),
                    At<uint32_t>(r, offsetof(tagZandorPage, hPageNext)),
                    At<uint32_t>(r, offsetof(tagZandorPage, hPagePrev)),
                    At<uint32_t>(r, offsetof(tagZandorPage, hNext)),
                    At<uint32_t>(r, offsetof(tagZandorPage, hPrev)),
                    At<uint32_t>(r, offsetof(tagZandorPage, hFirstValue)),
                    At<uint32_t>(r, offsetof(tagZandorPage, hLastValue)),
                    At<uint32_t>(r, offsetof(tagZandorPage, hImage)),
                    At<uint32_t>(r, offsetof(tagZandorPage, hSuppressed))};
            return Names(5, page.doc, from) && Names(1, page.type, from) && Names(8, page.image, from) &&
                   (page.list == kEmptyText || Names(9, page.list, from));
        });
    }

    bool LoadValues()
    {
        const int from = RecordFileId(7);
        Size(values, Count(7));
        return Scan(7, [&](uint32_t v, const uint8_t* r) {
            ValueLinks& value = values[v];
            value = {At<uint32_t>(r, offsetof(tagZandorValue, hPage)), At<uint32_t>(r, offsetof(tagZandorValue, hNext)),
                     At<uint32_t>(r, offsetof(tagZandorValue, hPrev)), At<int16_t>(r, offsetof(tagZandorValue, field)),
                     At<uint32_t>(r, offsetof(tagZandorValue, hText))};
            return Names(6, value.page, from) && (value.text == kEmptyText || Names(9, value.text, from)) &&
                   Names(4, value.field, from);
        });
    }

    bool LoadImages()
    {
        Size(imagePages, Count(8));
        return Scan(8, [&](uint32_t i, const uint8_t* r) {
            imagePages[i] = At<uint32_t>(r, offsetof(tagZandorImage, hPage));
            return Names(6, imagePages[i], RecordFileId(8));
        });
    }

    // Walks a chain of records of $nn (`links`, their `next` and `prev`
    // members) from `first` to `last`, which record `ownerRecord` of file
    // `owner` holds (0: the main header). Each member must point back at the
    // one before, satisfy `belongs` (given the member and its number; it may
    // say what is wrong itself) and be met once in all chains of its kind
    // (`seen`). The chain's length, or -1.
    template <typename Links, typename Belongs>
    int64_t Walk(int nn, const std::vector<Links>& links, uint32_t Links::*next, uint32_t Links::*prev,
                 std::vector<uint8_t>& seen, uint32_t first, uint32_t last, int owner, uint32_t ownerRecord,
                 Belongs belongs)
    {
        const int id = RecordFileId(nn);
        // In locals: the stores into `seen`, of bytes, would otherwise make
        // the compiler read the vectors' places again at every member.
        const Links* link = links.data();
        uint8_t* met = seen.data();
        const int64_t count = Count(nn);
        uint32_t before = 0;
        int64_t length = 0;
        for (uint32_t h = first; h != 0; h = link[h].*next) {
            if (h > count)
                return (Missing(nn, h, before != 0 ? id : owner), -1);
            if (met[h] || link[h].*prev != before)
                return (Disagrees(id, h, owner), -1);
            if (!belongs(link[h], h))
                return (defect.empty() ? Disagrees(id, h, owner) : false, -1);
            met[h] = 1;
            ++length;
            before = h;
        }
        if (before != last)
            return (Exists(nn, last) || last == 0 ? Disagrees(owner, ownerRecord, id) : Missing(nn, last, owner), -1);
        return length;
    }

    // Chain D with the pages of each document (chain G), and the counters
    // of documents.
    bool Documents()
    {
        const int main = kMainFileId;
        const int docFile = RecordFileId(5);
        const int pageFile = RecordFileId(6);
        std::vector<uint8_t> seenDocs(docs.size());
        const int64_t chain = Walk(5, docs, &DocLinks::next, &DocLinks::prev, seenDocs, header.hFirstDoc,
                                   header.hLastDoc, main, 0, [](const DocLinks&, uint32_t) { return true; });
        if (chain < 0)
            return false;
        if (chain != header.nDocs)
            return CounterDiffers(main, 0, docFile);
        inDocs.assign(pages.size(), 0);
        std::vector<uint32_t> docsOfType(docTypeDocs.size());
        for (uint32_t d = header.hFirstDoc; d != 0; d = docs[d].next) {
            if (docs[d].type > 0)
                ++docsOfType[static_cast<size_t>(docs[d].type)];
            const int64_t length =
                Walk(6, pages, &PageLinks::docNext, &PageLinks::docPrev, inDocs, docs[d].first, docs[d].last, docFile,
                     d, [d](const PageLinks& p, uint32_t) { return p.doc == d; });
            if (length < 0)
                return false;
            if (length != docs[d].pages)
                return CounterDiffers(docFile, d, pageFile);
            pagesInDocs += length;
        }
        for (uint32_t t = 1; t < docTypeDocs.size(); ++t) {
            if (docTypeDocs[t] != docsOfType[t])
                return CounterDiffers(RecordFileId(0), t, docFile);
        }
        return true;
    }

    // Chain P with the values of each page (chain V), the pages of no
    // document, and the counters of pages.
    bool Pages()
    {
        const int main = kMainFileId;
        const int pageFile = RecordFileId(6);
        livePages.assign(pages.size(), 0);
        const int64_t chain = Walk(6, pages, &PageLinks::next, &PageLinks::prev, livePages, header.hFirstPage,
                                   header.hLastPage, main, 0, [](const PageLinks&, uint32_t) { return true; });
        if (chain < 0)
            return false;
        if (chain != header.nPages)
            return CounterDiffers(main, 0, pageFile);
        seenValues.assign(values.size(), 0);
        pagesOfType.assign(pageTypes.size(), 0);
        valuedOn.assign(fields.size(), 0);
        textHeld.assign(static_cast<size_t>(Count(9)) + 1, 0);
        // What every value in a page's chain V must be (LiveValueDefect
        // says why one is not), against tables held in locals for the walk.
        const FieldLinks* fieldOf = fields.data();
        uint32_t* valued = valuedOn.data();
        uint8_t* held = textHeld.data();
        int64_t withoutDoc = 0;
        for (uint32_t g = header.hFirstPage; g != 0; g = pages[g].next) {
            const PageLinks& page = pages[g];
            if (page.type > 0)
                ++pagesOfType[static_cast<size_t>(page.type)];
            // In a document's chain G exactly when it names a document.
            const bool alone = page.doc == 0;
            if (alone ? page.docNext != 0 || page.docPrev != 0 : !inDocs[g])
                return Disagrees(pageFile, g, RecordFileId(5));
            withoutDoc += alone ? 1 : 0;
            const int64_t type = page.type;
            auto live = [&, g](const ValueLinks& v, uint32_t h) {
                const bool sound = v.page == g && v.field >= 1 && v.text != 0 && fieldOf[v.field].type == type &&
                                   valued[v.field] != g && (v.text == kEmptyText || held[v.text] == 0);
                if (!sound)
                    return v.page == g && LiveValueDefect(g, h, v);
                valued[v.field] = g;
                if (v.text != kEmptyText)
                    held[v.text] = 1;
                return true;
            };
            if (Walk(7, values, &ValueLinks::next, &ValueLinks::prev, seenValues, page.firstValue, page.lastValue,
                     pageFile, g, live) < 0 ||
                !HoldList(g, page.list))
                return false;
        }
        // Every page of a document's chain is in the pack's chain too.
        if (pagesInDocs != chain - withoutDoc)
            return Disagrees(main, 0, pageFile);
        if (withoutDoc != header.nPagesNoDoc)
            return CounterDiffers(main, 0, pageFile);
        return true;
    }

    // Says why value v in the chain V of page g is not one the store makes:
    // every value it makes holds a text and a field that the page's type
    // holds, one the page has no other value of, and the text is the
    // value's alone. Readers would pass over such a value, or read another
    // field's or another value's. false.
    bool LiveValueDefect(uint32_t g, uint32_t v, const ValueLinks& value)
    {
        const std::string valueFile = Name(RecordFileId(7));
        const std::string pageFile = Name(RecordFileId(6));
        if (value.field < 1 || value.text == 0)
            Say(messages::kMarkedFree.c_str(), valueFile.c_str(), v, pageFile.c_str());
        else if (static_cast<int64_t>(fields[static_cast<size_t>(value.field)].type) != pages[g].type)
            Say(messages::kFieldNotOfPageType.c_str(), valueFile.c_str(), v, value.field, Name(RecordFileId(4)).c_str(),
                g, pageFile.c_str());
        else if (valuedOn[static_cast<size_t>(value.field)] == g)
            Say(messages::kFieldValuedTwice.c_str(), valueFile.c_str(), g, pageFile.c_str(), value.field);
        else
            TextHeldTwice(RecordFileId(7), v, value.text);
        return false;
    }

    // Page g's suppressed-rules list, whose text is the page's alone.
    bool HoldList(uint32_t g, uint32_t list)
    {
        if (list == 0 || list == kEmptyText)
            return true;
        if (textHeld[list])
            return TextHeldTwice(RecordFileId(6), g, list);
        textHeld[list] = 1;
        return true;
    }

    bool TextHeldTwice(int id, uint32_t record, uint32_t text)
    {
        Say(messages::kTextNamedTwice.c_str(), Name(id).c_str(), record, text, Name(RecordFileId(9)).c_str());
        return false;
    }

    // The fields of each page type (chain T) and the counters of page types.
    bool PageTypes()
    {
        const int typeFile = RecordFileId(1);
        std::vector<uint8_t> seenFields(fields.size());
        for (uint32_t t = 1; t < pageTypes.size(); ++t) {
            const PageTypeLinks& type = pageTypes[t];
            if (type.pages != pagesOfType[t])
                return CounterDiffers(typeFile, t, RecordFileId(6));
            const int64_t length =
                Walk(4, fields, &FieldLinks::next, &FieldLinks::prev, seenFields, type.first, type.last, typeFile, t,
                     [t](const FieldLinks& f, uint32_t) { return f.type == t; });
            if (length < 0)
                return false;
            if (length != type.fields)
                return CounterDiffers(typeFile, t, RecordFileId(4));
        }
        return true;
    }

    // Chain F: removed values, which name no page.
    bool FreeValues()
    {
        return Walk(7, values, &ValueLinks::next, &ValueLinks::prev, seenValues, header.hFirstFreeValue,
                    header.hLastFreeValue, kMainFileId, 0,
                    [](const ValueLinks& v, uint32_t) { return v.page == 0; }) >= 0;
    }

    // The one-to-one page images, named from both sides.
    bool Images()
    {
        const int pageFile = RecordFileId(6);
        const int imageFile = RecordFileId(8);
        for (uint32_t g = 1; g < pages.size(); ++g) {
            const uint32_t i = pages[g].image;
            if (i != 0 && imagePages[i] != g)
                return Disagrees(pageFile, g, imageFile);
        }
        for (uint32_t i = 1; i < imagePages.size(); ++i) {
            const uint32_t g = imagePages[i];
            if (g != 0 && pages[g].image != i)
                return Disagrees(imageFile, i, pageFile);
        }
        return true;
    }

    // Every link names a page and an image, and one that is not removed
    // joins a page of the pack's chain and an image, as linking requires;
    // every one-to-one page image was made through a link, which stays,
    // removed or not.
    bool Links()
    {
        const int linkFile = RecordFileId(11);
        if (!shapes.present[linkFile])
            return true;
        std::vector<uint8_t> linked(pages.size());
        const bool named = Scan(11, [&](uint32_t n, const uint8_t* r) {
            const uint32_t image = At<uint32_t>(r, offsetof(tagZandorLink, hImage));
            const uint32_t page = At<uint32_t>(r, offsetof(tagZandorLink, hPage));
            if (!Names(8, image, linkFile) || !Names(6, page, linkFile))
                return false;
            if (page != 0 && image != 0 && pages[page].image == image)
                linked[page] = 1;
            if ((At<uint8_t>(r, offsetof(tagZandorLink, flags)) & kLinkRemoved) != 0)
                return true;
            if (page == 0 || !livePages[page] || image == 0) {
                Say(messages::kEndsNotLive.c_str(), Name(linkFile).c_str(), n, Name(RecordFileId(6)).c_str(),
                    Name(RecordFileId(8)).c_str());
                return false;
            }
            return true;
        });
        if (!named)
            return false;
        for (uint32_t g = 1; g < pages.size(); ++g) {
            if (pages[g].image != 0 && !linked[g]) {
                Say(messages::kPageLinkMissing.c_str(), Name(linkFile).c_str(), g, pages[g].image,
                    Name(RecordFileId(6)).c_str());
                return false;
            }
        }
        return true;
    }

    // Every frame names an image and a field, and carries the mark of a
    // written frame; one that is not deleted names an image and a field
    // that exist, as adding and setting a frame require.
    bool Frames()
    {
        const int frameFile = RecordFileId(12);
        const uint32_t images = static_cast<uint32_t>(Count(8));
        const uint32_t fieldCount = static_cast<uint32_t>(Count(4));
        return Scan(12, [&](uint32_t n, const uint8_t* r) {
            const uint32_t image = At<uint32_t>(r, offsetof(tagZandorFrame, data.hImage));
            const uint32_t field = At<uint32_t>(r, offsetof(tagZandorFrame, field));
            const uint8_t flags = At<uint8_t>(r, offsetof(tagZandorFrame, flags));
            // A live frame's image and field are both 1 to their count.
            if ((flags & (kFrameValid | kFrameDeleted)) == kFrameValid && image - 1 < images && field - 1 < fieldCount)
                return true;
            if (!Names(8, image, frameFile) || !Names(4, field, frameFile))
                return false;
            if ((flags & kFrameValid) == 0) {
                Say(messages::kNoWriteMakes.c_str(), Name(frameFile).c_str(), n);
                return false;
            }
            if ((flags & kFrameDeleted) == 0) {
                Say(messages::kEndsNotLive.c_str(), Name(frameFile).c_str(), n, Name(RecordFileId(8)).c_str(),
                    Name(RecordFileId(4)).c_str());
                return false;
            }
            return true;
        });
    }

    PackView& view;
    const PackPaths& paths;
    const tagZandorPackHeader& header;
    const RecordFileShapes& shapes;
    std::vector<uint8_t> piece;
    std::string defect;

    std::vector<uint32_t> docTypeDocs;
    std::vector<PageTypeLinks> pageTypes;
    std::vector<FieldLinks> fields;
    std::vector<DocLinks> docs;
    std::vector<PageLinks> pages;
    std::vector<ValueLinks> values;
    std::vector<uint32_t> imagePages;

    std::vector<uint8_t> inDocs;     // pages met in chains G
    int64_t pagesInDocs = 0;
    std::vector<uint8_t> livePages;  // pages met in chain P
    std::vector<uint8_t> seenValues; // values met in chains V and F
    std::vector<uint32_t> valuedOn;  // by field: the last page met with a value of it
    std::vector<uint8_t> textHeld;   // texts a live value or page holds
    std::vector<uint32_t> pagesOfType;
};

} // namespace

std::string CrossCheckPack(PackView& view, const PackPaths& paths, const tagZandorPackHeader& header,
                           const RecordFileShapes& shapes, bool extended)
{
    return CrossCheck(view, paths, header, shapes).Run(extended);
}

} // namespace zandor
