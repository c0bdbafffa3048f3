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
        bool operator==(const Value&) const = default;
    };
    std::map<uint32_t, Value> liveValues;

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
    };
    Kind kind = kAddDocType;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    std::string text;
};

void Apply(PackModel& model, const Op& op);
// A change that the model allows, chosen at random.
Op RandomOp(const PackModel& model, std::mt19937& rng);

std::string Encode(const std::vector<Op>& ops);
std::vector<Op> Decode(const std::string& bytes);

// A readable account of where two models differ.
std::string Difference(const PackModel& got, const PackModel& want);

} // namespace zandor_testing
