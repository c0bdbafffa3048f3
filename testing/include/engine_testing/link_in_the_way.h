#pragma once
// What another user who may write in a folder can do to a file replacement
// there: put a link to a file of their choosing under its temporary name (or
// a file of their own), after the writer created it, after it wrote it, or
// after its last look before the rename, where a writer that opened or
// renamed the name again would write into that file or move the link over
// its target. The seam makes the moment certain.
//
//     engine_testing::LinkInTheWay link(LinkInTheWay::kCreated, victim);
//     writeSomething(target);
//     EXPECT_EQ(link.swaps(), 1);

#include <common/replace_file_seam.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace engine_testing {

class LinkInTheWay : public common::ReplacementSeam {
public:
    enum Moment { kCreated, kRenaming, kLooked };
    // What is put there: a link to the victim, or a second name of it, or a
    // copy of it, a file of their own of no other name.
    enum Kind { kSymbolicLink, kHardLink, kCopy };

    LinkInTheWay(Moment moment, std::filesystem::path victim, Kind kind = kSymbolicLink)
        : moment_(moment), kind_(kind), victim_(std::move(victim))
    {
        common::setReplacementSeam(this);
    }
    ~LinkInTheWay() override { common::setReplacementSeam(nullptr); }
    LinkInTheWay(const LinkInTheWay&) = delete;
    LinkInTheWay& operator=(const LinkInTheWay&) = delete;

    void Created(const std::string& temporaryPath) override
    {
        if (moment_ == kCreated)
            swap(temporaryPath);
    }
    void Renaming(const std::string& temporaryPath) override
    {
        if (moment_ == kRenaming)
            swap(temporaryPath);
    }
    void Looked(const std::string& temporaryPath) override
    {
        if (moment_ == kLooked)
            swap(temporaryPath);
    }

    // How many temporary files were swapped for a link.
    int swaps() const { return swaps_; }
    // The temporary name of the last one.
    const std::string& swapped() const { return swapped_; }

    // Puts `kind` of the victim under `name` in place of what stands there:
    // whether it could, for writers that name their temporary files at
    // seams of their own.
    static bool Swap(const std::string& name, const std::filesystem::path& victim, Kind kind)
    {
        if (::unlink(name.c_str()) != 0)
            return false;
        std::error_code error;
        switch (kind) {
        case kSymbolicLink: return ::symlink(victim.c_str(), name.c_str()) == 0;
        case kHardLink: return ::link(victim.c_str(), name.c_str()) == 0;
        case kCopy: return std::filesystem::copy_file(victim, name, error);
        }
        return false;
    }

private:
    void swap(const std::string& temporaryPath)
    {
        if (Swap(temporaryPath, victim_, kind_)) {
            ++swaps_;
            swapped_ = temporaryPath;
        }
    }

    Moment moment_;
    Kind kind_;
    std::filesystem::path victim_;
    int swaps_ = 0;
    std::string swapped_;
};

} // namespace engine_testing
