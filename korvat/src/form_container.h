#pragma once
// One open form in memory: the header record and every section of the form
// file, held in the file's own layout, plus the little the library needs at
// run time (a last error, a modified flag, the folder of the form file).

#include <cstdint>
#include <source_location>
#include <tuple>

#include <hh/pathrecord.h>
#include <hh/xfile.h>
#include <hh/xstack.h>
#include <korvat/form_info.h>

#include "form_errors.h"
#include "form_str_pool.h"

namespace korvat {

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

private:
    // Records `code`, writes the trace line of the caller's place, gives 0.
    int Fail(int16_t code, std::source_location where = std::source_location::current());
    int16_t ReadBlocks(BlockReader& reader);
    int16_t CheckTables() const;
    bool WriteBlocks(XFile& file) const;
    bool AnySectionBad() const;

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
};

} // namespace korvat
