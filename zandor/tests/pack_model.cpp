/*
 * Plays pack operations out on an in-memory PackModel, invents new ones at random and compares two
 * models. RandomOp reads a model and returns an Op that fits it, Apply carries the Op out, and
 * Difference says where two models part. Encode and Decode turn a list of Ops into bytes and back.
 * Record numbers start at 1 and come from counters that Apply raises, with 0 standing for none, so
 * two models agree only if they took the same operations in the same order. Apply does not check
 * its Op: the records it names must already exist.
 */
#include "pack_model.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace zandor_testing {

namespace {

// A `before` that is not in the chain has the same effect as 0, since find then returns end() and
// h goes last.
void InsertBefore(std::vector<uint32_t>& chain, uint32_t h, uint32_t before)
{
    const auto at = before ? std::find(chain.begin(), chain.end(), before) : chain.end();
    chain.insert(at, h);
}

// h must be in the chain: erasing at end() is undefined.
void Erase(std::vector<uint32_t>& chain, uint32_t h)
{
    chain.erase(std::find(chain.begin(), chain.end(), h));
}

template <typename T>
T Pick(const std::vector<T>& items, std::mt19937& rng)
{
    // The list must not be empty, or size() - 1 wraps round to the largest size_t.
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(rng)];
}

// A member to insert before, or 0 for the end; the end about half the time.
uint32_t BeforeIn(const std::vector<uint32_t>& chain, std::mt19937& rng)
{
    // The condition groups as (empty or odd draw), so Pick is reached only with a chain that has
    // members.
    return chain.empty() || rng() % 2 ? 0 : Pick(chain, rng);
}

std::string RandomText(std::mt19937& rng)
{
    // Now and then a long text, whose length fills the top bits of its entry.
    const int length = rng() % 50 == 0 ? 2048 + static_cast<int>(rng() % 2048) : 1 + static_cast<int>(rng() % 60);
    // The length is 1 to 60, or 2048 to 4095 for a long text, so the text is never empty.
    std::string text(static_cast<size_t>(length), ' ');
    for (char& c : text)
        c = static_cast<char>('a' + rng() % 26);
    return text;
}

template <typename Key>
std::vector<Key> Keys(const std::map<Key, PackModel::Value>& map)
{
    std::vector<Key> keys;
    for (const auto& [key, _] : map)
        keys.push_back(key);
    return keys;
}

