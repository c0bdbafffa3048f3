// libFuzzer entry: a pack whose files come from the input, opened (a
// journal left in it rolled back first), read record by record and text by
// text, walked through the pack's operations (types, fields, documents,
// pages in every mode, values, images, lists, page-image links, frame
// queries), merged into a new pack, changed a little, and closed.
//
// Input: any number of pieces {file (u8: 0 main, 1 + NN for $NN, 14 the
// journal, 15 and 16 no $11 and no $12), length (u16, little-endian),
// bytes}; a file no piece gives is that of an empty pack.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <baslo/baslo.h>

#include <zandor/zandor.h>

#include "fuzz_support.h"
#include "zandor_pack2.h"

namespace {

namespace fs = std::filesystem;

// Builds a pack on disk from the input's bytes and drives one ZandorPack2 over it from Open to
// Close. The entry overlays the input's pieces on EmptyPack, writes them under Folder, then runs
// the reading walks, the merge and last the changes, so the earlier steps see what the input gave.
// No result is compared with an expected one: a finding is a crash, a hang or a sanitizer's
// report. File numbers link the parts: 0 is the main file and NN + 1 is $NN, while this table, in
// bytes, is indexed by NN itself, so $03 has 1024.
const int kRecordSizes[] = {2048, 2048, 2048, 1024, 512, 128, 128, 48, 128, 8, 0, 32, 64};

std::string Suffix(int file)
{
    if (file == 0)
        return "zandor";
    if (file == 14)
        return "$jn";
    char suffix[16];
    // The number is one above the suffix: file 3 gives "$02" and file 13 gives "$12".
    std::snprintf(suffix, sizeof suffix, "$%02d", file - 1);
    return suffix;
}

// The files of a new, empty pack.
std::map<int, std::string> EmptyPack()
{
    std::map<int, std::string> files;
    std::string header(2048, '\0');
    header[16] = 1;
    files[0] = header;
    for (int nn = 0; nn <= 12; ++nn) {
        std::string file;
        // $10 has record size 0 and stays an empty file without a header; each of the others gets
        // 16 bytes, four 32-bit words in the machine's byte order with the record size third, and
        // no records.
        if (kRecordSizes[nn] != 0) {
            const uint32_t words[] = {0x465258, 12345, static_cast<uint32_t>(kRecordSizes[nn]), 16};
            file.assign(reinterpret_cast<const char*>(words), sizeof words);
        }
        files[nn + 1] = file;
    }
    return files;
}

const fs::path& Folder()
{
    // Made at the first call and kept until the process ends, so all inputs share one folder and
    // the entry has to remove an earlier input's files itself.
    static const fuzz::TempFolder folder("zandor-fuzz");
    return folder.path();
}

void ReadEverything(ZandorPack2& pack)
{
    // Must hold the largest record; 2048 is the highest size in kRecordSizes.
    uint8_t record[2048];
    for (int nn = 0; nn < ZandorPack::kRecordFiles; ++nn) {
        XRecFile& file = pack.Records(nn);
        // Record numbers start at 1, so the count itself is the last valid one. Heap handles below
        // run the same way.
        for (int n = 1; n <= file.GetCount(); ++n)
            file.Read(record, n);
    }
    XTxtHeap& heap = pack.Heap();
    for (int handle = 1; handle <= heap.Index().GetCount(); ++handle)
        heap.Get(handle);
}

// Steps from 0 with `step` at most `count` + 1 times: a looping chain must
// not hold the walk, whatever the library does.
template <typename Step>
std::vector<int32_t> Walk(int32_t count, Step step)
{
    std::vector<int32_t> seen;
    // A handle of 0 or less ends the walk. With count 2 and a chain 1, 2, 1, 2 and so on, seen
    // becomes 1, 2, 1 and the walk stops at size 3. One entry more than count is let through, so a
    // chain of full length is never cut short; a negative count keeps nothing.
    for (int32_t h = step(0); h > 0 && static_cast<int32_t>(seen.size()) <= count; h = step(h))
        seen.push_back(h);
    return seen;
}

void WalkTypes(ZandorPack2& pack)
{
    uint8_t descr[1024];
    const int32_t links = pack.Records(ZandorPack::kPageDocLinks).GetCount();
    // The list calls get a bare pointer and no capacity, so the buffer is sized beforehand, one
    // entry per link record. The extra entry keeps data() pointing at real storage when there are
    // no links, and max keeps a negative count from turning into a huge size.
    std::vector<int32_t> out(static_cast<size_t>(std::max(links, 0)) + 1);
    for (int32_t t = 1; t <= pack.GetDocTypesCount(); ++t) {
        pack.GetDocTypeDescr(t, descr);
        pack.GetDocsCount(1, t);
        pack.GetChildPageTypes(t, out.data());
    }
    const int32_t formTypes = pack.GetFormTypesCount();
    std::vector<int32_t> forms(static_cast<size_t>(std::max(formTypes, 0)) + 1);
    for (int32_t t = 1; t <= pack.GetPageTypesCount(); ++t) {
        pack.GetPageTypeDescr(t, descr);
        pack.GetPagesCount(2, t);
        pack.GetFieldsCount(1, t);
        pack.GetParentDocTypes(t, out.data());
        pack.GetChildFormTypes(t, forms.data());
        pack.GetPage2DocData(t, 1, descr);
        const int32_t fields = pack.GetFieldsCount(0, 0);
        Walk(fields, [&](int32_t f) { return pack.GetNextField(f, 1, t); });
        Walk(fields, [&](int32_t f) { return pack.GetPrevField(f, 1, t); });
    }
    for (int32_t t = 1; t <= formTypes; ++t)
        pack.GetParentPageType(t, descr);
}

void WalkPages(ZandorPack2& pack)
{
    uint8_t descr[64];
    const int32_t pages = pack.Records(ZandorPack::kPages).GetCount();
    const int32_t docs = pack.Records(ZandorPack::kDocs).GetCount();
    // The cap bounds the nested loop at the end: 64 pages by 64 fields is at most 4096 value reads
    // per input.
    const int32_t fields = std::min(pack.GetFieldsCount(0, 0), 64);
    // Both option values are walked, and 1 is the last one set. WalkTypes has run before any
    // SetOptions; WalkImages follows without setting its own.
    for (uint32_t options : {0u, 1u}) {
        pack.SetOptions(options);
        for (int32_t mode = 0; mode <= 2; ++mode) {
            Walk(pages, [&](int32_t g) { return pack.GetNextPage(g, mode, 1); });
            Walk(pages, [&](int32_t g) { return pack.GetPrevPage(g, mode, 1); });
        }
        // The document chain is walked to its end first, and the resulting list lives as long as
        // the loop, so the page walks inside cannot disturb it.
        for (int32_t d : Walk(docs, [&](int32_t d) { return pack.GetNextDoc(d, 0); })) {
            pack.GetDocType(d);
            pack.GetDocDescr(d, descr);
            Walk(pages, [&](int32_t g) { return pack.GetNextPage(g, 3, d); });
            Walk(pages, [&](int32_t g) { return pack.GetPrevPage(g, 3, d); });
        }
    }
    uint8_t geometry[16];
    // Goes by number rather than along a chain, so it also asks about page records that no chain
    // reaches.
    for (int32_t g = 1; g <= std::min(pages, 64); ++g) {
        pack.GetPageType(g);
        pack.GetParentDoc(g);
        pack.GetPageImage(g);
        pack.GetPageDescr(g, descr);
        pack.GetSuppressedList(g, nullptr);
        for (int32_t f = 1; f <= fields; ++f)
            pack.GetFieldValue(g, f, geometry);
    }
}

void WalkImages(ZandorPack2& pack)
{
    uint8_t descr[32];
    const int32_t images = pack.GetImagesCount(0, 0);
    pack.GetImageRoot();
    for (int32_t mode : {0, 1}) {
        Walk(images, [&](int32_t i) { return pack.GetNextImage(i, mode, 0); });
        Walk(images, [&](int32_t i) { return pack.GetPrevImage(i, mode, 0); });
    }
    // Asks by number, whether or not the walks above came to the image, and stops at 64 to keep an
    // input quick.
    for (int32_t i = 1; i <= std::min(images, 64); ++i) {
        pack.GetImageName(i, 0);
        pack.GetImageName(i, 1);
        pack.GetImagePage(i);
        pack.GetImageDescr(i, descr);
    }
}

// The links of every page and image both ways, and frame queries of every
// selection on them.
void WalkLinksAndFrames(ZandorPack2& pack)
{
    const int32_t pages = std::min(pack.Records(ZandorPack::kPages).GetCount(), 64);
    const int32_t images = std::min(pack.Records(ZandorPack::kImages).GetCount(), 64);
    // Mode 10 steps along the page-image links, so the number of link records bounds these walks,
    // not that of pages or images.
    const int32_t links = pack.Links().GetCount();
    const int32_t frames = pack.Frames().GetCount();
    const int32_t fields = std::min(pack.GetFieldsCount(0, 0), 64);
    uint8_t data[16];
    for (uint32_t options : {0u, 1u}) {
        pack.SetOptions(options);
        // Starts at 0, which is no record's number, so the calls also meet an empty handle; the
        // image loop does the same.
        for (int32_t g = 0; g <= pages; ++g) {
            pack.GetImagesCount(10, g);
            Walk(links, [&](int32_t i) { return pack.GetNextImage(i, 10, g); });
            Walk(links, [&](int32_t i) { return pack.GetPrevImage(i, 10, g); });
        }
        for (int32_t i = 0; i <= images; ++i) {
            pack.GetPagesCount(10, i);
            Walk(links, [&](int32_t g) { return pack.GetNextPage(g, 10, i); });
            Walk(links, [&](int32_t g) { return pack.GetPrevPage(g, 10, i); });
        }
    }
    // Runs through all eight combinations of the three low flag bits.
    for (uint32_t flags = 0; flags <= 7; ++flags) {
        for (int32_t k = 0; k <= std::max({pages, images, fields}); ++k) {
            const uint32_t h = static_cast<uint32_t>(k);
            // Only the fourth member is wrapped, into 0 to fields: with 2 fields, k = 5 gives 5 %
            // 3 = 2. The others take k as it is and so can pass the count of their own kind.
            tagZandorFrameQuery query{2, flags, h, h % static_cast<uint32_t>(fields + 1), h};
            pack.GetFramesCount(&query);
            Walk(frames, [&](int32_t n) { return pack.GetNextFrame(n, &query, data); });
            // The backward walk passes no data buffer, so the frame calls are tried both with one
            // and without.
            Walk(frames, [&](int32_t n) { return pack.GetPrevFrame(n, &query, nullptr); });
        }
    }
}

// What the merge reads of the pack, into a new one.
void MergeInto(ZandorPack2& source)
{
    const fs::path folder = Folder() / "merged";
    std::error_code error;
    fs::create_directories(folder, error);
    ZandorPack* destination = ZandorPackCreate((folder / "pack.zandor").c_str(), 0);
    if (!destination)
        return;
    ZandorSetImageRoot(destination, folder.c_str());
    ZandorAppend(destination, &source, 0);
    // Closes only the new pack; the source stays open, as Change still needs it.
    ZandorPackClose(destination);
}

// A few changes on whatever the files hold.
void Change(ZandorPack2& pack)
{
    const uint8_t descr[1024] = {'F'};
    // The result is not tested: in a pack without pages the calls below run with whatever handle
    // this returned.
    const int32_t page = pack.GetNextPage(0, 0, 0);
    const int32_t field = pack.AddField(1, descr, 0);
    pack.SetFieldValue(page, 1, "value", descr);
    // The same page and field are written with 5 characters, then 14, then a null text, so a
    // stored value has to grow and then go.
    pack.SetFieldValue(page, 1, "a longer value", nullptr);
    pack.SetFieldValue(page, field, "new", nullptr);
    pack.SetFieldValue(page, 1, nullptr, nullptr);
    pack.InsertPage2Doc(1, page, 0);
    pack.InsertPage2Doc(0, page, 0);
    pack.SetPageImage(page, 1);
    pack.SetPageImage(page, 0);
    pack.LinkPage2Image(page, 1);
    pack.LinkPage2Image(page, 2);
    pack.SetFieldValue(page, 1, "framed", descr);
    // Only image 1 is unlinked, so when the page is deleted below, the link to image 2 has not
    // been taken off by a call here.
    pack.UnlinkPage2Image(page, 1);
    const uint8_t frame[16] = {1};
    pack.SetFrame(pack.AddFieldFrame(1, frame), frame);
    pack.DeleteFrame(1);
    pack.DeletePage(page, 0);
    // Uses the page's handle after DeletePage on purpose of order: the call meets a handle just
    // deleted. 28 is the length of the text without its closing zero.
    pack.SetSuppressedList(page, "a list of rules not to check", 28);
    pack.CreateDoc(1, 1);
    pack.CreatePage(1, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
        basloSetReportHandler([](const BasloReport*, void*) { return 0; }, nullptr);
        return true;
    }();
    (void)quiet;

    std::map<int, std::string> files = EmptyPack();
    // The length is cut to what is left, so at never passes size and the unsigned difference
    // cannot wrap. For the bytes 1, 5, 0 and two more, length is min(5, 2) = 2, at becomes 5 and
    // the loop ends.
    for (std::size_t at = 0; size - at >= 3;) {
        const int file = data[at] % 17;
        const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        // Replaces the whole file, the header from EmptyPack included; of two pieces for one file
        // the later wins.
        files[file].assign(reinterpret_cast<const char*>(data + at + 3), length);
        at += 3 + length;
    }
    std::error_code error;
    // A file left by an earlier input would otherwise be opened with this pack, above all a
    // journal, which EmptyPack does not supply and so would not overwrite.
    for (const auto& entry : fs::directory_iterator(Folder(), error))
        fs::remove(entry.path(), error);
    for (int missing : {15, 16}) {
        if (files.count(missing)) {
            files.erase(missing);
            // 15 - 3 = 12 is $11 and 16 - 3 = 13 is $12. The marker goes too, or it would be
            // written out as a file of its own. It wins over a piece for the same file, in
            // whichever order they came.
            files.erase(missing - 3);
        }
    }
    for (const auto& [file, bytes] : files)
        std::ofstream(Folder() / ("pack." + Suffix(file)), std::ios::binary) << bytes;

    ZandorPack2 pack;
    if (pack.Open((Folder() / "pack.zandor").c_str(), 0)) {
        ReadEverything(pack);
        WalkTypes(pack);
        WalkPages(pack);
        WalkImages(pack);
        WalkLinksAndFrames(pack);
        MergeInto(pack);
        Change(pack);
    }
    // Runs after a failed Open as well, so closing a pack that did not open is exercised too.
    pack.Close();
    return 0;
}
