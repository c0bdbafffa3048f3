// The merge of a source pack into a destination pack, through the exported
// calls. First the page types are compared by name, without regard to
// letter case, and the fields of each pair by name and description, and
// the text each new page type carries is read; a conflict, or a text that
// cannot be carried, stops the merge before anything changes. Then, in one
// commit of the destination, new page types (their texts stored anew) and
// fields are added and changed field descriptions replaced, and every
// source page is made again with its values (and, for a source of one page,
// its image). A failed write undoes it all.

#include "pack_merge.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <common/cp1251_case.h>
#include <zandor/zandor.h>

#include "image_files.h"
#include "image_paths.h"
#include "messages.h"
#include "name_texts.h"
#include "pack_paths.h"
#include "report.h"
#include "scan_copy.h"
#include "zandor_pack.h"

namespace zandor {

namespace {

using TypeDescr = std::array<uint8_t, 1024>;
using FieldDescr = std::array<uint8_t, 256>;

// A page type's name ends before the text handle at 288; a field's before
// the single bytes at 18 and 19.
constexpr size_t kTypeNameRoom = 288;
constexpr size_t kTypeText = 288;
constexpr size_t kFieldNameRoom = 18;
constexpr size_t kPackNameSlot = 28;
constexpr size_t kImageNameRoom = 39;
constexpr int kFreeNameTries = 1000;

std::string NameIn(const uint8_t* descr, size_t room)
{
    const char* text = reinterpret_cast<const char*>(descr);
    return std::string(text, strnlen(text, room));
}

struct Named {
    std::string name;
    uint32_t handle;
};

// Names looked up without regard to case: sorted once, found by binary
// search. Among names that differ only in case, one equal exactly is
// preferred; among equal ones, the one given first.
class NameIndex {
public:
    explicit NameIndex(std::vector<Named> items) : sorted(std::move(items))
    {
        std::stable_sort(sorted.begin(), sorted.end(), [](const Named& a, const Named& b) {
            return common::cp1251CompareNoCase(a.name, b.name) < 0;
        });
    }

    const Named* Find(const std::string& name) const
    {
        const auto [from, to] = std::equal_range(sorted.begin(), sorted.end(), Named{name, 0},
                                                 [](const Named& a, const Named& b) {
                                                     return common::cp1251CompareNoCase(a.name, b.name) < 0;
                                                 });
        if (from == to)
            return nullptr;
        const auto exact = std::find_if(from, to, [&](const Named& item) { return item.name == name; });
        return exact != to ? &*exact : &*from;
    }

private:
    std::vector<Named> sorted;
};

// Identity: the name and the single bytes at 18 and 19.
bool IdentityDiffers(const FieldDescr& a, const FieldDescr& b)
{
    return NameIn(a.data(), kFieldNameRoom) != NameIn(b.data(), kFieldNameRoom) || a[18] != b[18] || a[19] != b[19];
}

// The attributes: bytes 20 to 243 but for byte 167, the text at 24 (64
// bytes) up to its zero.
bool AttributesDiffer(const FieldDescr& a, const FieldDescr& b)
{
    auto range = [&](size_t from, size_t to) { return std::memcmp(&a[from], &b[from], to - from) != 0; };
    return range(20, 24)
        || std::strncmp(reinterpret_cast<const char*>(&a[24]), reinterpret_cast<const char*>(&b[24]), 64) != 0
        || range(88, 167) || range(168, 244);
}

std::string WithBackslash(const char* folder)
{
    std::string text = folder ? folder : "";
    if (!text.empty() && text.back() != '\\' && text.back() != '/')
        text += '\\';
    return text;
}

// The base name of the pack's name text, which its description designates.
std::string PackBaseName(ZandorPack* pack)
{
    uint8_t descr[1024];
    uint32_t token = 0;
    if (ZandorGetPackDescr(pack, descr))
        std::memcpy(&token, descr + kPackNameSlot, sizeof token);
    const char* text = NameText(token);
    return text ? BaseNamePart(text) : std::string();
}

// The k-th other name for `name`: its stem, cut to fit, "_k" and its
// extension, at most 39 characters; empty when nothing fits.
std::string FreeName(const std::string& name, int k)
{
    const std::string stem = BaseNamePart(name);
    const std::string extension = name.substr(stem.size());
    const std::string suffix = "_" + std::to_string(k);
    if (extension.size() + suffix.size() >= kImageNameRoom)
        return {};
    return stem.substr(0, kImageNameRoom - extension.size() - suffix.size()) + suffix + extension;
}

// Whether `handle` names an entry of the pack's text heap.
bool NamesText(ZandorPack* pack, uint32_t handle)
{
    return handle >= 1 && handle <= static_cast<uint32_t>(std::max(pack->Heap().Index().GetCount(), 0));
}

// A form's caption as the converter of printed pages wrote it before it
// kept captions in the heap: characters (no control character among them)
// from 288 up to their zero, and zeros to the end of the description.
// Nothing for other bytes.
std::optional<std::string> CaptionBytes(const TypeDescr& descr)
{
    const auto from = descr.begin() + kTypeText;
    const auto end = std::find(from, descr.end(), 0);
    auto control = [](uint8_t b) { return b < 0x20; };
    auto nonZero = [](uint8_t b) { return b != 0; };
    if (end == from || end == descr.end() || std::any_of(from, end, control) || std::any_of(end, descr.end(), nonZero))
        return std::nullopt;
    return std::string(from, end);
}

struct FieldEntry {
    bool add;         // else replace the description
    uint32_t destination;
    uint32_t source;
};

struct TypeEntry {
    bool add;         // a new page type, else one whose fields change
    uint32_t destination;
    uint32_t source;
    std::vector<FieldEntry> fields;
    // A new type's description, and the text it carries into the
    // destination's heap, whose handle goes to 288 (none when empty).
    TypeDescr descr;
    std::string text;
};

class Merge {
public:
    Merge(ZandorPack* destination, ZandorPack* source) : dest(destination), src(source) {}