// Bytes go out in the machine's own order, and Get32 reads them the same way.
void Put32(std::string& out, uint32_t value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

uint32_t Get32(const std::string& in, size_t& at)
{
    uint32_t value = 0;
    // A word cut short by the end of the input reads as 0. `at` still moves on by 4, possibly past
    // the end, which is what ends the loop in Decode.
    if (at + sizeof value <= in.size())
        std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return value;
}

// The first pass finds keys that are missing or hold another value, the second those that only
// `got` has, so a key is reported at most once.
template <typename Map>
void DescribeMap(std::ostringstream& out, const char* name, const Map& got, const Map& want)
{
    for (const auto& [key, value] : want) {
        auto it = got.find(key);
        if (it == got.end() || !(it->second == value))
            out << name << "[" << key << "] differs\n";
    }
    for (const auto& [key, _] : got) {
        if (!want.count(key))
            out << name << "[" << key << "] is extra\n";
    }
}

// The value record of `field` on `page`, 0 for none.
uint32_t ValueOf(const PackModel& m, uint32_t page, uint32_t field)
{
    for (uint32_t v : m.valuesOfPage.at(page)) {
        // Value stores its field as int16_t, so the number asked for is narrowed the same way
        // before comparing.
        if (m.liveValues.at(v).field == static_cast<int16_t>(field))
            return v;
    }
    return 0;
}

bool Linked(const PackModel& m, uint32_t page, uint32_t image)
{
    for (const PackModel::Link& link : m.links) {
        if (!link.removed && link.page == page && link.image == image)
            return true;
    }
    return false;
}

bool ImageTaken(const PackModel& m, uint32_t image)
{
    for (const auto& [page, taken] : m.imageOfPage) {
        if (taken == image)
            return true;
    }
    return false;
}

void Link(PackModel& m, uint32_t page, uint32_t image)
{
    // Only a live link counts as a duplicate. After an unlink the same pair gets a new record at
    // the end, and the removed one stays where it is.
    if (Linked(m, page, image))
        return;
    // The link also becomes the page's image only when the page has none and no page holds that
    // image. If page 1 has image 2, linking page 3 to image 2 adds a link but leaves
    // imageOfPage[3] at 0.
    const bool bothFree = m.imageOfPage[page] == 0 && !ImageTaken(m, image);
    m.links.push_back({image, page, false});
    if (bothFree)
        m.imageOfPage[page] = image;
}

void SetValue(PackModel& m, uint32_t page, uint32_t field, const std::string& text, const uint64_t* rect)
{
    // Replacing keeps the record number and its place in the page's chain. A null rect leaves the
    // old rectangle alone, while a new value without one gets 0.
    if (const uint32_t v = ValueOf(m, page, field)) {
        m.liveValues[v].text = text;
        if (rect)
            m.liveValues[v].rect = *rect;
        return;
    }
    uint32_t value;
    // Freed records are used again before the count grows, the longest free first: with freeValues
    // {3, 7} the new value becomes record 3, {7} remains and `values` stays as it was.
    if (m.freeValues.empty()) {
        value = ++m.values;
    } else {
        value = m.freeValues.front();
        m.freeValues.erase(m.freeValues.begin());
    }
    m.valuesOfPage[page].push_back(value);
    m.liveValues[value] = {static_cast<int16_t>(field), text, rect ? *rect : 0};
}

// A value with a rectangle on a page with a link: its frame on the page's
// first linked image follows a new rectangle.
void SetFramedValue(PackModel& m, uint32_t page, uint32_t field, const std::string& text, uint64_t rect)
{
    // The old rectangle has to be compared before SetValue overwrites it. A field with no value
    // yet counts as changed, whatever the rectangle.
    const uint32_t v = ValueOf(m, page, field);
    const bool same = v != 0 && m.liveValues.at(v).rect == rect;
    SetValue(m, page, field, text, &rect);
    if (same)
        return;
    // at(0) throws if the page has no live link, so callers must pick a linked page.
    const uint32_t image = ImagesOfPage(m, page).at(0);
    if (v != 0) {
        // A frame names an image and a field but no page, so it is looked for through the page's
        // images in link order. With links to images 5 and 8 and the frame on 8, that frame moves
        // to 5 and takes the new rectangle.
        for (uint32_t shown : ImagesOfPage(m, page)) {
            for (uint32_t n : FramesOfImage(m, shown)) {
                PackModel::Frame& frame = m.frames[n - 1];
                if (frame.field == field) {
                    frame.image = image;
                    frame.rect = rect;
                    return;
                }
            }
        }
    }
    // Reached for a new value, or when no live frame of the field is on the page's images.
    m.frames.push_back({image, field, rect, false});
}

// The source holds one unnamed page type with one unnamed field, and one
// page with one value. Every type here is unnamed too: the last one takes
// the page, and the source's field when it has none.
void Merge(PackModel& m)
{
    if (m.types == 0)
        m.fieldsOfType[++m.types];
    const uint32_t type = m.types;
    if (m.fieldsOfType[type].empty())
        m.fieldsOfType[type].push_back(++m.fields);
    // Zeros for b and c put the page at the end of the page chain and in no document. The new
    // page's number is then m.pages, which the value below relies on.
    Apply(m, Op{Op::kAddPage, type, 0, 0, {}});
    const uint64_t rect = RectOf(kMergedSeed);
    // SetValue is called directly, so a merge stores a rectangle but adds no frame; it may take a
    // freed value record like any other new value.
    SetValue(m, m.pages, m.fieldsOfType[type].front(), kMergedText, &rect);
}

} // namespace

