#pragma once
// XImxsInvertor: the negative of another reader's picture, row by row.
// 1-bit and 24-bit rows come out with every bit inverted; 4- and 8-bit
// rows come out as they are, with each palette colour complemented. The
// source must outlive the invertor.

#include <pexlo/iimxs.h>
#include <pexlo_export.h>

class PEXLO_EXPORT XImxsInvertor final : public IImxs {
public:
    explicit XImxsInvertor(IImxs& source) : source_(source) {}

    bool Open(int mode) override;
    bool GetInfo(tagImxsInfo& info) override;
    int32_t Read(uint8_t* buffer, int32_t row, int32_t count) override;
    void Close() override;

private:
    IImxs& source_;
    tagImxsInfo info_{};
    bool open_ = false;
};