    int32_t Run()
    {
        if (!Compare())
            return 0;
        bool done;
        {
            ZandorPack::Commit commit(*dest);
            done = ApplyTable() && MergePages() && !dest->CommitFailed();
        }
        if (done)
            return 1;
        // The commit was undone: so are the image files it copied.
        for (const std::string& file : created)
            std::remove(NativePath(file.c_str()).c_str());
        return 0;
    }

private:
    bool Failed() const { return dest->CommitFailed(); }

    // The fields of a page type in chain order, with their names.
    static std::vector<Named> FieldsOf(ZandorPack* pack, uint32_t type)
    {
        std::vector<Named> fields;
        const int32_t most = ZandorGetFieldsCount(pack, 0, 0);
        FieldDescr descr;
        for (uint32_t f = ZandorGetNextField(pack, 0, 1, type);
             f != 0 && static_cast<int32_t>(fields.size()) < most; f = ZandorGetNextField(pack, f, 1, type)) {
            descr.fill(0);
            ZandorGetFieldDescr(pack, f, descr.data());
            fields.push_back({NameIn(descr.data(), kFieldNameRoom), f});
        }
        return fields;
    }

    static std::string TypeName(ZandorPack* pack, uint32_t type)
    {
        TypeDescr descr{};
        ZandorGetPageTypeDescr(pack, type, descr.data());
        return NameIn(descr.data(), kTypeNameRoom);
    }

    // Fills the table; false on a conflict.
    bool Compare()
    {
        const int32_t destTypes = ZandorGetPageTypesCount(dest);
        const int32_t srcTypes = ZandorGetPageTypesCount(src);
        if (destTypes < 0 || srcTypes < 0)
            return false;
        // Listed from the highest handle down, so that of equal names the
        // last type is found.
        std::vector<Named> names;
        for (int32_t t = destTypes; t >= 1; --t)
            names.push_back({TypeName(dest, static_cast<uint32_t>(t)), static_cast<uint32_t>(t)});
        const NameIndex index(std::move(names));
        for (uint32_t s = 1; s <= static_cast<uint32_t>(srcTypes); ++s) {
            const Named* found = index.Find(TypeName(src, s));
            if (!found) {
                TypeEntry entry{true, 0, s, {}, {}, {}};
                if (!NewType(entry))
                    return false;
                table.push_back(std::move(entry));
                continue;
            }
            TypeEntry entry{false, found->handle, s, {}, {}, {}};
            const int compared = CompareFields(found->handle, s, entry);
            if (compared == 0)
                return false;
            typeOf[s] = found->handle;
            if (compared == 1)
                table.push_back(std::move(entry));
        }
        return true;
    }

