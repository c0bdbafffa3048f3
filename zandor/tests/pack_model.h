#pragma once
// What a pack holds, as the crash test's writer changes it and as the
// checker reads it back from the files: record counts, every chain in order,
// and the fields, documents and texts the records point at. The writer's
// operations are applied to a model the same way they are applied to a
// pack, so the two can be compared after a kill.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace zandor_testing {

struct PackModel {
    // Records in $01, $04, $05, $06, $07.
    uint32_t types = 0;
    uint32_t fields = 0;
    uint32_t docs = 0;
    uint32_t pages = 0;
    uint32_t values = 0;

    std::vector<uint32_t> docChain;    // D
    std::vector<uint32_t> pageChain;   // P
    std::vector<uint32_t> freeValues;  // F
    std::map<uint32_t, std::vector<uint32_t>> fieldsOfType; // T, every type
    std::map<uint32_t, std::vector<uint32_t>> pagesOfDoc;   // G, every document
    std::map<uint32_t, std::vector<uint32_t>> valuesOfPage; // V, every page
    std::map<uint32_t, uint32_t> typeOfPage;
    std::map<uint32_t, uint32_t> docOfPage;                 // 0 for none
    struct Value {
        int16_t field;
        std::string text;
        bool operator==(const Value&) const = default;
    };
    std::map<uint32_t, Value> liveValues;

    bool operator==(const PackModel&) const = default;
};

// One change of a pack; a commit holds one or more.
struct Op {
    enum Kind : uint8_t {
        kAddType,    // -> type types + 1
        kAddField,   // a: page type, b: field to insert before or 0
        kAddDoc,     // b: document to insert before or 0
        kAddPage,    // a: page type, b: page to insert before in P or 0, c: document or 0
        kMovePage,   // a: page, c: document or 0, b: page of c to insert before or 0
        kAddValue,   // a: page, b: value to insert before or 0, c: field; text
        kRemoveValue, // a: value
        kSetText,    // a: value; text
    };
    Kind kind = kAddType;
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
