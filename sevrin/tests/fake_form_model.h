#pragma once
// Forms made in memory for the registry's tests: each "file" opens as a form
// with the pictures the test gives it, and every call is counted.

#include "form_model.h"

#include <korvat/atom_records.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace sevrin_testing {

struct FakePicture {
    std::string file;  // empty: no file name
    bool deleted = false;
};

class FakeFormModel final : public sevrin::FormModel {
public:
    struct Form {
        std::string path;
        std::vector<tagKorvatPict> pictures;
        std::vector<bool> deleted;
        std::vector<std::string> strings;  // handle i + 1
        std::size_t cursor = 0;
        tagKorvatInfo info{};
    };

    std::string folder = "/nowhere/";
    std::vector<FakePicture> picturesOfEachForm;
    bool failOpen = false;

    std::map<sevrin::FormHandle, Form> open;
    std::vector<sevrin::FormHandle> closed;
    int resets = 0;
    int restores = 0;

    sevrin::FormHandle Open(const char* path) override
    {
        if (failOpen)
            return 0;
        Form form;
        form.path = path;
        for (const FakePicture& picture : picturesOfEachForm) {
            tagKorvatPict record{};
            record.head.tp = FT_PICT;
            if (!picture.file.empty()) {
                form.strings.push_back(picture.file);
                record.fileName = static_cast<uint32_t>(form.strings.size());
            }
            form.pictures.push_back(record);
            form.deleted.push_back(picture.deleted);
        }
        std::memcpy(form.info.pageId, "ZP12_print", 10);
        std::memcpy(form.info.form.id, "FORM", 4);
        const sevrin::FormHandle handle = ++last_;
        open.emplace(handle, std::move(form));
        return handle;
    }
    void Close(sevrin::FormHandle* form) override
    {
        closed.push_back(*form);
        open.erase(*form);
        *form = 0;
    }
    void RestoreAllValues(sevrin::FormHandle) override { ++restores; }
    void ResetAllValues(sevrin::FormHandle) override { ++resets; }
    tagKorvatAtom* FirstAtom(sevrin::FormHandle handle, uint32_t kind) override
    {
        Form& form = open.at(handle);
        form.cursor = 0;
        return kind == FT_PICT || kind == 0 ? NextAtom(handle) : nullptr;
    }
    tagKorvatAtom* NextAtom(sevrin::FormHandle handle) override
    {
        Form& form = open.at(handle);
        return form.cursor < form.pictures.size() ? &form.pictures[form.cursor++].head : nullptr;
    }
    bool IsAtomDeleted(sevrin::FormHandle handle, const tagKorvatAtom* atom) override
    {
        const Form& form = open.at(handle);
        return form.deleted.at(static_cast<std::size_t>(reinterpret_cast<const tagKorvatPict*>(atom) -
                                                        form.pictures.data()));
    }
    const char* StrPtr(sevrin::FormHandle handle, int string) override
    {
        const Form& form = open.at(handle);
        return string >= 1 && static_cast<std::size_t>(string) <= form.strings.size()
                   ? form.strings[static_cast<std::size_t>(string) - 1].c_str()
                   : nullptr;
    }
    const char* PathName(sevrin::FormHandle) override { return folder.c_str(); }
    bool Info(sevrin::FormHandle handle, tagKorvatInfo* info) override
    {
        *info = open.at(handle).info;
        return true;
    }

private:
    sevrin::FormHandle last_ = 0;
};

} // namespace sevrin_testing
