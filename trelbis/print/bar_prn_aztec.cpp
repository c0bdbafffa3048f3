// Aztec images: build contexts over the outside encoder, the symbol as a
// one-bit bitmap, and the debug dumps.

#include <trelbis/bar_prn.h>

#include "print/aztec_encoder.h"
#include "print/black_white.h"
#include "support/bar_error_report.h"
#include "support/bar_files.h"

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <win/dib_stride.h>
#include <win/global_memory.h>

#include <cstring>
#include <map>

namespace {

using namespace common::literals;

constexpr const char* kModule = "bar_prn";

// Engine text is Windows-1251.
constexpr auto kNotImplemented = "пока не реализовано"_cp1251;

// Where an encoder that draws pictures puts its own.
constexpr const char* kEncoderPicture = "c:\\temp\\aztec.bmp";

// Every open context and the text buffer it was given, so that a record is
// closed once whatever the caller does, and the encoder stays loaded while
// any context is open.
std::map<const tagBarPrnAztec*, char*>& OpenContexts()
{
    static std::map<const tagBarPrnAztec*, char*> contexts;
    return contexts;
}

void FreeResult(HGLOBAL& result)
{
    if (!result)
        return;
    GlobalUnlock(result);
    GlobalFree(result);
    result = nullptr;
}

void SetOpeningOptions(tagAztecEncodeParm& params)
{
    params.errorCorrection = 4;
    params.fullRange = 1;
}

// The encoder may only hand back bits at the start of its block, holding
// the whole symbol: everything after this reads height x row bytes there.
bool ValidSymbol(HGLOBAL block, const tagAztecBitmap& bitmap)
{
    if (!block || !bitmap.bits || bitmap.height <= 0 || bitmap.width <= 0 || bitmap.width > INT16_MAX ||
        bitmap.height > INT16_MAX)
        return false;
    const size_t bytes = static_cast<size_t>(AztecRowBytes(bitmap.width)) * static_cast<size_t>(bitmap.height);
    return GlobalHandle(bitmap.bits) == block && GlobalSize(block) >= bytes;
}

void Dump(const tagBarPrnAztec& context, const tagAztecBitmap& bitmap)
{
    if (!std::memchr(context.dumpPath, '\0', sizeof context.dumpPath))
        return; // no terminated path: nothing to write to
    if (context.dumpAsText)
        WriteBlackWhiteText(context.dumpPath, bitmap.width, bitmap.height, bitmap.bits);
    else
        WriteBlackWhiteTiff(context.dumpPath, static_cast<int16_t>(bitmap.width), static_cast<int16_t>(bitmap.height),
                            static_cast<int16_t>(context.xResolution), static_cast<int16_t>(context.yResolution),
                            bitmap.bits);
}

// The symbol's rows into the bitmap's lines, bottom line first: a set
// (dark) module becomes a clear (black) pixel; padding stays white.
void CopyInverted(const tagAztecBitmap& bitmap, uint8_t* bits, size_t lineBytes)
{
    const size_t rowBytes = static_cast<size_t>(AztecRowBytes(bitmap.width));
    std::memset(bits, 0xFF, lineBytes * bitmap.height);
    for (int32_t row = 0; row < bitmap.height; ++row) {
        const unsigned char* from = bitmap.bits + row * rowBytes;
        uint8_t* to = bits + (bitmap.height - 1 - row) * lineBytes;
        for (size_t i = 0; i < rowBytes; ++i)
            to[i] = static_cast<uint8_t>(~from[i]);
        for (int32_t x = bitmap.width; x < static_cast<int32_t>(rowBytes * 8); ++x)
            to[x >> 3] |= static_cast<uint8_t>(0x80u >> (x & 7));
    }
}

} // namespace