uint64_t RectOf(uint32_t seed)
{
    // The product wraps at 32 bits before it is widened: seed 1 gives 0x9E3779B100000001. The low
    // half is the seed itself, so different seeds give different rectangles. Seed 0 gives 0, the
    // same as a value set without a rectangle.
    return uint64_t{seed} | uint64_t{seed * 2654435761u} << 32;
}

void GeometryOf(uint32_t seed, unsigned char (&geometry)[16])
{
    const uint64_t rect = RectOf(seed);
    std::memcpy(geometry, &rect, sizeof rect);
    // The second half is the same for every seed, so the first 8 bytes alone tell two geometries
    // apart.
    std::memset(geometry + 8, 0x5A, 8);
}

std::vector<uint32_t> ImagesOfPage(const PackModel& m, uint32_t page)
{
    std::vector<uint32_t> images;
    for (const PackModel::Link& link : m.links) {
        if (!link.removed && link.page == page)
            images.push_back(link.image);
    }
    return images;
}

std::vector<uint32_t> PagesOfImage(const PackModel& m, uint32_t image)
{
    std::vector<uint32_t> pages;
    for (const PackModel::Link& link : m.links) {
        if (!link.removed && link.image == image)
            pages.push_back(link.page);
    }
    return pages;
}

// The numbers returned count from 1, so a caller subtracts 1 to index m.frames.
std::vector<uint32_t> FramesOfImage(const PackModel& m, uint32_t image)
{
    std::vector<uint32_t> frames;
    for (uint32_t n = 1; n <= m.frames.size(); ++n) {
        if (!m.frames[n - 1].deleted && m.frames[n - 1].image == image)
            frames.push_back(n);
    }
    return frames;
}

void Apply(PackModel& m, const Op& op)
{
    switch (op.kind) {
    case Op::kAddDocType:
        ++m.docTypes;
        break;
    case Op::kAddPageType:
        // Indexing alone creates the empty entry. FieldsOfPage and RandomOp use at(), which throws
        // without it, and Difference compares empty entries too.
        m.fieldsOfType[++m.types];
        break;
    case Op::kAddField:
        InsertBefore(m.fieldsOfType[op.a], ++m.fields, op.b);
        break;
    case Op::kAddDoc:
        InsertBefore(m.docChain, ++m.docs, op.b);
        m.pagesOfDoc[m.docs];
        m.typeOfDoc[m.docs] = op.a;
        break;
    case Op::kAddPage: {
        const uint32_t page = ++m.pages;
        InsertBefore(m.pageChain, page, op.b);
        m.typeOfPage[page] = op.a;
        m.docOfPage[page] = op.c;
        // op.b places the page in the page chain only; in its document it always goes last.
        if (op.c)
            m.pagesOfDoc[op.c].push_back(page);
        m.valuesOfPage[page];
        m.deletedPage[page] = false;
        m.imageOfPage[page] = 0;
        break;
    }
    case Op::kMovePage:
        // The page leaves its old document first, so a move within one document does not list it
        // twice. For the same reason op.b must not be the page itself. The page chain does not
        // change.
        if (m.docOfPage[op.a])
            Erase(m.pagesOfDoc[m.docOfPage[op.a]], op.a);
        m.docOfPage[op.a] = op.c;
        if (op.c)
            InsertBefore(m.pagesOfDoc[op.c], op.a, op.b);
        break;
    case Op::kSetValue:
        SetValue(m, op.a, op.c, op.text, nullptr);
        break;
    case Op::kRemoveValue: {
        // The record must be found while liveValues still holds its field. Its number then joins
        // the end of the free chain, and the `values` count does not drop.
        const uint32_t v = ValueOf(m, op.a, op.c);
        Erase(m.valuesOfPage[op.a], v);
        m.liveValues.erase(v);
        m.freeValues.push_back(v);
        break;
    }
    case Op::kDeletePage:
        // Only the mark changes: a deleted page keeps its place in the chains, its values and its
        // links.
        m.deletedPage[op.a] = op.b == 0;
        break;
    case Op::kAddImage:
        ++m.images;
        break;
    case Op::kSetPageImage:
        // Setting a new image leaves the link to the former one live: a page going from image 2 to
        // image 5 ends up linked to both.
        m.imageOfPage[op.a] = op.b;
        if (op.b != 0) {
            Link(m, op.a, op.b);
        } else {
            // Clearing the image removes the page's links to other images as well, not just the
            // one to its own.
            for (PackModel::Link& link : m.links)
                link.removed = link.removed || link.page == op.a;
        }
        break;
    case Op::kSetList:
        m.suppressedList[op.a] = op.text;
        break;
    case Op::kLink:
        Link(m, op.a, op.b);
        break;
    case Op::kUnlink:
        // The record is marked, not taken out, so later links keep their positions. Link allows
        // one live record per pair, so the first match is the only one. imageOfPage is left as it
        // is.
        for (PackModel::Link& link : m.links) {
            if (!link.removed && link.page == op.a && link.image == op.b) {
                link.removed = true;
                break;
            }
        }
        break;
    case Op::kSetFramedValue:
        SetFramedValue(m, op.a, op.c, op.text, RectOf(op.b));
        break;
    case Op::kMerge:
        Merge(m);
        break;
    }
}

