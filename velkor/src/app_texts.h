#pragma once
// The program's fixed names and texts.

namespace velkor {

// Shown in the window title and the about box.
inline constexpr const char* kProgramTitle = "Velkor";
inline constexpr const char* kApplicationName = "Velkor";
// Where the profile (window position) is kept: the organisation and
// application names of QSettings.
inline constexpr const char* kProfileKey = "Velkor";
// The organisation name earlier versions kept the profile under; a profile
// found there is carried over.
inline constexpr const char* kOldProfileKey = "Local AppWizard-Generated Applications";
inline constexpr const char* kVersionText = "1.2";
// The maker's name is not known to us; the about box leaves the line out
// while it is empty.
inline constexpr const char* kCompanyName = "";

// "velkor.ini": the forms menu and the form loaded at start.
inline constexpr const char* kIniFileName = "velkor.ini";
inline constexpr const char* kFormsSection = "FORMS_DEFS";
inline constexpr const char* kFormsCountKey = "FORMS_COUNT";
inline constexpr const char* kLastFormKey = "LAST_FORM";
inline constexpr const char* kFormSectionFormat = "FORM%d";
inline constexpr const char* kDescrKey = "DESCR";
inline constexpr const char* kPrefKey = "PREF";

// Folders relative to the start directory, written the Windows way.
inline constexpr const char* kConfigFolder = "..\\CONFIG";
inline constexpr const char* kFormFolder = ".\\KORVAT\\Ormik06\\PRINT";

// Form description files in the form folder.
inline constexpr const char* kFrontSuffix = "_print";
inline constexpr const char* kReverseSuffix = "ob_print";
inline constexpr const char* kSignatureBlank = "zp08_p";
inline constexpr const char* kFormExtension = ".korvat";

} // namespace velkor
