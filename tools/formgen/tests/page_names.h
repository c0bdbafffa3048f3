#pragma once
// The names each printed page sends to the printing library, in the order it
// sends them: every one must find its text field or mark on the page.

#include <ostream>
#include <string>
#include <vector>

namespace formlayout {

inline const std::vector<std::string> kZp12Front = {
    "Field1", "Field2", "Field3", "Field4", "Field5", "Field6", "Field7", "Field8", "Field9", "Field10",
    "Field11", "Field12", "Field13", "Field14", "Field15", "Field16", "Field17", "Field18", "Field19",
    "Field20", "Field21", "Field23", "Field24", "Field25", "Field26", "Field27", "Field28", "Field29",
    "Field30", "Mark1", "Mark2", "Field31", "Field35", "Field39", "Field32", "Field36", "Field40",
    "Field33", "Field37", "Field41", "Field34", "Field38", "Field42",
};

inline const std::vector<std::string> kZp12Reverse = {
    "Field3", "Field4", "Field1", "Field2", "Field8", "Field9", "Field6", "Field7",
    "Field13", "Field14", "Field11", "Field12", "Field18", "Field19", "Field16", "Field17",
    "Field23", "Field24", "Field21", "Field22", "Field28", "Field29", "Field26", "Field27",
    "Field33", "Field34", "Field31", "Field32", "Field38", "Field39", "Field36", "Field37",
    "Field41", "Field42", "Field43", "Field53", "Field54", "Field44", "Field45",
    "Field47", "Field48", "Field49", "Field46", "Field50", "Field51", "Field52",
};

inline const std::vector<std::string> kAdultFront = {
    "F1_1", "F1_2", "F2", "F3", "F4", "F5_1", "F5_2", "F6_1", "F6_2", "F7_1", "F7_2", "F7_3",
    "F7_4", "F7_5", "F7_6", "F8_1", "F8_2", "F9_1", "F10_1", "F10_2", "F10a", "F10a_1", "F11",
    "F11_2", "F12", "F12_2", "F13", "F13_2", "F14a_1_1", "F14a_1_2", "F14a_1_3", "F14a_1_4",
    "F14a_2_1", "F14a_2_2", "F14a_2_3", "F14a_2_4",
};

inline const std::vector<std::string> kAdultReverse = {
    "F14b_1_1", "F14b_1_2", "F14b_1_3", "F14b_1_4", "F14b_2_1", "F14b_2_2", "F14b_2_3", "F14b_2_4",
    "F14b_3_1", "F14b_3_2", "F14b_3_3", "F14b_3_4", "F14b_4_1", "F14b_4_2", "F14b_4_3", "F14b_4_4",
    "F14b_5_1", "F14b_5_2", "F14b_5_3", "F14b_5_4", "F14b_6_1", "F14b_6_2", "F14b_6_3", "F14b_6_4",
    "F14b_7_1", "F14b_7_2", "F14b_7_3", "F14b_7_4", "F14b_8_1", "F14b_8_2", "F14b_8_3", "F14b_8_4",
    "F16_1_1", "F16_1_2", "F16_1_3", "F16_1_4", "F16_2_1", "F16_2_2", "F16_2_3", "F16_2_4",
    "F16_2_5", "F16_2_6", "F16_3_1", "F16_3_2", "F16_3_3",
};

inline const std::vector<std::string> kMinorFront = {
    "F1_1", "F1_2", "F2", "F3", "F4", "F5_1", "F5_2", "F6_1", "F6_2", "F7_1", "F7_2", "F7_3", "F7_4",
    "F7_5", "F7_6", "F8_1", "F8_2", "F9_1", "F10", "F10_2", "F11", "F11_2", "F12_1", "F12_2", "F12_3",
    "F12_4", "F12_5", "F12_6",
};

inline const std::vector<std::string> kMinorReverse = {
    "F13_1", "F13_2", "F14", "F15", "F16", "F17", "F17_2", "F18_1", "F18_2", "F18_3", "F18_4", "F18_5",
    "F18_6", "F19_1", "F19_2", "F19_3",
};

struct PageNames {
    const char* file;
    const std::vector<std::string>* names;  // what the page sends; none for the signature blank
};

// Parameterised tests name a page by its file.
inline void PrintTo(const PageNames& page, std::ostream* out)
{
    *out << page.file;
}

inline const PageNames kPages[] = {
    {"ZP12_print", &kZp12Front},
    {"ZP12ob_print", &kZp12Reverse},
    {"ZP21_print", &kAdultFront},
    {"ZP21ob_print", &kAdultReverse},
    {"ZP23_print", &kAdultFront},
    {"ZP23ob_print", &kAdultReverse},
    {"ZP_DET_06_print", &kMinorFront},
    {"ZP_DET_06ob_print", &kMinorReverse},
    {"ZP_DET_24_print", &kMinorFront},
    {"ZP_DET_24ob_print", &kMinorReverse},
    {"zp08_p", nullptr},
};

}  // namespace formlayout
