#include "grulen/codepage.h"

#include <array>
#include <cstring>

#include <common/cp1251_table.h>
#include <common/cp866_table.h>
#include <common/mac_cyrillic_table.h>

#include "codepage_registry.h"
#include "grulen/assert_report.h"

namespace {

using Offsets = std::array<unsigned char, 256>;

struct CodePage {
    char32_t (*decode)(unsigned char);
    int (*encode)(char32_t); // -1 when the code page lacks the character
};

constexpr CodePage kDos{common::cp866ToUnicode, common::unicodeToCp866};
constexpr CodePage kWin{common::cp1251ToUnicode, common::unicodeToCp1251};
constexpr CodePage kMac{common::macCyrillicToUnicode, common::unicodeToMacCyrillic};

// Each byte goes to the byte of the same character in the target. The bytes
// whose character the target lacks are paired, in ascending order, with the
// target's bytes whose character the source lacks: the map is then
// one-to-one, and the reverse table, built the same way, undoes it exactly,
// so recoding never loses a byte.
constexpr Offsets recodingOffsets(CodePage from, CodePage to)
{
    int target[256] = {};
    bool taken[256] = {};
    for (int b = 0; b < 256; ++b) {
        target[b] = to.encode(from.decode(static_cast<unsigned char>(b)));
        if (target[b] >= 0)
            taken[target[b]] = true;
    }
    int spare = 0;
    for (int b = 0; b < 256; ++b) {
        if (target[b] >= 0)
            continue;
        while (taken[spare])
            ++spare;
        target[b] = spare;
        taken[spare] = true;
    }
    Offsets offsets{};
    for (int b = 0; b < 256; ++b)
        offsets[b] = static_cast<unsigned char>(target[b] - b);
    return offsets;
}

constexpr Offsets kDos2Win = recodingOffsets(kDos, kWin);
constexpr Offsets kWin2Dos = recodingOffsets(kWin, kDos);
constexpr Offsets kDos2Mac = recodingOffsets(kDos, kMac);
constexpr Offsets kMac2Dos = recodingOffsets(kMac, kDos);

constexpr std::size_t kNameLength = 8;
constexpr int kMaxEntries = 32;

struct Entry {
    char from[kNameLength]; // NUL-padded, no terminator when 8 long
    char to[kNameLength];
    const unsigned char* table;
};

struct Registry {
    Entry entries[kMaxEntries];
    int count;
};

void append(Registry& r, const char* from, const char* to, const unsigned char* table)
{
    Entry& e = r.entries[r.count++];
    std::strncpy(e.from, from, kNameLength);
    std::strncpy(e.to, to, kNameLength);
    e.table = table;
}

Registry builtIn()
{
    Registry r{};
    append(r, kCodePageMac, kCodePageDos, kMac2Dos.data());
    append(r, kCodePageDos, kCodePageMac, kDos2Mac.data());
    append(r, kCodePageWin, kCodePageDos, kWin2Dos.data());
    append(r, kCodePageDos, kCodePageWin, kDos2Win.data());
    return r;
}

Registry& registry()
{
    static Registry instance = builtIn();
    return instance;
}

const Entry* lookup(const char* from, const char* to)
{
    const Registry& r = registry();
    for (int i = 0; i < r.count; ++i) {
        const Entry& e = r.entries[i];
        if (std::strncmp(e.from, from, kNameLength) == 0 && std::strncmp(e.to, to, kNameLength) == 0)
            return &e;
    }
    return nullptr;
}

inline unsigned char recode(unsigned char b, const unsigned char* table)
{
    return static_cast<unsigned char>(b + table[b]);
}

} // namespace

namespace grulen::detail {

void resetRecodingRegistry()
{
    registry() = builtIn();
}

} // namespace grulen::detail

int add_recoding_table(const char* from, const char* to, const unsigned char* table)
{
    if (!from || !to || !table) {
        GRULEN_REPORT("0");
        return -1;
    }
    Registry& r = registry();
    if (r.count == kMaxEntries)
        return 1;
    if (lookup(from, to))
        return 2;
    append(r, from, to, table);
    return 0;
}

const unsigned char* getRecodingTable(const char* from, const char* to)
{
    if (!from || !to)
        return nullptr;
    const Entry* e = lookup(from, to);
    return e ? e->table : nullptr;
}

unsigned char* yyy2xxx(unsigned char* s, const unsigned char* table)
{
    if (!s)
        return nullptr;
    if (!table) {
        GRULEN_REPORT("table");
        return s;
    }
    for (unsigned char* p = s; *p; ++p)
        *p = recode(*p, table);
    return s;
}

unsigned char* yyy2xxxn(unsigned char* s, uint32_t n, const unsigned char* table)
{
    if (!s)
        return nullptr;
    if (!table) {
        GRULEN_REPORT("table");
        return s;
    }
    for (uint32_t i = 0; i < n; ++i)
        s[i] = recode(s[i], table);
    return s;
}

int one2another(char* s, const char* from, const char* to)
{
    const unsigned char* table = getRecodingTable(from, to);
    if (!table)
        return 0;
    yyy2xxx(reinterpret_cast<unsigned char*>(s), table);
    return 1;
}

int one2anothern(char* s, uint32_t n, const char* from, const char* to)
{
    const unsigned char* table = getRecodingTable(from, to);
    if (!table)
        return 0;
    yyy2xxxn(reinterpret_cast<unsigned char*>(s), n, table);
    return 1;
}

unsigned char* dos2win(unsigned char* s)
{
    return yyy2xxx(s, kDos2Win.data());
}

unsigned char* win2dos(unsigned char* s)
{
    return yyy2xxx(s, kWin2Dos.data());
}

unsigned char* dos2mac(unsigned char* s)
{
    return yyy2xxx(s, kDos2Mac.data());
}

unsigned char* mac2dos(unsigned char* s)
{
    return yyy2xxx(s, kMac2Dos.data());
}

unsigned char* dos2winn(unsigned char* s, uint32_t n)
{
    return yyy2xxxn(s, n, kDos2Win.data());
}

unsigned char* win2dosn(unsigned char* s, uint32_t n)
{
    return yyy2xxxn(s, n, kWin2Dos.data());
}

unsigned char* dos2macn(unsigned char* s, uint32_t n)
{
    return yyy2xxxn(s, n, kDos2Mac.data());
}

unsigned char* mac2dosn(unsigned char* s, uint32_t n)
{
    return yyy2xxxn(s, n, kMac2Dos.data());
}
