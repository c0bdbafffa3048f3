#pragma once
// The drop-down lists the application pages share, after their empty first
// entry (UTF-8). The printed value is the entry's text as it stands.

namespace velkor::application_lists {

// Sex.
inline constexpr const char* kSex[] = {"МУЖСКОЙ", "ЖЕНСКИЙ"};

// Purpose of the passport.
inline constexpr const char* kPurpose[] = {"ДЛЯ ВРЕМЕННЫХ ВЫЕЗДОВ ЗА ГРАНИЦУ", "ДЛЯ ПРОЖИВАНИЯ ЗА ГРАНИЦЕЙ"};

// Kind of issue.
inline constexpr const char* kIssue[] = {"ПЕРВИЧНОЕ", "ВЗАМЕН ИСПОЛЬЗОВАННОГО", "ВЗАМЕН ИСПОРЧЕННОГО",
                                         "ВЗАМЕН УТРАЧЕННОГО", "В ДОПОЛНЕНИЕ К ИМЕЮЩЕМУСЯ"};

} // namespace velkor::application_lists