namespace {

// Free means that no page has the image in imageOfPage; live links are not looked at.
std::vector<uint32_t> FreeImages(const PackModel& m)
{
    std::vector<uint32_t> free;
    for (uint32_t i = 1; i <= m.images; ++i) {
        bool taken = false;
        for (const auto& [page, image] : m.imageOfPage)
            taken = taken || image == i;
        if (!taken)
            free.push_back(i);
    }
    return free;
}

std::string RandomName(std::mt19937& rng, size_t shortest, size_t longest)
{
    std::string text(shortest + rng() % (longest - shortest + 1), ' ');
    for (char& c : text)
        c = static_cast<char>('a' + rng() % 26);
    return text;
}

} // namespace

// The fields whose values a page may hold: those of its type.
const std::vector<uint32_t>& FieldsOfPage(const PackModel& m, uint32_t page)
{
    return m.fieldsOfType.at(m.typeOfPage.at(page));
}

// Links, framed values and merges.
Op RandomExtendedOp(const PackModel& m, std::mt19937& rng)
{
    Op op;
    const unsigned roll = rng() % 10;
    std::vector<uint32_t> linkedPages;
    std::vector<uint32_t> framedPages; // linked, and of a type with fields
    for (uint32_t g = 1; g <= m.pages; ++g) {
        if (!ImagesOfPage(m, g).empty())
            linkedPages.push_back(g);
        if (!ImagesOfPage(m, g).empty() && !FieldsOfPage(m, g).empty())
            framedPages.push_back(g);
    }
    // Rolls that cannot be carried out become links. With no linked page that is all ten, merges
    // included; with no framed page, 6 to 8 join 0 to 3.
    if (roll < 4 || linkedPages.empty() || (roll >= 6 && roll < 9 && framedPages.empty())) {
        op.kind = Op::kLink;
        op.a = 1 + rng() % m.pages;
        op.b = 1 + rng() % m.images;
    } else if (roll < 6) {
        op.kind = Op::kUnlink;
        op.a = Pick(linkedPages, rng);
        op.b = Pick(ImagesOfPage(m, op.a), rng);
    } else if (roll < 9) {
        op.kind = Op::kSetFramedValue;
        op.a = Pick(framedPages, rng);
        op.c = Pick(FieldsOfPage(m, op.a), rng);
        // Seed 1 coming up again gives a field the rectangle it may already have, the case where
        // SetFramedValue leaves the frames alone.
        op.b = rng() % 3 == 0 ? 1 : rng(); // now and then the same rectangle again
        op.text = RandomText(rng);
    } else {
        op.kind = Op::kMerge;
    }
    return op;
}

