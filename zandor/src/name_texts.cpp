/*
 * Hands out small numbers that stand for text pointers, from one static table. A released place
 * goes on a list of free tokens, and the next registration takes the latest of them before the
 * table grows. Only the pointers are stored.
 */
#include "name_texts.h"

#include <new>
#include <vector>

namespace zandor {

namespace {

// Token t names texts[t - 1]; released places are handed out again.
struct NameTable {
    std::vector<const char*> texts;
    std::vector<uint32_t> unused;
};

NameTable& Table()
{
    static NameTable table;
    return table;
}

} // namespace

uint32_t RegisterNameText(const char* text)
{
    NameTable& table = Table();
    try {
        table.unused.reserve(table.texts.size() + 1); // so that releasing never allocates
        if (!table.unused.empty()) {
            const uint32_t token = table.unused.back();
            table.unused.pop_back();
            table.texts[token - 1] = text;
            return token;
        }
        if (table.texts.size() >= UINT32_MAX - 1)
            return 0;
        table.texts.push_back(text);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return static_cast<uint32_t>(table.texts.size());
}

const char* NameText(uint32_t token)
{
    NameTable& table = Table();
    return token == 0 || token > table.texts.size() ? nullptr : table.texts[token - 1];
}

void ReleaseNameText(uint32_t token)
{
    NameTable& table = Table();
    // A null text marks a released place, so releasing a token twice does not list it twice and
    // give it to two owners.
    if (token == 0 || token > table.texts.size() || !table.texts[token - 1])
        return;
    table.texts[token - 1] = nullptr;
    table.unused.push_back(token);
}

} // namespace zandor
