// The two link tables between atom handles: the base table from the form's
// link records, and the transitive table, which adds every relation that
// follows from them or, for forms that ask for it, holds the relations
// measured from the atoms' rectangles.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <baslo/baslo.h>
#include <hh/assertion.h>
#include <korvat/restriction/irstr_delta.h>
#include <korvat/restriction/link_mask.h>

#include "atom_id.h"
#include "form_container.h"
#include "link_table.h"
#include "restriction/link_mask_of.h"

namespace korvat {

namespace {

// LR and TB do not chain: a.L <= b.R and b.L <= c.R say nothing of a and c.
constexpr uint16_t kChaining = 0xFFBB;

// Tolerance of every edge, centre and size when links are measured.
constexpr int16_t kAutoTolerance = 4;

// to[k] |= a & from[k] for k in [0, count).
void OrMasked(uint16_t* __restrict to, const uint16_t* __restrict from, uint16_t a, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        to[k] = static_cast<uint16_t>(to[k] | (a & from[k]));
}

// Columns whose chaining bits are looked up together: one cache line of a row.
constexpr std::size_t kBlock = 32;

// Bit c set when word c of `words` (count of them) holds a relation that chains.
uint32_t ChainingColumns(const uint16_t* words, std::size_t count)
{
    uint32_t bits = 0;
    for (std::size_t c = 0; c < count; ++c)
        bits |= static_cast<uint32_t>((words[c] & kChaining) != 0) << c;
    return bits;
}

// Adds to every pair (j, k) what follows through each intermediate atom i,
// in the order i = 0, 1, ...: T[j][k] |= T[j][i] & T[i][k] over the relations
// that chain, for j and k other than i. Neither T[j][i] nor row i changes
// while i is the intermediate, so each step is a masked OR of row i into
// every row j that relates to i, skipping column i.
//
// Finding those rows means reading column i, which strides through memory.
// So the columns are taken kBlock at a time: `related` keeps, per row, which
// columns of the block it relates to, read a line per row and refreshed
// whenever an OR changes the row. `related` holds n entries.
void CloseTransitively(LinkTableView t, uint32_t* related)
{
    const std::size_t n = t.Size();
    for (std::size_t first = 0; first < n; first += kBlock) {
        const std::size_t width = std::min(kBlock, n - first);
        for (std::size_t j = 0; j < n; ++j)
            related[j] = ChainingColumns(t.Row(j) + first, width);
        for (std::size_t c = 0; c < width; ++c) {
            const std::size_t i = first + c;
            const uint16_t* through = t.Row(i);
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i || !((related[j] >> c) & 1))
                    continue;
                const auto a = static_cast<uint16_t>(t.At(j, i) & kChaining);
                uint16_t* row = t.Row(j);
                OrMasked(row, through, a, i);
                OrMasked(row + i + 1, through + i + 1, a, n - i - 1);
                related[j] = ChainingColumns(row + first, width);
            }
        }
    }
}

} // namespace

int FormContainer::CreateLinkTable(XStack<uint16_t>& table)
{
    const int atom_cnt = GetHandlesCount();
    HH_CHECK(atom_cnt == GetAtomsTotalCount());
    // n x n words: counted in size_t, and refused when the table could not
    // be held rather than wrapped into a small one.
    const std::size_t words = static_cast<std::size_t>(atom_cnt) * static_cast<std::size_t>(atom_cnt);
    if (!HH_CHECK(words <= static_cast<std::size_t>(INT32_MAX) / sizeof(uint16_t))
        || !table.Create(static_cast<int>(words), static_cast<int>(words))) {
        table.Destroy();
        return 0;
    }
    return 1;
}

void FormContainer::StoreLinkRecords(XStack<uint16_t>& table)
{
    const auto atom_cnt = static_cast<uint32_t>(GetHandlesCount());
    LinkTableView t(table, atom_cnt);
    const XStack<tagKorvatLink>& links = Section<tagKorvatLink>();
    for (int i = 0; i < links.GetCurCnt(); ++i) {
        const tagKorvatLink link = links.GetData()[i];
        const tagKorvatAtom* atom_a = FindAtom(IdText(link.atomA).text);
        const tagKorvatAtom* atom_b = FindAtom(IdText(link.atomB).text);
        if (!HH_CHECK(atom_a) || !HH_CHECK(atom_b))
            continue;
        const uint32_t hnd_a = atom_a->__hnd;
        const uint32_t hnd_b = atom_b->__hnd;
        if (!HH_CHECK(hnd_a) || !HH_CHECK(hnd_b) || !HH_CHECK(hnd_a<=atom_cnt) || !HH_CHECK(hnd_b<=atom_cnt))
            continue;
        t.Store(hnd_a - 1, hnd_b - 1, link.mask);
    }
}