Op RandomOp(const PackModel& m, std::mt19937& rng)
{
    // Both counts must be nonzero, since RandomExtendedOp takes remainders by them.
    if (m.pages != 0 && m.images != 0 && rng() % 100 < 15)
        return RandomExtendedOp(m, rng);
    Op op;
    const unsigned roll = rng() % 100;
    // Each `== 0` test forces the record that later branches divide by or pick from. With one
    // document type and no page type, a roll of 90 still adds a page type. Past the kAddPage
    // branch there is at least one document type, page type, field, document and page.
    if (roll < 2 || m.docTypes == 0) {
        op.kind = Op::kAddDocType;
    } else if (roll < 5 || m.types == 0) {
        op.kind = Op::kAddPageType;
    } else if (roll < 11 || m.fields == 0) {
        op.kind = Op::kAddField;
        op.a = 1 + rng() % m.types;
        op.b = BeforeIn(m.fieldsOfType.at(op.a), rng);
    } else if (roll < 16 || m.docs == 0) {
        op.kind = Op::kAddDoc;
        op.a = 1 + rng() % m.docTypes;
        op.b = BeforeIn(m.docChain, rng);
    } else if (roll < 26 || m.pages == 0) {
        op.kind = Op::kAddPage;
        op.a = 1 + rng() % m.types;
        op.b = BeforeIn(m.pageChain, rng);
        op.c = rng() % 3 ? 1 + rng() % m.docs : 0;
    } else if (roll < 34) {
        op.kind = Op::kMovePage;
        op.a = 1 + rng() % m.pages;
        op.c = rng() % 4 ? 1 + rng() % m.docs : 0;
        if (op.c) {
            std::vector<uint32_t> others = m.pagesOfDoc.at(op.c);
            // Apply takes the page out before inserting it, so it cannot serve as its own place to
            // insert before.
            std::erase(others, op.a);
            op.b = BeforeIn(others, rng);
        }
    } else if (roll < 37) {
        op.kind = Op::kDeletePage;
        op.a = 1 + rng() % m.pages;
        op.b = rng() % 2;
    } else if (roll < 39 || (roll < 42 && m.images == 0)) {
        op.kind = Op::kAddImage;
        op.text = RandomName(rng, 1, 39);
    } else if (roll < 42) {
        op.kind = Op::kSetPageImage;
        op.a = 1 + rng() % m.pages;
        const std::vector<uint32_t> free = FreeImages(m);
        op.b = free.empty() || rng() % 4 == 0 ? 0 : Pick(free, rng);
    } else if (roll < 45) {
        op.kind = Op::kSetList;
        op.a = 1 + rng() % m.pages;
        op.text = RandomName(rng, 16, 60);
    } else if (roll < 67 || m.liveValues.empty()) {
        op.a = 1 + rng() % m.pages;
        const std::vector<uint32_t>& fields = FieldsOfPage(m, op.a);
        if (fields.empty()) {
            // A field for the page's type first.
            op.kind = Op::kAddField;
            // op.a turns from a page into that page's type, and op.b stays 0, so the field goes
            // last.
            op.a = m.typeOfPage.at(op.a);
            return op;
        }
        op.kind = Op::kSetValue;
        op.c = Pick(fields, rng);
        op.text = RandomText(rng);
    } else if (roll < 84) {
        op.kind = Op::kRemoveValue;
        const uint32_t v = Pick(Keys(m.liveValues), rng);
        // A value does not know its page, so the page is found by searching the chains.
        for (const auto& [page, chain] : m.valuesOfPage) {
            if (std::find(chain.begin(), chain.end(), v) != chain.end())
                op.a = page;
        }
        op.c = static_cast<uint32_t>(m.liveValues.at(v).field);
    } else {
        op.kind = Op::kSetValue;
        const uint32_t v = Pick(Keys(m.liveValues), rng);
        for (const auto& [page, chain] : m.valuesOfPage) {
            if (std::find(chain.begin(), chain.end(), v) != chain.end())
                op.a = page;
        }
        op.c = static_cast<uint32_t>(m.liveValues.at(v).field);
        // Sometimes the same text again, sometimes a shorter one, which
        // is written in place.
        const std::string& old = m.liveValues.at(v).text;
        const unsigned how = rng() % 4;
        // A text of one character is not halved, as that would leave it empty; it gets a random
        // text instead.
        op.text = how == 0 ? old : how == 1 && old.size() > 1 ? old.substr(0, old.size() / 2) : RandomText(rng);
    }
    return op;
}

