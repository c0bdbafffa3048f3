// The rules compiler's readers of the files beside a form handed a name that
// stands for no regular file: a FIFO would stop the read in its open for
// ever, a device would never end. Each is refused at once and read as a
// file that is not there.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <engine_testing/child_run.h>

#include "access/rules_access.h"
#include "compile/user_strategies.h"
#include "compile_testing.h"

namespace {

namespace fs = std::filesystem;

TEST(SpecialFiles, DependencyAndFunctionFilesThatAreNoRegularFileAreRefusedAtOnce)
{
    engine_testing::ScratchDir scratch;
    mirsol_testing::ConsoleLines console;
    mirsol_testing::FileForm form("ZP12", scratch.path().string());
    form.AddRequired("F1", true);

    ARule user;
    user.kind = RULE_CHECK | RULE_USER;
    user.baseName = "MyChk";
    user.form = form.form;
    user.formId = "ZP12";
    user.AddField({"F1", 0x101});
    user.BuildFunctionName();

    struct Reader {
        const char* what;
        fs::path name;
        std::function<bool()> refuses;
    };
    const Reader readers[] = {
        {"dependency file", scratch.path() / "ZP12.gpd",
         [&] {
             CKorvatRulesAccess access;
             access.BuildRules(form.form);
             return access.RuleCount() == 1; // the field's own rule alone
         }},
        {"user function", scratch.path() / "ZP12" / "usrChk_MyChk.js",
         [&] {
             std::string text;
             return LoadUserFunction(text, user) == 1 && text == UserFunctionStub(user);
         }},
    };
    for (const Reader& reader : readers) {
        fs::create_directories(reader.name.parent_path());
        for (const char* kind : {"FIFO", "device"}) {
            fs::remove(reader.name);
            if (std::string(kind) == "FIFO")
                ASSERT_TRUE(engine_testing::makeFifo(reader.name));
            else
                fs::create_symlink("/dev/zero", reader.name);
            const auto refused = engine_testing::resultWithin(std::chrono::seconds(1),
                                                              [&] { return reader.refuses() ? 1 : 0; });
            EXPECT_EQ(refused, 1) << reader.what << " handed a " << kind << " (0: read; none: hung)";
        }
        EXPECT_FALSE(fs::is_regular_file(reader.name)) << reader.what << ": nothing written in its place";
    }
}

} // namespace