    // The description of a new type and the text it names at 288 (none for
    // handle 0 or the empty text), read before anything changes; caption
    // bytes that the converter of printed pages wrote there before are
    // taken as the text, and give way to its handle. A type whose bytes are
    // neither stops the merge, reported: its text would be lost.
    bool NewType(TypeEntry& entry)
    {
        TypeDescr& descr = entry.descr;
        if (!ZandorGetPageTypeDescr(src, entry.source, descr.data()))
            return false;
        uint32_t handle;
        std::memcpy(&handle, &descr[kTypeText], sizeof handle);
        if (handle == 0 || handle == static_cast<uint32_t>(XTxtHeap::kEmpty))
            return true;
        if (NamesText(src, handle)) {
            uint32_t length = 0;
            const char* stored = ZandorTextGet(src, handle, &length);
            if (stored) {
                entry.text.assign(stored, length);
                return true;
            }
        } else if (const std::optional<std::string> caption = CaptionBytes(descr)) {
            entry.text = *caption;
            std::fill(descr.begin() + kTypeText, descr.end(), 0);
            return true;
        }
        ZANDOR_DEFECT(messages::kTypeTextLost.c_str(), src->Name(), handle, entry.source);
        return false;
    }

    // 0: a conflict; 1: fields to add or replace, in `entry`; 2: the same.
    int CompareFields(uint32_t d, uint32_t s, TypeEntry& entry)
    {
        const int32_t destCount = ZandorGetFieldsCount(dest, 1, d);
        const int32_t srcCount = ZandorGetFieldsCount(src, 1, s);
        if (destCount < 0 || srcCount < 0)
            return 0;
        int result = destCount < srcCount ? 1 : 2;
        const NameIndex index(FieldsOf(dest, d));
        for (const Named& field : FieldsOf(src, s)) {
            const Named* found = index.Find(field.name);
            if (!found) {
                entry.fields.push_back({true, 0, field.handle});
                result = 1;
                continue;
            }
            FieldDescr theirs{};
            FieldDescr ours{};
            ZandorGetFieldDescr(src, field.handle, theirs.data());
            ZandorGetFieldDescr(dest, found->handle, ours.data());
            if (IdentityDiffers(theirs, ours))
                return 0;
            if (AttributesDiffer(theirs, ours)) {
                entry.fields.push_back({false, found->handle, field.handle});
                result = 1;
            }
        }
        return result;
    }

    // New types and fields, replaced field descriptions. false when a
    // write failed.
    bool ApplyTable()
    {
        FieldDescr field;
        for (const TypeEntry& entry : table) {
            if (!entry.add) {
                for (const FieldEntry& f : entry.fields) {
                    if (!ZandorGetFieldDescr(src, f.source, field.data()))
                        continue;
                    if (f.add)
                        ZandorAddField(dest, entry.destination, field.data(), 0);
                    else
                        ZandorSetFieldDescr(dest, f.destination, field.data());
                    if (Failed())
                        return false;
                }
                continue;
            }
            // The type's text is stored anew in the destination's heap, its
            // bytes as they are, inside the merge's commit.
            TypeDescr type = entry.descr;
            if (!entry.text.empty()) {
                const int32_t text = dest->Heap().New(entry.text.data(), static_cast<int>(entry.text.size()));
                std::memcpy(&type[kTypeText], &text, sizeof text);
            }
            const uint32_t added = Failed() ? 0 : ZandorAddPageType(dest, type.data());
            if (Failed())
                return false;
            if (added == 0)
                continue;
            typeOf[entry.source] = added;
            for (const Named& f : FieldsOf(src, entry.source)) {
                if (ZandorGetFieldDescr(src, f.handle, field.data()))
                    ZandorAddField(dest, added, field.data(), 0);
                if (Failed())
                    return false;
            }
        }
        return true;
    }

    // Source field -> destination field of the same name, for the fields of
    // source type `s` that type `d` has too.
    const std::vector<std::pair<uint32_t, uint32_t>>& SharedFields(uint32_t s, uint32_t d)
    {
        auto known = shared.find(s);
        if (known != shared.end())
            return known->second;
        const std::vector<Named> ours = FieldsOf(dest, d);
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        for (const Named& field : FieldsOf(src, s)) {
            const auto match = std::find_if(ours.begin(), ours.end(), [&](const Named& f) { return f.name == field.name; });
            if (match != ours.end())
                pairs.emplace_back(field.handle, match->handle);
        }
        return shared.emplace(s, std::move(pairs)).first->second;
    }

