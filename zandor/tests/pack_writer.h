#pragma once
// The crash test's writer: carries out the model's operations on an open
// pack through its record files, its text heap and the chain routines, the
// way the pack's own operations do. Each call belongs to a commit of the
// caller's.

#include "pack_model.h"
#include "zandor_pack.h"

namespace zandor_testing {

class PackWriter {
public:
    explicit PackWriter(ZandorPack& pack) : pack(pack) {}
    // false when any step failed.
    bool Apply(const Op& op);

private:
    bool AddType();
    bool AddField(uint32_t type, uint32_t before);
    bool AddDoc(uint32_t before);
    bool AddPage(uint32_t type, uint32_t before, uint32_t doc);
    bool MovePage(uint32_t page, uint32_t doc, uint32_t before);
    bool AddValue(uint32_t page, uint32_t before, int16_t field, const std::string& text);
    bool RemoveValue(uint32_t value);
    bool SetText(uint32_t value, const std::string& text);
    bool JoinDoc(uint32_t page, tagZandorPage& record, uint32_t doc, uint32_t before);

    XRecFile& Records(int nn) { return pack.Records(nn); }
    template <typename Record>
    bool Read(int nn, uint32_t h, Record& record)
    {
        return Records(nn).Read(&record, static_cast<int>(h)) == 1;
    }
    template <typename Record>
    bool Write(int nn, uint32_t h, const Record& record)
    {
        return Records(nn).Write(&record, static_cast<int>(h)) == 1;
    }

    ZandorPack& pack;
};

} // namespace zandor_testing
