#pragma once
// The rules' names for the target addresses that the Submit and Mail buttons
// hand to their script functions; the one implementation is common's.

#include "common/target_url.h"

#include <string>

using HttpUrlParts = common::UrlParts;
using common::kDefaultTargetPath;
using common::kTargetUrlMax;

inline bool MakeTargetUrl(const char* target, std::string& result, const char* defaultPath)
{
    common::TargetKind kind;
    return common::ClassifyTarget(target, result, kind, defaultPath);
}
