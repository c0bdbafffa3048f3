#pragma once
// One open form in memory: the header record and every section of the form
// file, held in the file's own layout, plus the little the library needs at
// run time (a last error, a modified flag, the folder of the form file).

#include <cstdint>
#include <optional>
#include <source_location>
#include <string_view>
#include <tuple>

#include <hh/assertion.h>
#include <hh/pathrecord.h>
#include <hh/xfile.h>
#include <hh/xstack.h>
#include <korvat/form_info.h>

#include "atom_kinds.h"
#include "form_errors.h"
#include "form_str_pool.h"

namespace korvat {

class Rescale;

// A caller's order of two records of one kind: negative, 0 or positive.
using KorvatAtomCompare = int (*)(const void* a, const void* b, int kind);

class FormContainer {
public:
    FormContainer();
    FormContainer(const FormContainer&) = delete;
    FormContainer& operator=(const FormContainer&) = delete;

    // A new form's header and defaults; the sections are left as they are.
    // ER_NOMEMORY is recorded when a section is bad.
    void Reset();
    // The default header values and templates of a new form.
    void SetDefaults();

    // Reads a form file opened for reading into a fresh or reset container.
    // 1, or 0 with the error set; blocks read before a failure keep their
    // contents, and the caller discards the container.
    int Load(XFile& file);
    // Writes the form into a file opened for writing: 1, or 0 with ER_OPEN
    // or ER_WRITE.
    int Save(XFile& file);
    // Load from a path: ER_OPEN when the file does not open.
    int LoadFile(const char* path);
    // Save to a path through a temporary file beside it and a rename, so the
    // file at `path` is the old form or the whole new one, never a part.
    int SaveFile(const char* path);

    int16_t TakeError();
    int HasError() const { return error != 0; }
    void SetError(int16_t code) { error = code; }
    int IsModified() const { return modified; }
    void SetModified() { modified = 1; }

    tagKorvatInfo* Info() { return &info; }
    tagKorvatTotals* Totals() { return &info.totals; }
    tagKorvatDefaults* Defaults() { return &info.defaults; }
    const char* PathName() const { return path; }

    // The section of one record type (database fields, lines, labels, text
    // fields, marks, pictures, links, blocks, replicators, fonts).
    template <typename Record>
    XStack<Record>& Section() { return std::get<XStack<Record>>(sections); }
    template <typename Record>
    const XStack<Record>& Section() const { return std::get<XStack<Record>>(sections); }
    template <typename Record>
    int Count() const { return Section<Record>().GetCurCnt(); }
    FormStrPool& Strings() { return strings; }
    XStack<tagKorvatHAtom>& Handles() { return handles; }
    XStack<uint16_t>& TransMasks() { return transMasks; }
    XStack<uint16_t>& BaseMasks() { return baseMasks; }

    // --- Atoms (form_atoms.cpp) ---------------------------------------------
    // Kinds are FT_LINE, FT_LABEL, FT_TEXT, FT_MARK and FT_PICT; sections are
    // visited in that order. Record pointers stay valid until the next
    // operation that adds to, strips or sorts their section.

    // Atoms of a kind without the deleted bit; 0 and a report for another kind.
    int GetAtomsCount(uint32_t kind) const;
    // Records of all five sections, deleted ones included.
    int GetAtomsTotalCount() const;
    // The form's one cursor: kind 0 walks all five kinds in order, another
    // atom kind that kind alone. Deleted atoms are walked too. Links, blocks
    // and replicators share the cursor's index.
    tagKorvatAtom* GetFirstAtom(uint32_t kind);
    tagKorvatAtom* GetNextAtom();
    // The first atom, in section order, whose ID equals `id` on 16 characters.
    tagKorvatAtom* FindAtom(const char* id);
    // The first atom, in section order, whose ID is `name` once the blanks
    // that pad it are dropped (IdName): "Field3 " is found as "Field3".
    tagKorvatAtom* FindAtomNamed(std::string_view name);
    // Whether an atom may be given the ID `id` (its text within 16
    // characters): not empty, and no atom's, deleted ones included, once
    // the blanks that pad IDs are dropped.
    bool IsFreeId(std::string_view id);
    // The atom last added by AddAtom, by its kind and position; NULL if none.
    tagKorvatAtom* GetLastAtom();
    // The record at `index` of a kind's section; NULL when there is none.
    tagKorvatAtom* AtomAt(uint32_t kind, int index);
    const tagKorvatAtom* AtomAt(uint32_t kind, int index) const;

