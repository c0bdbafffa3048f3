#pragma once
// A growable array of fixed-size elements (tags) over a pool: CurCnt
// elements in use out of a capacity of MaxCnt, stored contiguously as their
// raw bytes. The first push makes room for one element, later pushes double
// the room. On disk it is the pool form of the elements in use.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "grulen/allocator.h"
#include "grulen/assert_report.h"
#include "grulen/bin_file.h"
#include "grulen/mem_pool.h"

template <class T>
class TagStack : public MemPool, public virtual FSizeGrower {
    static_assert(std::is_trivially_copyable_v<T>, "elements are stored and read back as raw bytes");

public:
    // Room for max_cnt elements, the first cur_cnt of them in use (their
    // bytes as the allocator gave them). A cur_cnt above max_cnt is reported
    // and cut to it.
    explicit TagStack(uint32_t max_cnt = 0, uint32_t cur_cnt = 0)
    {
        const uint64_t bytes = uint64_t(max_cnt) * sizeof(T);
        if (bytes > UINT32_MAX) {
            GRULEN_REPORT("0");
            return;
        }
        Create(uint32_t(bytes));
        MaxCnt = max_cnt;
        if (cur_cnt > max_cnt)
            GRULEN_REPORT("max_cnt >= cur_cnt");
        CurCnt = std::min(cur_cnt, max_cnt);
    }
    TagStack(const TagStack&) = delete;
    TagStack& operator=(const TagStack& src)
    {
        if (AssignFrom(src)) {
            MaxCnt = src.MaxCnt;
            CurCnt = src.CurCnt;
        }
        return *this;
    }

    // 1 when the pool is bad, more elements are in use than there is room
    // for, or the volume does not match the capacity.
    int operator!() const
    {
        return MemPool::operator!() || CurCnt > MaxCnt || uint64_t(MaxCnt) * sizeof(T) != Volume;
    }

    // Element i of those in use. A bad index is reported and answered with a
    // scratch element outside the stack, so nothing of the stack is touched.
    T& operator[](uint32_t i) { return *at(i); }
    const T& operator[](uint32_t i) const { return *at(i); }

    uint32_t GetCurCnt() const { return CurCnt; }
    uint32_t GetMaxCnt() const { return MaxCnt; }
    // A count above the capacity is reported and ignored.
    void SetCurCnt(uint32_t new_cnt)
    {
        if (new_cnt > MaxCnt) {
            GRULEN_REPORT("new_cnt <= MaxCnt");
            return;
        }
        CurCnt = new_cnt;
    }

    // Appends *item (a NULL item leaves the new element as the block holds
    // it); i receives its index. 1, or 0 with the count unchanged.
    int Push(const T* item, uint32_t& i)
    {
        if (CurCnt > MaxCnt) {
            GRULEN_REPORT("CurCnt <= MaxCnt");
            return 0;
        }
        if (CurCnt == MaxCnt) {
            const uint32_t newMax = GrowSize(uint32_t(uint64_t(MaxCnt) * sizeof(T)), sizeof(T), 0) / sizeof(T);
            if (newMax <= MaxCnt || !Resize(newMax)) {
                GRULEN_REPORT("0");
                return 0;
            }
        }
        i = CurCnt;
        if (!Data) {
            GRULEN_REPORT("0");
            return 0;
        }
        if (item && !CopyElement(elementAt(i), item)) {
            GRULEN_REPORT("0");
            return 0;
        }
        ++CurCnt;
        return 1;
    }

    // Room for new_max elements, keeping the leading ones; 1/0.
    int Resize(uint32_t new_max)
    {
        const uint64_t bytes = uint64_t(new_max) * sizeof(T);
        if (bytes > UINT32_MAX || !Realloc(uint32_t(bytes))) {
            GRULEN_REPORT("0");
            return 0;
        }
        MaxCnt = new_max;
        CurCnt = std::min(CurCnt, new_max);
        return 1;
    }

    void Flush()
    {
        Destroy();
        MaxCnt = CurCnt = 0;
    }

    virtual void CopyElementsFrom(const T* src) { CopyFrom(src, int32_t(usedBytes())); }
    virtual void CopyElementsTo(T* dst) { CopyTo(dst, int32_t(usedBytes())); }
    // One element's bytes; an element type with deeper copies overrides it
    // and answers 0 for a failure.
    virtual int CopyElement(T* dst, const T* src)
    {
        std::memcpy(static_cast<void*>(dst), src, sizeof(T));
        return 1;
    }

    // Loads the pool form: a block that is not whole elements, or that
    // claims more bytes than the file has left, is ER_STRUCTURE and nothing
    // is allocated. Every element read is in use. 0, or the code.
    short bRead(BinFile& f)
    {
        const short err = ReadBlock(f, sizeof(T));
        if (err != ER_NONE) {
            GRULEN_REPORT("0");
            return err;
        }
        MaxCnt = CurCnt = Volume / sizeof(T);
        if (operator!())
            GRULEN_REPORT("!!*this");
        return ER_NONE;
    }
    int Read(BinFile& f, short& err)
    {
        err = bRead(f);
        return err == ER_NONE;
    }
    int Read(BinFile& f)
    {
        short err;
        return Read(f, err);
    }
    // The elements in use in the pool form; 1/0.
    int Write(BinFile& f) const
    {
        if (operator!() || !WriteCount(f, usedBytes())) {
            GRULEN_REPORT("0");
            return 0;
        }
        return 1;
    }

    void Swap(TagStack& other) noexcept
    {
        SwapBlock(other);
        std::swap(MaxCnt, other.MaxCnt);
        std::swap(CurCnt, other.CurCnt);
    }

protected:
    uint32_t MaxCnt = 0;
    uint32_t CurCnt = 0;

private:
    uint32_t usedBytes() const { return uint32_t(std::min<uint64_t>(uint64_t(CurCnt) * sizeof(T), Volume)); }
    T* elementAt(uint32_t i) const { return reinterpret_cast<T*>(BPtr(0) + uint64_t(i) * sizeof(T)); }

    T* at(uint32_t i) const
    {
        const bool hasBlock = Data != nullptr;
        if (!hasBlock)
            GRULEN_REPORT("GetData()!=NULL");
        const bool inUse = i < CurCnt;
        if (!inUse)
            GRULEN_REPORT("i<CurCnt");
        if (hasBlock && inUse) {
            if (!operator!())
                return elementAt(i);
            GRULEN_REPORT("!!*this");
        }
        static T scratch;
        scratch = T{};
        return &scratch;
    }
};
