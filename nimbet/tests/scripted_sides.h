#pragma once
// The caller's side of a read or a write, scripted by the tests. The
// handshake's callbacks carry no context, so each script is static; every
// test starts from NimbetTest, which resets both.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine_testing/scratch_dir.h"
#include "grulen/assert_report.h"
#include "grulen/console.h"
#include "grulen/grulen_object.h"
#include "imagekit/imagekit.h"
#include "nimbet/nimbet.h"

namespace nimbet_testing {

inline std::vector<RGBQUAD> tableOf(const tagImgInfo& info)
{
    if (!info.colorTable)
        return {};
    return {info.colorTable, info.colorTable + info.colors};
}

// Reading: takes the lines the file hands over.
struct Consumer {
    static inline std::function<void(tagImgInfo&)> bid; // applied to the offer after step = CS_BID
    static inline bool refuseOffer = false;
    static inline bool refuseConfirm = false;
    static inline tagImgInfo offer{};
    static inline std::vector<RGBQUAD> offeredTable;
    static inline tagImgInfo confirmed{};
    static inline std::vector<int32_t> replies; // transfer results in order; then the whole piece
    static inline std::vector<uint32_t> pieces;
    static inline std::vector<uint8_t> bytes;
    static inline int negotiates = 0;
    static inline int closes = 0;

    static void reset()
    {
        bid = nullptr;
        refuseOffer = refuseConfirm = false;
        offer = confirmed = tagImgInfo{};
        offeredTable.clear();
        replies.clear();
        pieces.clear();
        bytes.clear();
        negotiates = closes = 0;
    }

    static int negotiate(tagImgInfo* info)
    {
        if (negotiates++ == 0) {
            offer = *info;
            offeredTable = tableOf(*info);
            if (refuseOffer)
                return 0;
            info->step = CS_BID;
            if (bid)
                bid(*info);
            return 1;
        }
        confirmed = *info;
        return refuseConfirm ? 0 : 1;
    }

    static int32_t transfer(void* buffer, int32_t length)
    {
        const size_t call = pieces.size();
        pieces.push_back(uint32_t(length));
        const int32_t reply = call < replies.size() ? replies[call] : length;
        const auto* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + std::clamp(reply, 0, length));
        return reply;
    }

    static void close() { ++closes; }

    static tagImgImport methods() { return {negotiate, transfer, nullptr, close}; }
};

// Bids for the file's own samples, without a colour table.
inline void bidOwnSamples(tagImgInfo& info)
{
    info.colors = 0;
    info.colorTable = nullptr;
}

// Bids for 8-bit grey.
inline void bidGrey(tagImgInfo& info)
{
    bidOwnSamples(info);
    info.samples = 1;
    info.bitsPerSample = 8;
}

// Writing: hands over the lines of `data`, in delivery order.
struct Producer {
    static inline tagImgInfo offer{};
    static inline bool refuseOffer = false;
    static inline bool refuseConfirm = false;
    static inline std::function<void(tagImgInfo&)> confirm; // applied after step = CS_CONFIRM
    static inline tagImgInfo bid{};
    static inline std::vector<RGBQUAD> bidTable;
    static inline std::vector<uint8_t> data;
    static inline size_t position = 0;
    static inline uint32_t pieceLimit = 0; // the most bytes one transfer gives; 0: as many as asked
    static inline int32_t afterData = 0;   // the reply once data has run out
    static inline int transfers = 0;
    static inline int negotiates = 0;
    static inline int closes = 0;

    static void reset()
    {
        offer = bid = tagImgInfo{};
        refuseOffer = refuseConfirm = false;
        confirm = nullptr;
        bidTable.clear();
        data.clear();
        position = 0;
        pieceLimit = 0;
        afterData = 0;
        transfers = negotiates = closes = 0;
    }

