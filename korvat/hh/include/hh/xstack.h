#pragma once
// A growable array of fixed-size records over an XPool, stored in a file as
// one block of all its elements.
//
// Elements lie back to back at multiples of sizeof(T), in a block from the
// allocator, so a T* into the stack is as aligned as T needs: alignof(T)
// divides sizeof(T), and a packed record (the form model's 461-byte marks,
// say) needs no alignment at all. Elements are moved as bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <hh/assertion.h>
#include <hh/error_codes.h>
#include <hh/xfile.h>
#include <hh/xpool.h>

template <typename T>
class XStack {
    static_assert(std::is_trivially_copyable_v<T>, "elements are stored and moved as bytes");
    static_assert(alignof(T) <= alignof(std::max_align_t), "the allocator aligns no further");

public:
    static constexpr int kElementSize = static_cast<int>(sizeof(T));

    explicit XStack(int max_cnt = 0, int cur_cnt = 0) { Create(max_cnt, cur_cnt); }
    ~XStack() { Destroy(); }
    XStack(const XStack&) = delete;
    XStack& operator=(const XStack&) = delete;

    // Room for max_cnt elements, cur_cnt of them in use, every byte 0.
    // On failure the stack is empty and 0 comes back.
    int Create(int max_cnt, int cur_cnt)
    {
        int bytes = 0;
        if (!HH_CHECK(max_cnt>=cur_cnt) || !HH_CHECK(cur_cnt>=0) || !HH_CHECK(bytesFor(max_cnt, bytes))
            || !HH_CHECK(pool.Create(bytes))) {
            Destroy();
            return 0;
        }
        pool.Fill(0);
        MaxCnt = max_cnt;
        CurCnt = cur_cnt;
        return 1;
    }

    void Destroy()
    {
        pool.Destroy();
        MaxCnt = CurCnt = 0;
    }

    // Capacity n: the old elements stay, new ones are zero, and the count
    // is cut to n. Elements may move. 0 when memory runs out, nothing changed.
    int Grow(int n)
    {
        int bytes = 0;
        if (!HH_CHECK(bytesFor(n, bytes)))
            return 0;
        int oldBytes = pool.GetSize();
        if (!pool.SetSize(bytes)) {
            HH_REPORT_FAILURE();
            return 0;
        }
        if (bytes > oldBytes)
            std::memset(pool.GetData() + oldBytes, 0, static_cast<size_t>(bytes - oldBytes));
        MaxCnt = n;
        if (CurCnt > n)
            CurCnt = n;
        return 1;
    }

    // A count beyond the capacity is refused: 0, nothing changed.
    int SetCurCnt(int new_cnt)
    {
        if (!HH_CHECK(new_cnt <= MaxCnt) || !HH_CHECK(new_cnt>=0))
            return 0;
        CurCnt = new_cnt;
        return 1;
    }

    int GetCurCnt() const { return CurCnt; }
    int GetMaxCnt() const { return MaxCnt; }
    T* GetData() { return reinterpret_cast<T*>(pool.GetData()); }
    const T* GetData() const { return reinterpret_cast<const T*>(pool.GetData()); }
    void Fill(uint8_t byte) { pool.Fill(byte); }

    // Element i (0 <= i < count), or NULL.
    T* operator[](int i)
    {
        if (!HH_CHECK(GetData()!=NULL) || !HH_CHECK(i>=0&&i<CurCnt))
            return nullptr;
        return GetData() + i;
    }
    const T* operator[](int i) const { return const_cast<XStack&>(*this)[i]; }

    // Appends a copy of *item (zeros for NULL), doubling the capacity when
    // full (1 when empty). Stores the new index through `index` when given.
    // `item` may point into this stack. 0 when growing fails, nothing changed.
    int Push(const T* item, int* index = nullptr)
    {
        if (!HH_CHECK(CurCnt <= MaxCnt))
            return 0;
        // Growing may move the elements, and the item may be one of them.
        alignas(T) unsigned char copy[sizeof(T)];
        if (item)
            std::memcpy(copy, static_cast<const void*>(item), sizeof(T));
        if (CurCnt == MaxCnt) {
            long long wanted = CurCnt > 0 ? 2LL * CurCnt : 1;
            if (!HH_CHECK(wanted<=INT32_MAX) || !HH_CHECK(Grow(static_cast<int>(wanted))))
                return 0;
        }
        if (!HH_CHECK(CurCnt < MaxCnt))
            return 0;
        unsigned char* slot = pool.GetData();
        if (!HH_CHECK(slot!=NULL))
            return 0;
        slot += static_cast<size_t>(CurCnt) * sizeof(T);
        if (item)
            std::memcpy(slot, copy, sizeof(T));
        if (index)
            *index = CurCnt;
        ++CurCnt;
        return 1;
    }

    // The last element, NULL when empty.
    T* Top()
    {
        if (CurCnt == 0)
            return nullptr;
        T* pt = (*this)[CurCnt - 1];
        HH_CHECK(pt!=NULL);
        return pt;
    }

    int IsBad() const
    {
        return pool.IsBad() || MaxCnt < CurCnt || static_cast<long long>(pool.GetSize()) != 1LL * MaxCnt * kElementSize;
    }
    bool operator!() const { return IsBad(); }

    // Reads a block of whole elements: 0, the pool's codes, or -14 when the
    // block is no whole number of elements. Only the count is converted for
    // `swap`; the elements are the caller's to convert. The stack changes
    // only on success.
    int16_t Read(XFile& file, int swap)
    {
        XPool block;
        int16_t code = block.Read(file, swap);
        if (code != hh::ER_NONE)
            return code;
        if (!HH_CHECK(block.GetSize()%kElementSize==0))
            return hh::ER_STRUCTURE;
        pool.Swap(block);
        MaxCnt = CurCnt = pool.GetSize() / kElementSize;
        HH_CHECK(!!*this);
        return hh::ER_NONE;
    }

    // Writes the elements in use as one block. 1 on success.
    int Write(XFile& file) const
    {
        return HH_CHECK(pool.Write(file, CurCnt * kElementSize)) ? 1 : 0;
    }

private:
    static bool bytesFor(int count, int& bytes)
    {
        long long wanted = 1LL * count * kElementSize;
        if (count < 0 || wanted > INT32_MAX)
            return false;
        bytes = static_cast<int>(wanted);
        return true;
    }

    XPool pool;
    int MaxCnt = 0;
    int CurCnt = 0;
};
