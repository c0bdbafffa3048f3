#pragma once
// Counts the listings of one folder that the test program takes: opendir(3)
// and fdopendir(3) of the program's own definitions stand in for the C
// library's (the standard library's folder iterators use the second), count
// each listing of the folder watched, and go on to the C library's. Only
// one FolderListings watches at a time.

#include <filesystem>

namespace zandor_testing {

class FolderListings {
public:
    explicit FolderListings(const std::filesystem::path& folder);
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    // Listings of the folder since the watch began, or since the last Take.
    int Take();
};

} // namespace zandor_testing