int FormContainer::CreateAutoLinks()
{
    if (!CreateLinkTable(transMasks)) {
        basloConsole("Create autolinks: CreateTransLinksTbl() failed");
        return 0;
    }
    const auto n = static_cast<std::size_t>(GetHandlesCount());
    // Each atom's rectangle, and whether it is a line, looked up once.
    struct Measured {
        tagRect16 rect;
        uint8_t present;
        uint8_t line;
    };
    XStack<Measured> atoms(static_cast<int>(n), static_cast<int>(n));
    if (!HH_CHECK(atoms.GetCurCnt() == static_cast<int>(n)))
        return 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (const tagKorvatAtom* atom = GetAtomByHandle(static_cast<int>(i + 1)))
            atoms.GetData()[i] = Measured{atom->rect, 1, atom->tp == FT_LINE};
    }

    const IRstrDelta tolerance(tagRect16{kAutoTolerance, kAutoTolerance, kAutoTolerance, kAutoTolerance},
                               tagPoint16{kAutoTolerance, kAutoTolerance});
    LinkTableView t(transMasks, n);
    const Measured* m = atoms.GetData();
    for (std::size_t a = 0; a < n; ++a) {
        if (!m[a].present)
            continue;
        for (std::size_t b = a + 1; b < n; ++b) {
            if (!m[b].present)
                continue;
            const LinkCheck check = m[a].line && m[b].line ? LinkCheck::Strict : LinkCheck::Soft;
            t.Store(a, b, LinkMaskOf(m[a].rect, m[b].rect, tolerance, tolerance, check));
        }
    }
    modified = 1;
    return 1;
}

int FormContainer::BuildLinks()
{
    if ((info.form.st & FS_FORM_AUTOLINKS) || Count<tagKorvatLink>() == 0)
        return CreateAutoLinks();

    if (!HH_CHECK(CreateLinkTable(transMasks)))
        return 0;
    StoreLinkRecords(transMasks);
    const int n = GetHandlesCount();
    XStack<uint32_t> related(n, n);
    if (!HH_CHECK(related.GetCurCnt() == n))
        return 0;
    CloseTransitively(LinkTableView(transMasks, static_cast<std::size_t>(n)), related.GetData());
    modified = 1;

    // The base table holds the link records themselves. Widening it along
    // the transitive table, from the atoms some relation reaches to those
    // none reaches, can add nothing: a relation T[i][j] from any i already
    // makes j reached. So the records are the whole of it.
    if (!HH_CHECK(CreateLinkTable(baseMasks)))
        return 0;
    StoreLinkRecords(baseMasks);
    return 1;
}

uint32_t FormContainer::LinkMask(XStack<uint16_t>& table, int hnd1, int hnd2)
{
    const int n = GetHandlesCount();
    if (!HH_CHECK(hnd1) || !HH_CHECK(hnd2) || !HH_CHECK(hnd1 > 0 && hnd1 <= n) || !HH_CHECK(hnd2 > 0 && hnd2 <= n))
        return 0;
    if (hnd1 == hnd2)
        return LINK_SELF;
    // A table not built for these handles: the automatic path leaves the
    // base table as it was, and a file may hold tables of another size.
    if (static_cast<std::size_t>(table.GetCurCnt()) != static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
        return 0;
    return LinkTableView(table, static_cast<std::size_t>(n)).Mask(static_cast<std::size_t>(hnd1 - 1),
                                                                  static_cast<std::size_t>(hnd2 - 1));
}

uint32_t FormContainer::GetLMaskTrans(int hnd1, int hnd2)
{
    return LinkMask(transMasks, hnd1, hnd2);
}

uint32_t FormContainer::GetLMaskBase(int hnd1, int hnd2)
{
    return LinkMask(baseMasks, hnd1, hnd2);
}

} // namespace korvat