// An operation takes 17 bytes, the kind and four 32-bit words, followed by its text. There is no
// count or separator, so the text length is what leads Decode to the next one.
std::string Encode(const std::vector<Op>& ops)
{
    std::string out;
    for (const Op& op : ops) {
        out.push_back(static_cast<char>(op.kind));
        Put32(out, op.a);
        Put32(out, op.b);
        Put32(out, op.c);
        Put32(out, static_cast<uint32_t>(op.text.size()));
        out += op.text;
    }
    return out;
}

std::vector<Op> Decode(const std::string& bytes)
{
    std::vector<Op> ops;
    size_t at = 0;
    while (at < bytes.size()) {
        Op op;
        op.kind = static_cast<Op::Kind>(bytes[at++]);
        op.a = Get32(bytes, at);
        op.b = Get32(bytes, at);
        op.c = Get32(bytes, at);
        const uint32_t length = Get32(bytes, at);
        // substr throws when its start lies past the end, so the start is capped. An operation cut
        // short is still returned, with zeros for missing words and whatever text remains.
        op.text = bytes.substr(std::min(at, bytes.size()), length);
        at += length;
        ops.push_back(op);
    }
    return ops;
}

// Returns "" for equal models. Each member of PackModel is compared here by name, so a new member
// needs its own line or its differences go unreported.
std::string Difference(const PackModel& got, const PackModel& want)
{
    std::ostringstream out;
    auto counts = [](const PackModel& m) {
        std::ostringstream s;
        s << m.docTypes << "/" << m.types << "/" << m.fields << "/" << m.docs << "/" << m.pages << "/" << m.values
          << "/" << m.images;
        return s.str();
    };
    if (counts(got) != counts(want))
        out << "records (document types/page types/fields/docs/pages/values/images) " << counts(got) << " instead of " << counts(want) << "\n";
    if (got.docChain != want.docChain)
        out << "chain D differs\n";
    if (got.pageChain != want.pageChain)
        out << "chain P differs\n";
    if (got.freeValues != want.freeValues)
        out << "chain F differs\n";
    DescribeMap(out, "T", got.fieldsOfType, want.fieldsOfType);
    DescribeMap(out, "G", got.pagesOfDoc, want.pagesOfDoc);
    DescribeMap(out, "V", got.valuesOfPage, want.valuesOfPage);
    DescribeMap(out, "page type", got.typeOfPage, want.typeOfPage);
    DescribeMap(out, "page document", got.docOfPage, want.docOfPage);
    DescribeMap(out, "value", got.liveValues, want.liveValues);
    DescribeMap(out, "document type", got.typeOfDoc, want.typeOfDoc);
    DescribeMap(out, "page deleted", got.deletedPage, want.deletedPage);
    DescribeMap(out, "page image", got.imageOfPage, want.imageOfPage);
    DescribeMap(out, "suppressed list", got.suppressedList, want.suppressedList);
    // Only record counts are printed, so equal numbers here mean that the contents or the order
    // differ.
    if (got.links != want.links)
        out << "links differ: " << got.links.size() << " instead of " << want.links.size() << " records\n";
    if (got.frames != want.frames)
        out << "frames differ: " << got.frames.size() << " instead of " << want.frames.size() << " records\n";
    return out.str();
}

} // namespace zandor_testing