    bool MergePages()
    {
        const int32_t pages = ZandorGetPagesCount(src, 0, 0);
        const bool copyImages = pages <= 1;
        int32_t steps = 0;
        for (uint32_t g = ZandorGetNextPage(src, 0, 0, 0); g != 0 && steps++ < pages;
             g = ZandorGetNextPage(src, g, 0, 0)) {
            const auto type = typeOf.find(ZandorGetPageType(src, g));
            if (type == typeOf.end())
                continue;
            const uint32_t page = ZandorCreatePage(dest, type->second, 0);
            if (Failed())
                return false;
            if (page == 0)
                continue;
            // The image before the values, so that their rectangles are
            // framed on it.
            if (copyImages)
                CopyPageImage(g, page);
            if (Failed())
                return false;
            // A page without image has nothing to frame a rectangle on: its
            // values keep theirs without a frame, and without the failure
            // that setting one would report.
            const bool framed = ZandorGetNextImage(dest, 0, 10, page) != 0;
            for (const auto& [from, to] : SharedFields(type->first, type->second)) {
                uint8_t geometry[16];
                const char* text = ZandorGetFieldValue(src, g, from, geometry);
                if (!text)
                    continue;
                const std::string value = text;
                if (framed)
                    ZandorSetFieldValue(dest, page, to, value.c_str(), geometry);
                else
                    dest->SetFieldValueEx(static_cast<int32_t>(page), static_cast<int32_t>(to), value.c_str(),
                                          geometry, nullptr);
                if (Failed())
                    return false;
            }
        }
        return true;
    }

    // The page's image file from the source's image folder into the
    // destination's, then registered and set on the new page. A page
    // without image gets none; a file that cannot be copied is reported,
    // with why.
    void CopyPageImage(uint32_t sourcePage, uint32_t page)
    {
        const uint32_t image = ZandorGetPageImage(src, sourcePage);
        const std::string name = image ? FileNamePart(ZandorGetImageName(src, image, 1)) : std::string();
        if (name.empty())
            return;
        const std::string from = WithBackslash(ZandorGetImageRoot(src)) + PackBaseName(src) + "\\" + name;
        const std::string folder = WithBackslash(ZandorGetImageRoot(dest)) + PackBaseName(dest) + "\\";
        std::string why = messages::kMissing.c_str();
        const std::string placed = name == "." || name == ".." ? std::string() : PlaceImage(from, folder, name, why);
        if (placed.empty()) {
            ZANDOR_DEFECT(messages::kImageNotCopied.c_str(), from.c_str(), why.c_str());
            return;
        }
        const uint32_t added = ZandorRegisterImage(dest, placed.c_str());
        if (added != 0)
            ZandorSetPageImage(dest, page, added);
    }

    // The name under which the scan `from` lies in `folder`: its own, or the
    // first free one when a different file has it; an identical file is used
    // as it stands. Empty, and why in `why`, when the scan cannot be copied.
    std::string PlaceImage(const std::string& from, const std::string& folder, const std::string& name,
                           std::string& why)
    {
        const SourceScan scan(from);
        if (!scan.Refusal().empty()) {
            why = scan.Refusal();
            return {};
        }
        ScanCopy copy(scan.Descriptor());
        for (int k = 0; k < kFreeNameTries; ++k) {
            const std::string candidate = k == 0 ? name : FreeName(name, k);
            if (candidate.empty())
                break;
            const std::string target = folder + candidate;
            // Another merge may take a free name before the copy does: what
            // it put there is then looked at as any file found there.
            const ScanCopy::Placing placing = ImageNameTaken(target) ? ScanCopy::Placing::kTaken : copy.PlaceAs(target);
            if (placing == ScanCopy::Placing::kFailed) {
                why = messages::kCopyNotWritten.c_str();
                return {};
            }
            if (placing == ScanCopy::Placing::kPlaced) {
                created.push_back(target);
                return candidate;
            }
            if (scan.SameBytesAs(target))
                return candidate;
        }
        why = messages::kNoFreeName.c_str();
        return {};
    }

    ZandorPack* dest;
    ZandorPack* src;
    std::vector<TypeEntry> table;
    std::map<uint32_t, uint32_t> typeOf; // source page type -> destination page type
    std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> shared;
    std::vector<std::string> created;
};

} // namespace

int32_t MergePacks(ZandorPack* destination, ZandorPack* source)
{
    if (!destination || !source || destination == source)
        return 0;
    return Merge(destination, source).Run();
}

} // namespace zandor
