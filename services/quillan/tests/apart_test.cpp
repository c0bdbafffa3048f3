// The reading process of the outside recognizer: its answer is taken when it
// comes within the field's time limit, and a reader that does not return is
// ended at the limit, its process gone.

#include "apart.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<quillan::Symbol> OneSymbol(const quillan::GreyPage&, int32_t code)
{
    quillan::Symbol symbol;
    symbol.code = code;
    symbol.identity = "read";
    symbol.text.bytes = "read";
    return {symbol};
}

// zxing-cpp caught in a loop of its own: it never answers.
std::vector<quillan::Symbol> NeverReturns(const quillan::GreyPage&, int32_t)
{
    for (;;)
        pause();
}

// Every reading process has been waited for: none is left running, nor
// ended and unreaped.
bool NoChildLeft()
{
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(QuillanApart, AnAnswerWithinTheLimitIsTaken)
{
    const quillan::GreyPage page{1, 1, {255}};
    for (int32_t limit : {quillan::kNoTimeLimit, 10000}) {
        SCOPED_TRACE(limit);
        const quillan::Found found = quillan::FindSymbolsApart(page, BAR_CODE128, limit, OneSymbol);
        EXPECT_EQ(found.failure, 0) << found.why;
        ASSERT_EQ(found.symbols.size(), 1u);
        EXPECT_EQ(found.symbols[0].code, BAR_CODE128);
        EXPECT_EQ(found.symbols[0].text.bytes, "read");
        EXPECT_TRUE(NoChildLeft());
    }
}

TEST(QuillanApart, AReaderThatDoesNotReturnIsEndedAtTheLimit)
{
    const quillan::GreyPage page{1, 1, {255}};
    for (int32_t limit : {1, 250}) {
        SCOPED_TRACE(limit);
        const Clock::time_point start = Clock::now();
        const quillan::Found found = quillan::FindSymbolsApart(page, BAR_PDF417, limit, NeverReturns);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_EQ(found.failure, BAR_ERR_TIME_LIMIT);
        EXPECT_NE(found.why.find(std::to_string(limit) + " ms"), std::string::npos) << found.why;
        EXPECT_TRUE(found.symbols.empty());
        EXPECT_GE(took, limit);
        EXPECT_LT(took, limit + 5000);
        EXPECT_TRUE(NoChildLeft());
    }
}

} // namespace
