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

private:
    void swap(const std::string& temporaryPath)
    {
        if (::unlink(temporaryPath.c_str()) != 0)
            return;
        if (made(temporaryPath)) {
            ++swaps_;
            swapped_ = temporaryPath;
        }
    }

    bool made(const std::string& temporaryPath) const
    {
        std::error_code error;
        switch (kind_) {
        case kSymbolicLink: return ::symlink(victim_.c_str(), temporaryPath.c_str()) == 0;
        case kHardLink: return ::link(victim_.c_str(), temporaryPath.c_str()) == 0;
        case kCopy: return std::filesystem::copy_file(victim_, temporaryPath, error);
        }
        return false;
    }

    Moment moment_;
    Kind kind_;
    std::filesystem::path victim_;
    int swaps_ = 0;
    std::string swapped_;
};

} // namespace engine_testing
