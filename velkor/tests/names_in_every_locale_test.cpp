// Names the program matches without regard to case (the encoding a data
// file declares, a form's code) match alike in every locale the program may
// start in. The C library's case mapping follows LC_CTYPE, which the
// program takes from the environment: under a Turkish one "I" and "i" are
// no pair.

#include "program_fixture.h"

#include "engine_testing/scoped_locale.h"
#include "form_page_table.h"

#include <cctype>

namespace {

using engine_testing::ScopedLocale;
using velkor_test::ProgramTest;

struct LocaleCase {
    const char* name;
    ScopedLocale::Settings settings;
    bool turkishLetters;
};

const LocaleCase kLocales[] = {
    {"C", {}, false},
    {"Russian", {{"LANG", "ru_RU.UTF-8"}}, false},
    {"Turkish", {{"LC_ALL", "tr_TR.UTF-8"}}, true},
    {"TurkishLettersRussianRest", {{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "tr_TR.UTF-8"}}, true},
};

void PrintTo(const LocaleCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string localeName(const ::testing::TestParamInfo<LocaleCase>& info)
{
    return info.param.name;
}

// The C library's own case mapping. GCC takes tolower for the C locale's
// and, optimising, folds a comparison of its answer with a constant: the
// call goes through a pointer the compiler cannot see through.
int (*volatile const libraryLower)(int) = ::tolower;

// The locale of the case, set as the program sets it at start; the test
// fails when the machine can neither find nor make it.
class InLocale {
public:
    explicit InLocale(const LocaleCase& c) : locale_(c.settings)
    {
        EXPECT_TRUE(locale_.active()) << locale_.why();
        if (c.turkishLetters) {
            EXPECT_EQ(libraryLower('I'), 'I') << "not a Turkish LC_CTYPE";
        }
    }
    bool active() const { return locale_.active(); }

private:
    ScopedLocale locale_;
};

// `utf8` in UTF-16 or UTF-32, little-endian with a byte-order mark or
// big-endian without one.
std::string wide(const std::string& utf8, int unitBytes, bool little)
{
    std::string bytes = little ? std::string(unitBytes == 2 ? "\xFF\xFE" : "\xFF\xFE\0\0", unitBytes) : "";
    for (const char32_t c : QString::fromStdString(utf8).toUcs4()) {
        std::string unit(static_cast<std::size_t>(unitBytes), '\0');
        for (int i = 0; i < unitBytes; ++i)
            unit[static_cast<std::size_t>(little ? i : unitBytes - 1 - i)] = static_cast<char>((c >> (8 * i)) & 0xFF);
        bytes += unit;
    }
    return bytes;
}

class VelkorRestoreInEveryLocale : public ProgramTest, public ::testing::WithParamInterface<LocaleCase> {
protected:
    static std::string declaring(const std::string& encoding, const std::string& name)
    {
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<root><ZP21-1><m_text1>" + name +
               "</m_text1></ZP21-1></root>";
    }
};

// Every encoding name the program reads, in the letter cases people write
// it, restores the file and is saved over; a name it does not read, or one
// that contradicts the file's bytes, refuses both with the same message in
// every locale.
TEST_P(VelkorRestoreInEveryLocale, EveryEncodingItReadsRestoresAndSavesAndTheRestAreRefusedAlike)
{
    const InLocale locale(GetParam());
    ASSERT_TRUE(locale.active());
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    dialogs->path = QString::fromStdString(dir.file("data.xml"));

    const std::string cyrillic = cp1251("Петров");
    const std::string latin1 = "Smith \xA7"; // "§" in ISO-8859-1
    const struct {
        const char* what;
        std::string bytes;
        const char* shown; // nullptr: refused with `message`
        const char* message = nullptr;
    } cases[] = {
        {"UTF-8", declaring("UTF-8", "Петров"), "Петров"},
        {"utf8", declaring("utf8", "Петров"), "Петров"},
        {"WINDOWS-1251", declaring("WINDOWS-1251", cyrillic), "Петров"},
        {"Windows-1251", declaring("Windows-1251", cyrillic), "Петров"},
        {"windows-1251", declaring("windows-1251", cyrillic), "Петров"},
        {"CP1251", declaring("CP1251", cyrillic), "Петров"},
        {"ISO-8859-1", declaring("ISO-8859-1", latin1), "Smith §"},
        {"iso-8859-1", declaring("iso-8859-1", latin1), "Smith §"},
        {"LATIN1", declaring("LATIN1", latin1), "Smith §"},
        {"Latin1", declaring("Latin1", latin1), "Smith §"},
        {"UTF-16 with a mark", wide(declaring("UTF-16", "Петров"), 2, true), "Петров"},
        {"ISO-10646-UCS-2 without a mark", wide(declaring("ISO-10646-UCS-2", "Петров"), 2, false), "Петров"},
        {"UTF-32 with a mark", wide(declaring("UTF-32", "Петров"), 4, true), "Петров"},
        {"ISO-10646-UCS-4 without a mark", wide(declaring("ISO-10646-UCS-4", "Петров"), 4, false), "Петров"},
        {"ISO-10646-UCS-2 in one byte a character", declaring("ISO-10646-UCS-2", "Петров"), nullptr,
         "в нём объявлена кодировка «ISO-10646-UCS-2», а записан он по одному байту на знак"},
        {"KOI8-R", declaring("KOI8-R", "Петров"), nullptr, "кодировка «KOI8-R» не поддерживается"},
        // A Turkish capital dotted I is no ASCII letter: the name is no name read here.
        {"WİNDOWS-1251", declaring("WİNDOWS-1251", cyrillic), nullptr, "кодировка «WİNDOWS-1251» не поддерживается"},
    };
    const std::string path = dialogs->path.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine_testing::writeBytes(path, {c.bytes.begin(), c.bytes.end()});
        page1()->name.setText(QStringLiteral("Иванов"));
        const std::size_t errors = dialogs->errors.size();
        action(velkor::ID_RESTORE_FROM_FILE)->trigger();
        // A save over the file reads it first, as the restore does.
        action(velkor::ID_SAVE_TO_FILE)->trigger();
        const std::vector<unsigned char> saved = engine_testing::readBytes(path);
        if (c.shown) {
            EXPECT_EQ(dialogs->errors.size(), errors) << dialogs->errors.back().toStdString();
            EXPECT_EQ(page1()->name.text().toStdString(), c.shown);
            EXPECT_NE(std::string(saved.begin(), saved.end()).find(std::string("<m_text1>") + c.shown + "</m_text1>"),
                      std::string::npos);
            continue;
        }
        ASSERT_EQ(dialogs->errors.size(), errors + 2) << "the restore and the save are refused";
        for (std::size_t i = errors; i < dialogs->errors.size(); ++i)
            EXPECT_TRUE(dialogs->errors[i].contains(QString::fromUtf8(c.message))) << dialogs->errors[i].toStdString();
        EXPECT_EQ(page1()->name.text().toStdString(), "Иванов");
        EXPECT_EQ(saved, std::vector<unsigned char>(c.bytes.begin(), c.bytes.end())) << "the file is left as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, VelkorRestoreInEveryLocale, ::testing::ValuesIn(kLocales), localeName);

class VelkorFormCodeInEveryLocale : public ::testing::TestWithParam<LocaleCase> {};

// A form's code finds its row in any letter case; a Turkish dotted or
// dotless i is no letter of an ASCII code.
TEST_P(VelkorFormCodeInEveryLocale, FindsItsRowInAnyLetterCase)
{
    const InLocale locale(GetParam());
    ASSERT_TRUE(locale.active());
    const velkor::PageFactory none = [] { return std::unique_ptr<velkor::CPrnFormDef>(); };
    const velkor::FormPageTable table = {{"ZP_FILL", none, none}, {"list", none, none}};
    const struct {
        const char* code;
        int page;
        const velkor::PageFactory* found;
    } cases[] = {
        {"ZP_FILL", 1, &table[0].page1}, {"zp_fill", 2, &table[0].page2}, {"Zp_Fill", 1, &table[0].page1},
        {"LIST", 1, &table[1].page1},    {"ZP_F\xC4\xB0LL", 1, nullptr},  {"zp_f\xC4\xB1ll", 1, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velkor::FindPageFactory(table, c.code, c.page), c.found) << c.code << " page " << c.page;
}

INSTANTIATE_TEST_SUITE_P(Locales, VelkorFormCodeInEveryLocale, ::testing::ValuesIn(kLocales), localeName);

} // namespace