    // Appends a copy of a record of its kind's full size. NULL when the ID is
    // not free (IsFreeId), the kind is not an atom kind, the section is full or
    // memory runs out. Inverted edges are put in order, a line gets its
    // orientation bits, and the totals, the form's rectangle, the last added
    // atom and the modified flag follow.
    tagKorvatAtom* AddAtom(const tagKorvatAtom* record);
    // Marks an atom deleted; nothing else changes until StripDeleted.
    int DeleteAtom(tagKorvatAtom* atom);
    static int IsAtomDeleted(const tagKorvatAtom* atom);
    // Drops the deleted atoms of every section, keeping the others' order.
    // Handles and link tables are left to ArrangeAtoms and BuildLinks. The
    // holder of field values frees those of deleted fields first.
    void StripDeleted();
    // The first free ID of the kind's word followed by a number above the
    // kind's count ("Line", "Label", "Field", "Mark", "Picture", else "Atom").
    // `buffer` holds at least kNewAtomIdSize bytes.
    static constexpr int kNewAtomIdSize = 20;
    void NewAtomID(uint32_t kind, char* buffer);

    // Sorts a kind's section in place with the caller's order; the order's
    // state travels with the call, so forms sort independently.
    int SortAtoms(uint32_t kind, KorvatAtomCompare compare);
    // Appends a copy, with a new ID, of every picked and not deleted atom of
    // the kind; the copies stay picked and their sources do not.
    int CopySelection(uint32_t kind);
    // Changes the form's resolution, scaling every coordinate. 0 and nothing
    // changed for a zero resolution or a coordinate that would leave its range.
    int Scale(int xDpi, int yDpi);

    // --- Atom handles and link tables (atom_handles.cpp, link_tables.cpp) ---
    // Handles run from 1 to n over all atoms, deleted ones included, in the
    // order of the sections; each record carries its own. Adding, stripping,
    // sorting or copying atoms leaves handles and tables stale until these
    // run again.

    // Numbers every atom and rebuilds the handle table.
    int ArrangeAtoms();
    int GetHandlesCount() const;
    // The atom of a handle; NULL with a report for a handle outside 1..n or
    // an entry that names no record.
    tagKorvatAtom* GetAtomByHandle(int handle);
    // Builds the link tables: from the geometry when the form asks for it or
    // has no link records (CreateAutoLinks, the base table left as it is),
    // else from the link records, the transitive table closed over them.
    int BuildLinks();
    // The transitive table measured from the atoms' rectangles.
    int CreateAutoLinks();
    // Relation masks between two handles: LINK_SELF for a handle with
    // itself; 0 for handles outside 1..n or a table not built for them.
    uint32_t GetLMaskTrans(int hnd1, int hnd2);
    uint32_t GetLMaskBase(int hnd1, int hnd2);

    // --- Line context (line_context.cpp) ------------------------------------
    // Recomputes every line's orientation bits and both its contexts among
    // the horizontal and vertical lines, deleted ones included, and the
    // total lengths of the horizontal and the vertical lines.
    void ComputeLinesCntx();

    // --- Dump (form_dump.cpp) -------------------------------------------------
    // Writes a readable report of the whole form to the console, one line per
    // call, in a fixed order so that reports of two forms can be compared.
    // Gives the number of database-field records.
    int Print();

    // --- Strings (form_strings.cpp): handles are 1-based, 0 is no text -------
    bool IsStrHandle(int handle) const;
    // A string handle as a record stores it; one that no int holds names no text.
    static int StoredHandle(uint32_t stored)
    {
        return stored <= static_cast<uint32_t>(INT32_MAX) ? static_cast<int>(stored) : -1;
    }
    int GetStr(int handle, char* buffer, int* length);
    const char* GetStrPtr(int handle) const;
    int GetStrLen(int handle) const;
    int GetStrFileOffset(int handle, int* offset) const;
    // Length -1 is the text's own length; a text longer than 65535 characters
    // is refused. The handle, or 0.
    int AddStr(const char* text, int length);
    // Handle 0 adds; another handle is replaced, possibly under a new handle,
    // which is returned. 0 on failure.
    int SetStr(int handle, const char* text, int length);
    // A label's text, NULL when it has none; NULL for another kind.
    const char* GetAtomText(const tagKorvatAtom* label) const;
    // Gives a label `text` (NULL: none) as a new string and blanks its old
    // one; a text the pool cannot take leaves the label as it was.
    int SetAtomText(tagKorvatAtom* label, const char* text);

    // --- Fonts, links, blocks, replicators, database fields (form_tables.cpp)
    // Font 0 is the default font of the defaults record; 1..count the records.
    tagKorvatFont* GetFont(int number);
    int FindFont(const char* name) const;
    int AddFont();

    int GetLinksCount() const { return Count<tagKorvatLink>(); }
    tagKorvatLink* GetFirstLink() { return FirstRecord<tagKorvatLink>(); }
    tagKorvatLink* GetNextLink() { return NextRecord<tagKorvatLink>(); }
    tagKorvatLink* FindLink(const char* id);
    // Both atom IDs must name atoms: ER_LINK_FIRST_ID or ER_LINK_SECOND_ID.
    int AddLink(const tagKorvatLink* link);

    int GetBlocksCount() const { return Count<tagKorvatBlock>(); }
    tagKorvatBlock* GetFirstBlock() { return FirstRecord<tagKorvatBlock>(); }
    tagKorvatBlock* GetNextBlock() { return NextRecord<tagKorvatBlock>(); }
    tagKorvatBlock* FindBlock(const char* id);
    int AddBlock(const tagKorvatBlock* block);

