// A test that fails while a package of the list has no fonts in its folder
// says so, whatever it failed on: fontconfig gave other faces for those the
// test names, and their figures are not those the test holds.

#include "engine_testing/package_fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MissingPackageFonts : public ::testing::EmptyTestEventListener {
    // The test is still the current one, and this runs before the result
    // printer's end: the failure is reported among the test's own.
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (!test.result()->Failed())
            return;
        for (const engine_testing::PackageFontFolder& folder : engine_testing::kPackageFontFolders)
            if (engine_testing::packageFolderIsEmpty(folder))
                ADD_FAILURE() << engine_testing::missingPackageFont(std::string("every font of ") + folder.path,
                                                                    folder.package)
                              << ": the faces the test asked for by name were others";
    }
};

bool listen()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new MissingPackageFonts);
    return true;
}

[[maybe_unused]] const bool kListening = listen();

} // namespace
