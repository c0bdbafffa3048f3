#pragma once
// What a pack holds, as the crash test's writer changes it and as the
// checker reads it back from the files: record counts, every chain in order,
// and the types, documents, marks, images, lists and texts the records point
// at. Each operation the writer makes on a pack is applied to a model too,
// so the two can be compared after a kill.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace zandor_testing {

struct PackModel {
    // Records in $00, $01, $04, $05, $06, $07, $08.
    uint32_t docTypes = 0;
    uint32_t types = 0;
    uint32_t fields = 0;
    uint32_t docs = 0;
    uint32_t pages = 0;
    uint32_t values = 0;
    uint32_t images = 0;

    std::vector<uint32_t> docChain;    // D
    std::vector<uint32_t> pageChain;   // P
    std::vector<uint32_t> freeValues;  // F
    std::map<uint32_t, std::vector<uint32_t>> fieldsOfType; // T, every type
    std::map<uint32_t, std::vector<uint32_t>> pagesOfDoc;   // G, every document
    std::map<uint32_t, std::vector<uint32_t>> valuesOfPage; // V, every page
    std::map<uint32_t, uint32_t> typeOfDoc;
    std::map<uint32_t, uint32_t> typeOfPage;
    std::map<uint32_t, uint32_t> docOfPage;                 // 0 for none
    std::map<uint32_t, bool> deletedPage;                   // every page
    std::map<uint32_t, uint32_t> imageOfPage;               // every page, 0 for none
    std::map<uint32_t, std::string> suppressedList;         // pages that were given one
    struct Value {
        int16_t field;
        std::string text;
        uint64_t rect = 0; // the first 8 bytes of its geometry
        bool operator==(const Value&) const = default;
    };
    std::map<uint32_t, Value> liveValues;
    // $11 and $12 record by record.
    struct Link {
        uint32_t image;
        uint32_t page;
        bool removed;
        bool operator==(const Link&) const = default;
    };
    std::vector<Link> links;
    struct Frame {
        uint32_t image;
        uint32_t field;
        uint64_t rect;
        bool deleted;
        bool operator==(const Frame&) const = default;
    };
    std::vector<Frame> frames;

    bool operator==(const PackModel&) const = default;
};

// One change of a pack, made by one of the pack's operations (two for a
// page made in a document); a commit holds one or more.
struct Op {
    enum Kind : uint8_t {
        kAddDocType,  // -> docTypes + 1
        kAddPageType, // -> types + 1
        kAddField,    // a: page type, b: field to insert before or 0
        kAddDoc,      // a: document type, b: document to insert before or 0
        kAddPage,     // a: page type, b: page to insert before in P or 0, c: document or 0
        kMovePage,    // a: page, c: document or 0, b: page of c to insert before or 0
        kSetValue,    // a: page, c: field; text: new or replacing
        kRemoveValue, // a: page, c: field
        kDeletePage,  // a: page, b: undelete
        kAddImage,    // text: name
        kSetPageImage, // a: page, b: image linked to no page, or 0
        kSetList,     // a: page; text: suppressed-rules list of 16 bytes or more
        kLink,        // a: page, b: image
        kUnlink,      // a: page, b: image, linked
        kSetFramedValue, // a: page with a link, c: field, b: seed of the rectangle; text
        kMerge,       // the crash test's source pack: one page of one value, types and fields unnamed
    };
    Kind kind = kAddDocType;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    std::string text;
};

void Apply(PackModel& model, const Op& op);
// The rectangle an op's seed stands for: its geometry's first 8 bytes, and
// the whole 16.
uint64_t RectOf(uint32_t seed);
void GeometryOf(uint32_t seed, unsigned char (&geometry)[16]);
// What a merge of the crash test's source pack sets on its page.
inline constexpr const char* kMergedText = "merged value";
inline constexpr uint32_t kMergedSeed = 0x00040003;
// The live links of a page (of an image) in link order, the live frames of
// an image in frame order.
std::vector<uint32_t> ImagesOfPage(const PackModel& model, uint32_t page);
std::vector<uint32_t> PagesOfImage(const PackModel& model, uint32_t image);
std::vector<uint32_t> FramesOfImage(const PackModel& model, uint32_t image);
// A change that the model allows, chosen at random.
Op RandomOp(const PackModel& model, std::mt19937& rng);

std::string Encode(const std::vector<Op>& ops);
std::vector<Op> Decode(const std::string& bytes);

// A readable account of where two models differ.
std::string Difference(const PackModel& got, const PackModel& want);

} // namespace zandor_testing