    int GetRplsCount() const { return Count<tagKorvatRpl>(); }
    tagKorvatRpl* GetFirstRpl() { return FirstRecord<tagKorvatRpl>(); }
    tagKorvatRpl* GetNextRpl() { return NextRecord<tagKorvatRpl>(); }
    tagKorvatRpl* FindRpl(const char* id);
    int AddRpl(const tagKorvatRpl* rpl);

    // n > 0 replaces the table by a copy of `records`; 0 empties it.
    int SetDbFields(int n, const tagKorvatDbField* records);
    int GetDbFieldsCount() const { return Count<tagKorvatDbField>(); }
    tagKorvatDbField* GetDbFields() { return Section<tagKorvatDbField>().GetData(); }
    int FindDbField(const char* id, int* index) const;
    int GetDbFieldByNo(int index, tagKorvatDbField* buffer) const;

    // --- Alphabet sets of text fields (alphabet.cpp) --------------------------
    static void GetAlphaTable(const tagKorvatText* field, char* table);
    static void SetAlphaString(tagKorvatText* field, const char* text);
    // Writes the allowed codes in ascending order and a NUL (at most 257
    // bytes); returns the address of the NUL.
    static char* GetAlphaString(const tagKorvatText* field, char* buffer);

private:
    // Records `code`, writes the trace line of the caller's place, gives 0.
    int Fail(int16_t code, std::source_location where = std::source_location::current());
    int16_t ReadBlocks(BlockReader& reader);
    int16_t CheckTables() const;
    bool WriteBlocks(XFile& file) const;
    bool AnySectionBad() const;

    int SectionCount(uint32_t kind) const;
    void SetKindTotal(uint32_t kind, int count);
    // The next cursor position; never past INT_MAX however often it is asked.
    void AdvanceCursor();
    // The atom under the cursor; a walk of all kinds moves on over the ends
    // of sections.
    tagKorvatAtom* CursorAtom();
    // The first atom, in section order, whose head `matches` holds for.
    template <typename Matches>
    tagKorvatAtom* FindAtomWhere(Matches matches);
    template <typename Record>
    int CopyPicked(uint32_t kind);
    std::optional<uint32_t> DuplicateStr(uint32_t stored);
    // An n x n table of zeros for the current handles; 0 when it cannot be made.
    int CreateLinkTable(XStack<uint16_t>& table);
    // ORs the mask of every link record into a table, by its atoms' handles.
    void StoreLinkRecords(XStack<uint16_t>& table);
    uint32_t LinkMask(XStack<uint16_t>& table, int hnd1, int hnd2);
    // Runs one pass of a rescale over every coordinate it scales.
    void ScaleAll(Rescale& pass);
    // Appends to a section whose count the totals keep in 16 bits: 1, or 0
    // with a report when it is full or memory runs out.
    template <typename Record>
    int AppendCounted(const Record& record, int* index = nullptr);

    template <typename Record>
    Record* RecordAt(int index)
    {
        XStack<Record>& section = Section<Record>();
        return index >= 0 && index < section.GetCurCnt() ? section.GetData() + index : nullptr;
    }
    template <typename Record>
    Record* FirstRecord()
    {
        cursor.index = 0;
        return RecordAt<Record>(0);
    }
    template <typename Record>
    Record* NextRecord()
    {
        AdvanceCursor();
        return RecordAt<Record>(cursor.index);
    }

    tagKorvatInfo info;
    int modified = 0;
    int16_t error = 0;
    // In the order of the form file's blocks 1 to 10.
    std::tuple<XStack<tagKorvatDbField>, XStack<tagKorvatLine>, XStack<tagKorvatLabel>, XStack<tagKorvatText>,
        XStack<tagKorvatMark>, XStack<tagKorvatPict>, XStack<tagKorvatLink>, XStack<tagKorvatBlock>,
        XStack<tagKorvatRpl>, XStack<tagKorvatFont>>
        sections;
    FormStrPool strings;
    XStack<tagKorvatHAtom> handles;
    XStack<uint16_t> transMasks;
    XStack<uint16_t> baseMasks;
    PathRecord path;

    // One cursor for the atom, link, block and replicator walks.
    struct Cursor {
        int index = 0;
        uint32_t kind = 0;  // kind walked; 0 before the first atom walk
        int allKinds = 0;   // walking all five kinds
        int kindPos = 0;    // position of `kind` in the order of the five
    } cursor;
    uint32_t lastAddedKind = 0; // 0: none added
    int lastAddedIndex = 0;
};

template <typename Record>
int FormContainer::AppendCounted(const Record& record, int* index)
{
    XStack<Record>& section = Section<Record>();
    // The totals keep these counts in 16 bits: one record more would wrap the
    // count, and a form saved so could not be read back.
    if (!HH_CHECK(section.GetCurCnt() < 0xFFFF))
        return 0;
    return section.Push(&record, index);
}

} // namespace korvat