    // An offer of width x height pixels, samples x bits, lines padded to
    // double words, first line first.
    static void offerImage(uint16_t width, uint16_t height, uint8_t samples, uint8_t bits, uint8_t polarity = 1)
    {
        offer = tagImgInfo{};
        offer.width = width;
        offer.height = height;
        offer.samples = samples;
        offer.bitsPerSample = bits;
        offer.planes = 1;
        offer.polarity = polarity;
        offer.version = IMGINFO_VERSION;
        offer.alignment = ALIGN_DWORD;
        offer.bytesPerLine = uint16_t(imagekit::rowStride(width, samples * bits));
        offer.xResolution = 200;
        offer.yResolution = 100;
    }

    static int negotiate(tagImgInfo* info)
    {
        if (negotiates++ == 0) {
            if (refuseOffer)
                return 0;
            *info = offer;
            info->step = CS_OFFER;
            return 1;
        }
        bid = *info;
        bidTable = tableOf(*info);
        if (refuseConfirm)
            return 0;
        info->step = CS_CONFIRM;
        if (confirm)
            confirm(*info);
        return 1;
    }

    static int32_t transfer(void* buffer, int32_t length)
    {
        ++transfers;
        if (position >= data.size())
            return afterData;
        size_t n = std::min(size_t(length), data.size() - position);
        if (pieceLimit)
            n = std::min<size_t>(n, pieceLimit);
        std::memcpy(buffer, data.data() + position, n);
        position += n;
        return int32_t(n);
    }

    static void close() { ++closes; }

    static tagImgImport methods() { return {negotiate, transfer, nullptr, close}; }
};

// Reports of the base library are recorded, the scripts reset, the transfer
// buffer switched off, and every file goes to the test's own folder.
class NimbetTest : public ::testing::Test {
protected:
    static inline std::vector<std::string> asserts;
    static inline std::vector<std::string> console;

    void SetUp() override
    {
        asserts.clear();
        console.clear();
        grulenSetAssertHandler([](const char* expression, const char*, int, const char*) {
            asserts.emplace_back(expression);
            return int(GRULEN_ASSERT_CONTINUE);
        });
        grulenSetConsoleHandler([](const char* text) {
            console.emplace_back(text);
            return 0;
        });
        Consumer::reset();
        Producer::reset();
        nimbetSetBufferSize(0);
        imagekit::clearErrors();
    }

    void TearDown() override
    {
        EXPECT_EQ(GrulenObject::GetError(), ER_NONE) << "the base library's shared code was left pending";
        nimbetSetBufferSize(0);
        grulenSetConsoleHandler(nullptr);
        grulenSetAssertHandler(nullptr);
    }

    engine_testing::ScratchDir scratch;
};

// An image of the kit, its pixel bytes given row by row (each row padded).
inline imagekit::Image makeImage(int32_t width, int32_t height, int bits, const std::vector<imagekit::Rgb>& palette,
                                 const std::vector<std::vector<uint8_t>>& rows, uint16_t dpi = 0)
{
    imagekit::ImageHeader header;
    header.width = width;
    header.height = height;
    header.bitsPerPixel = bits;
    header.palette = palette.empty() && bits != 24 ? imagekit::greyPalette(bits) : palette;
    header.xDpi = header.yDpi = dpi;
    auto image = imagekit::Image::create(header);
    EXPECT_TRUE(image.ok());
    for (int32_t y = 0; y < height && y < int32_t(rows.size()); ++y)
        std::copy(rows[y].begin(), rows[y].end(), image->row(y).begin());
    return std::move(image.value());
}

inline void saveFixture(const std::string& path, const imagekit::Image& image, imagekit::FormatNumber format)
{
    const imagekit::Status saved = imagekit::saveImage(path, image, format);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
}

inline std::vector<imagekit::Rgb> ramp(bool rising)
{
    std::vector<imagekit::Rgb> table(256);
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = uint8_t(rising ? i : 255 - i);
        table[i] = imagekit::rgb(v, v, v);
    }
    return table;
}

} // namespace nimbet_testing
