#pragma once
// The C library's locale for a scope, taken from the environment as a
// program takes it at start (a Qt application calls setlocale(LC_ALL, "")),
// and the one before put back after. The locale variables not given are
// unset for the scope, so the user's own settings count for nothing. A
// locale the machine lacks (CI's may have only C) is made from the system's
// locale sources with localedef into a scratch folder that LOCPATH names.
// A test asserts active(): a machine that cannot make the locale fails it.
//   const ScopedLocale turkish({{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "tr_TR.UTF-8"}});
//   ASSERT_TRUE(turkish.active()) << turkish.why();

#include <clocale>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

namespace engine_testing {

class ScopedLocale {
public:
    // Variables and the locales they name: ("LC_CTYPE", "tr_TR.UTF-8").
    // None gives the "C" locale.
    using Settings = std::vector<std::pair<std::string, std::string>>;

    explicit ScopedLocale(const Settings& settings) : before_(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* variable : kVariables) {
            std::optional<std::string> value;
            for (const auto& [name, locale] : settings)
                if (name == variable)
                    value = locale;
            variables_.push_back(std::make_unique<ScopedEnv>(variable, value));
        }
        if (everyOneThere(settings) || makeThem(settings))
            active_ = std::setlocale(LC_ALL, "") != nullptr;
        if (!active_ && why_.empty())
            why_ = "setlocale takes none of the locales the environment names";
    }
    ~ScopedLocale()
    {
        variables_.clear();
        locpath_.reset();
        std::setlocale(LC_ALL, before_.c_str());
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool active() const { return active_; }
    const std::string& why() const { return why_; }

private:
    static constexpr const char* kVariables[] = {
        "LC_ALL",   "LC_CTYPE", "LC_NUMERIC", "LC_TIME",      "LC_COLLATE",     "LC_MONETARY",       "LC_MESSAGES",
        "LC_PAPER", "LC_NAME",  "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION", "LANG",
    };

    // Asked of setlocale, not newlocale: glibc's newlocale keeps the list
    // of folders LOCPATH names, which the leak checker reports.
    static bool there(const std::string& locale)
    {
        const std::string current = std::setlocale(LC_ALL, nullptr);
        const bool found = std::setlocale(LC_ALL, locale.c_str()) != nullptr;
        std::setlocale(LC_ALL, current.c_str());
        return found;
    }

    bool everyOneThere(const Settings& settings) const
    {
        for (const auto& setting : settings)
            if (!there(setting.second))
                return false;
        return true;
    }

    // Every locale named, "tr_TR.UTF-8" from the source tr_TR and the
    // character map UTF-8, all into one folder: once LOCPATH names it, the
    // system's archive of locales is no longer searched.
    bool makeThem(const Settings& settings)
    {
        const std::optional<std::string> localedef = findTool("localedef");
        if (!localedef) {
            why_ = "no localedef on PATH to make the locales with";
            return false;
        }
        folder_ = std::make_unique<ScratchDir>();
        for (const auto& setting : settings) {
            const std::string& locale = setting.second;
            const std::size_t dot = locale.find('.');
            if (locale == "C" || locale == "POSIX" || dot == std::string::npos ||
                std::filesystem::exists(folder_->file(locale)))
                continue;
            // Its status is no answer: localedef ends with 1 on a warning,
            // having made the locale. Whether it did shows below.
            const ToolRun run =
                runTool({*localedef, "-i", locale.substr(0, dot), "-f", locale.substr(dot + 1), folder_->file(locale)});
            why_ += run.err;
        }
        locpath_.emplace("LOCPATH", folder_->path().string());
        for (const auto& setting : settings) {
            if (!there(setting.second)) {
                why_ = "localedef could not make " + setting.second + ": " + why_;
                return false;
            }
        }
        why_.clear();
        return true;
    }

    std::string before_;
    std::unique_ptr<ScratchDir> folder_;
    std::optional<ScopedEnv> locpath_;
    std::vector<std::unique_ptr<ScopedEnv>> variables_;
    bool active_ = false;
    std::string why_;
};

} // namespace engine_testing
