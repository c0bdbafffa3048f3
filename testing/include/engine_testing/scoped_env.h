#pragma once
// Sets one environment variable for a scope and puts back what it was, so
// that a test pointing the system temp folder, the home folder or the time
// zone elsewhere leaves no trace.

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace engine_testing {

class ScopedEnv {
public:
    // std::nullopt unsets the variable for the scope.
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
    {
        if (const char* old = std::getenv(name_.c_str()))
            saved_ = old;
        Put(value);
    }
    ~ScopedEnv() { Put(saved_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Put(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> saved_;
};

// TZ for a scope. The C library reads TZ only in tzset, so it is called
// after the zone is set and again after the old one is back: local time
// follows both ways.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) : zone_(std::in_place, "TZ", zone) { ::tzset(); }
    ~ScopedTimeZone()
    {
        zone_.reset();
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnv> zone_;
};

} // namespace engine_testing
