#include "pack_model.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace zandor_testing {

namespace {

void InsertBefore(std::vector<uint32_t>& chain, uint32_t h, uint32_t before)
{
    const auto at = before ? std::find(chain.begin(), chain.end(), before) : chain.end();
    chain.insert(at, h);
}

void Erase(std::vector<uint32_t>& chain, uint32_t h)
{
    chain.erase(std::find(chain.begin(), chain.end(), h));
}

template <typename T>
T Pick(const std::vector<T>& items, std::mt19937& rng)
{
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(rng)];
}

// A member to insert before, or 0 for the end; the end about half the time.
uint32_t BeforeIn(const std::vector<uint32_t>& chain, std::mt19937& rng)
{
    return chain.empty() || rng() % 2 ? 0 : Pick(chain, rng);
}

std::string RandomText(std::mt19937& rng)
{
    // Now and then a long text, whose length fills the top bits of its entry.
    const int length = rng() % 50 == 0 ? 2048 + static_cast<int>(rng() % 2048) : 1 + static_cast<int>(rng() % 60);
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

void Put32(std::string& out, uint32_t value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

uint32_t Get32(const std::string& in, size_t& at)
{
    uint32_t value = 0;
    if (at + sizeof value <= in.size())
        std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return value;
}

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

} // namespace

void Apply(PackModel& m, const Op& op)
{
    switch (op.kind) {
    case Op::kAddType:
        m.fieldsOfType[++m.types];
        break;
    case Op::kAddField:
        InsertBefore(m.fieldsOfType[op.a], ++m.fields, op.b);
        break;
    case Op::kAddDoc:
        InsertBefore(m.docChain, ++m.docs, op.b);
        m.pagesOfDoc[m.docs];
        break;
    case Op::kAddPage: {
        const uint32_t page = ++m.pages;
        InsertBefore(m.pageChain, page, op.b);
        m.typeOfPage[page] = op.a;
        m.docOfPage[page] = op.c;
        if (op.c)
            m.pagesOfDoc[op.c].push_back(page);
        m.valuesOfPage[page];
        break;
    }
    case Op::kMovePage:
        if (m.docOfPage[op.a])
            Erase(m.pagesOfDoc[m.docOfPage[op.a]], op.a);
        m.docOfPage[op.a] = op.c;
        if (op.c)
            InsertBefore(m.pagesOfDoc[op.c], op.a, op.b);
        break;
    case Op::kAddValue: {
        uint32_t value;
        if (m.freeValues.empty()) {
            value = ++m.values;
        } else {
            value = m.freeValues.front();
            m.freeValues.erase(m.freeValues.begin());
        }
        InsertBefore(m.valuesOfPage[op.a], value, op.b);
        m.liveValues[value] = {static_cast<int16_t>(op.c), op.text};
        break;
    }
    case Op::kRemoveValue:
        for (auto& [page, chain] : m.valuesOfPage) {
            if (std::find(chain.begin(), chain.end(), op.a) != chain.end()) {
                Erase(chain, op.a);
                break;
            }
        }
        m.liveValues.erase(op.a);
        m.freeValues.push_back(op.a);
        break;
    case Op::kSetText:
        m.liveValues[op.a].text = op.text;
        break;
    }
}

Op RandomOp(const PackModel& m, std::mt19937& rng)
{
    Op op;
    const unsigned roll = rng() % 100;
    if (roll < 3 || m.types == 0) {
        op.kind = Op::kAddType;
    } else if (roll < 10 || m.fields == 0) {
        op.kind = Op::kAddField;
        op.a = 1 + rng() % m.types;
        op.b = BeforeIn(m.fieldsOfType.at(op.a), rng);
    } else if (roll < 15 || m.docs == 0) {
        op.kind = Op::kAddDoc;
        op.b = BeforeIn(m.docChain, rng);
    } else if (roll < 27 || m.pages == 0) {
        op.kind = Op::kAddPage;
        op.a = 1 + rng() % m.types;
        op.b = BeforeIn(m.pageChain, rng);
        op.c = rng() % 3 ? 1 + rng() % m.docs : 0;
    } else if (roll < 37) {
        op.kind = Op::kMovePage;
        op.a = 1 + rng() % m.pages;
        op.c = rng() % 4 ? 1 + rng() % m.docs : 0;
        if (op.c) {
            std::vector<uint32_t> others = m.pagesOfDoc.at(op.c);
            std::erase(others, op.a);
            op.b = BeforeIn(others, rng);
        }
    } else if (roll < 62 || m.liveValues.empty()) {
        op.kind = Op::kAddValue;
        op.a = 1 + rng() % m.pages;
        op.b = BeforeIn(m.valuesOfPage.at(op.a), rng);
        op.c = 1 + rng() % m.fields;
        op.text = RandomText(rng);
    } else if (roll < 82) {
        op.kind = Op::kRemoveValue;
        op.a = Pick(Keys(m.liveValues), rng);
    } else {
        op.kind = Op::kSetText;
        op.a = Pick(Keys(m.liveValues), rng);
        // Sometimes the same text again, sometimes a shorter one, which
        // is written in place.
        const std::string& old = m.liveValues.at(op.a).text;
        const unsigned how = rng() % 4;
        op.text = how == 0 ? old : how == 1 && old.size() > 1 ? old.substr(0, old.size() / 2) : RandomText(rng);
    }
    return op;
}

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
        op.text = bytes.substr(std::min(at, bytes.size()), length);
        at += length;
        ops.push_back(op);
    }
    return ops;
}

std::string Difference(const PackModel& got, const PackModel& want)
{
    std::ostringstream out;
    auto counts = [](const PackModel& m) {
        std::ostringstream s;
        s << m.types << "/" << m.fields << "/" << m.docs << "/" << m.pages << "/" << m.values;
        return s.str();
    };
    if (counts(got) != counts(want))
        out << "records (types/fields/docs/pages/values) " << counts(got) << " instead of " << counts(want) << "\n";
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
    return out.str();
}

} // namespace zandor_testing