bool BAR_PRN_OpenAztec(tagBarPrnAztec* context)
{
    if (!context)
        return false;
    if (OpenContexts().count(context))
        BAR_PRN_CloseAztec(context);
    std::memset(context, 0, sizeof *context);
    SetOpeningOptions(context->params);
    context->format = 0;

    char* text = static_cast<char*>(basloMalloc(BAR_AZTEC_TEXT_SIZE));
    if (!text) {
        BAR_REPORT_ERROR(kModule, 1, "BAR_PRN_OpenAztec", "malloc failed", nullptr);
        return false;
    }
    std::memset(text, 0, BAR_AZTEC_TEXT_SIZE);
    switch (AztecEncoderAcquire()) {
    case AztecEncoderLoad::Loaded:
        break;
    case AztecEncoderLoad::NoLibrary:
        basloFree(text);
        BAR_REPORT_ERROR(kModule, 2, "BAR_PRN_OpenAztec", "LoadLibrary failed(azten32.dll)", nullptr);
        return false;
    case AztecEncoderLoad::NoEncodeEntry:
        basloFree(text);
        BAR_REPORT_ERROR(kModule, 3, "BAR_PRN_OpenAztec", "cannot load entry point waAztecEncode", nullptr);
        return false;
    }
    context->params.text = text;
    OpenContexts()[context] = text;
    return true;
}

bool BAR_PRN_BuildAztec(tagBarPrnAztec* context, tagAztecBitmap* result)
{
    if (!context || !result)
        return false;
    if (context->result) {
        FreeResult(context->result);
        result->bits = nullptr;
    }
    if (context->format == BAR_FORMAT_SECOND) {
        BAR_REPORT_ERROR(kModule, 1, "BAR_PRN_BuildAztec", kNotImplemented.c_str(), nullptr);
        return false;
    }
    if (context->format != BAR_FORMAT_AZTEC) {
        BAR_REPORT_ERROR(kModule, 2, "BAR_PRN_BuildAztec", "unknown barcode format", nullptr);
        return false;
    }
    const auto open = OpenContexts().find(context);
    const AztecEncoderEntries* encoder = AztecEncoder();
    if (open == OpenContexts().end() || !encoder) {
        BAR_REPORT_ERROR(kModule, 3, "BAR_PRN_BuildAztec", "context is not open", nullptr);
        return false;
    }
    // The caller writes into the context's own buffer, which bounds the text.
    context->params.text = open->second;
    context->params.length = static_cast<int32_t>(strnlen(open->second, BAR_AZTEC_TEXT_SIZE));

    if (encoder->encodeFile) {
        if (const auto picture = BarPathForWriting(kEncoderPicture))
            encoder->encodeFile(&context->params, picture->c_str());
    }
    context->result = encoder->encode(&context->params, &result->height, &result->width, &result->bits);
    if (!ValidSymbol(context->result, *result))
        return false;
    if (context->dump)
        Dump(*context, *result);
    return true;
}

bool BAR_PRN_BuildAztec_DIB(tagBarPrnAztec* context, DibInfo** out)
{
    if (!out)
        return false;
    *out = nullptr;
    tagAztecBitmap bitmap{};
    if (!BAR_PRN_BuildAztec(context, &bitmap)) {
        BAR_REPORT_ERROR(kModule, 1, "BAR_PRN_BuildAztec_DIB", "BAR_PRN_BuildAztec failed", nullptr);
        return false;
    }
    const int width = AztecRowBytes(bitmap.width) * 8;
    DibInfo* dib = CreateBlackWhite(width, bitmap.height, context->xResolution, context->yResolution);
    if (!dib) {
        BAR_REPORT_ERROR(kModule, 2, "BAR_PRN_BuildAztec_DIB", "CreateBlackWhite failed", nullptr);
        return false;
    }
    uint8_t* bits = reinterpret_cast<uint8_t*>(dib) + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
    CopyInverted(bitmap, bits, DibStride(static_cast<uint64_t>(width), 1));
    *out = dib;
    return true;
}

bool BAR_PRN_CloseAztec(tagBarPrnAztec* context)
{
    if (!context)
        return true;
    const auto open = OpenContexts().find(context);
    if (open != OpenContexts().end()) {
        basloFree(open->second);
        context->params.text = nullptr;
        FreeResult(context->result);
        OpenContexts().erase(open);
        AztecEncoderRelease();
    }
    context->format = 0;
    return true;
}
