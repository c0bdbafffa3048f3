#pragma once
// Forms made in memory for the registry's tests: each "file" opens as a form
// with the pictures the test gives it, and every call is counted.

#include "field_lookup.h"
#include "form_model.h"

#include <korvat/atom_records.h>

#include <cstring>
#include <map>
#include <set>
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
        std::vector<tagKorvatLine> lines;
        std::vector<tagKorvatLabel> labels;
        std::vector<tagKorvatMark> marks;
        std::vector<tagKorvatText> texts;
        std::set<std::string> deletedIds;  // of lines, labels, marks and texts
        std::vector<std::string> strings;  // handle i + 1
        std::vector<tagKorvatFont> fonts;  // number i + 1
        std::vector<tagKorvatAtom*> walk;
        std::size_t cursor = 0;
        tagKorvatInfo info{};

        uint32_t addString(const std::string& text)
        {
            strings.push_back(text);
            return static_cast<uint32_t>(strings.size());
        }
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
        form.info.xDpi = 300;
        form.info.yDpi = 300;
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
        form.walk.clear();
        form.cursor = 0;
        const auto add = [&](auto& records, uint32_t recordKind) {
            if (kind == 0 || kind == recordKind)
                for (auto& record : records)
                    form.walk.push_back(&record.head);
        };
        add(form.lines, FT_LINE);
        add(form.labels, FT_LABEL);
        add(form.texts, FT_TEXT);
        add(form.marks, FT_MARK);
        add(form.pictures, FT_PICT);
        return NextAtom(handle);
    }
    tagKorvatAtom* NextAtom(sevrin::FormHandle handle) override
    {
        Form& form = open.at(handle);
        return form.cursor < form.walk.size() ? form.walk[form.cursor++] : nullptr;
    }
    bool IsAtomDeleted(sevrin::FormHandle handle, const tagKorvatAtom* atom) override
    {
        const Form& form = open.at(handle);
        if (atom->tp != FT_PICT)
            return form.deletedIds.count(std::string(sevrin::AtomId(*atom))) != 0;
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
    // Values stored into the form, by atom ID.
    std::map<std::string, std::string> storedValues;
    void SetValue(sevrin::FormHandle, tagKorvatAtom* atom, const char* text) override
    {
        storedValues[std::string(sevrin::AtomId(*atom))] = text;
    }
    const char* PathName(sevrin::FormHandle) override { return folder.c_str(); }
    bool Info(sevrin::FormHandle handle, tagKorvatInfo* info) override
    {
        *info = open.at(handle).info;
        return true;
    }
    bool Font(sevrin::FormHandle handle, int number, tagKorvatFont* font) override
    {
        const Form& form = open.at(handle);
        if (number < 1 || static_cast<std::size_t>(number) > form.fonts.size())
            return false;
        *font = form.fonts[static_cast<std::size_t>(number) - 1];
        return true;
    }

private:
    sevrin::FormHandle last_ = 0;
};

} // namespace sevrin_testing
