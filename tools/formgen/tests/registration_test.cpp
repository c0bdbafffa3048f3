// The printing library takes every built page as a form type, under the
// page ID the program's pages name it by.

#include "build_form.h"
#include "page_names.h"

#include <engine_testing/scratch_dir.h>
#include <formlayout/read_layout.h>
#include <sevrin/sevrin.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace formgen {
namespace {

const std::filesystem::path kFormsDir = FORMGEN_FORMS_DIR;

TEST(FormGenRegistration, EveryPageRegistersUnderItsIds)
{
    engine_testing::ScratchDir dir;
    for (const formlayout::PageNames& page : formlayout::kPages) {
        const formlayout::ReadResult read = formlayout::readLayoutFile(kFormsDir / (std::string(page.file) + ".layout"));
        ASSERT_TRUE(read.ok) << read.error.describe();
        const std::filesystem::path target = dir.path() / (std::string(page.file) + ".korvat");
        const BuildResult built = buildFormFile(read.layout, target);
        ASSERT_TRUE(built.ok) << built.message;

        const int type = Sevrin_RegisterFormType(target.string().c_str());
        ASSERT_GE(type, 0) << page.file;
        char name[64] = {};
        char pageId[32] = {};
        Sevrin_GetFormTypeNameEx(type, name, sizeof name, pageId, sizeof pageId);
        EXPECT_EQ(std::string(pageId), read.layout.pageId) << page.file;
        EXPECT_EQ(std::string(name), read.layout.pageId + "." + read.layout.formId) << page.file;
        EXPECT_EQ(Sevrin_UnRegisterFormType(type), 1) << page.file;
    }
}

}  // namespace
}  // namespace formgen
