// Save and restore of a page through the XML data file.

#include "test_page.h"

#include "engine_testing/heap_peak.h"
#include "engine_testing/long_names.h"
#include "engine_testing/scoped_fake_tool.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine_testing::readBytes;
using engine_testing::ScratchDir;
using velkor_test::TestPage;

std::string fileText(const std::string& path)
{
    const std::vector<unsigned char> bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

void writeText(const std::string& path, const std::string& text)
{
    engine_testing::writeBytes(path, {text.begin(), text.end()});
}

// A document of the test page holding `fields` from its third line on.
std::string pageFile(const std::string& fields)
{
    return "<root>\n<TEST-1>\n" + fields + "</TEST-1></root>";
}

std::string nameField(const std::string& value)
{
    return "<m_text1>" + value + "</m_text1>";
}

// Whether a conforming XML parser, Python's expat, takes each of the files
// as well-formed.
std::vector<bool> expatTakes(const std::vector<std::string>& paths)
{
    std::vector<std::string> command = {"-c", "import sys, xml.parsers.expat\n"
                                              "for path in sys.argv[1:]:\n"
                                              "    try:\n"
                                              "        xml.parsers.expat.ParserCreate().ParseFile(open(path, 'rb'))\n"
                                              "        print(1)\n"
                                              "    except xml.parsers.expat.ExpatError:\n"
                                              "        print(0)\n"};
    command.insert(command.end(), paths.begin(), paths.end());
    const engine_testing::ToolRun run = engine_testing::runPython(command);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<bool> takes;
    for (const char verdict : run.out)
        if (verdict != '\n')
            takes.push_back(verdict == '1');
    return takes;
}

// Whether libxml2 (xmllint) takes each of the files as well-formed.
std::vector<bool> libxml2Takes(const std::vector<std::string>& paths)
{
    std::vector<bool> takes;
    for (const std::string& path : paths) {
        const engine_testing::ToolRun run = engine_testing::runTool({"xmllint", "--noout", "--nonet", path});
        // 1 for a file that is not well-formed; whatever else it ends with
        // judges nothing.
        EXPECT_TRUE(engine_testing::judged(run, {0, 1})) << "xmllint on " << path;
        takes.push_back(run.status == 0);
    }
    return takes;
}

class VelkorXmlPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = std::make_unique<TestPage>();
        ASSERT_TRUE(page->Create(&view));
        page->m_strPageName = QStringLiteral("TEST-1");
    }

    // What an operator would type, straight into the controls.
    void fillIn()
    {
        page->name.setText(QStringLiteral("Иванова"));
        page->address.setText(QStringLiteral("ул. Ленина, 1\r\nкв. 5"));
        page->born.setDate(QDate(2008, 3, 5));
        page->issued.setDate(QDate());
        page->sex.setCurrentIndex(2);
        page->yes.setChecked(true);
        page->why.setText(QStringLiteral("  работал  "));
    }

    // A file of `bytes` restored: the page reads `restored` from its name
    // element, and the name field shows `shown`, or `restored` when that is
    // null (what it holds of it); or, when `restored` is null, the restore
    // and a save over it are refused with an error holding `message`, and
    // neither the page nor the file changes.
    void expectRestoredOrRefused(const std::string& bytes, const char* restored, const char* message,
                                 const char* shown = nullptr)
    {
        writeText(path.toStdString(), bytes);
        kept_.push_back(dir.file("case" + std::to_string(kept_.size()) + ".xml"));
        writeText(kept_.back(), bytes);
        page->name.setText(QStringLiteral("на экране"));
        QString error;
        if (restored) {
            ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
            EXPECT_EQ(page->m_text1, QString::fromUtf8(restored));
            EXPECT_EQ(page->name.text(), QString::fromUtf8(shown ? shown : restored));
            return;
        }
        EXPECT_FALSE(page->LoadFromXml(path, error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(message))) << error.toStdString();
        EXPECT_EQ(page->name.text(), QStringLiteral("на экране"));
        EXPECT_FALSE(page->SaveToXml(path, error));
        EXPECT_EQ(fileText(path.toStdString()), bytes);
    }

    enum class Judges { LibxmlAndExpat, Libxml };

    // The files of every expectRestoredOrRefused since the last judgement
    // are each well-formed (`takes`) or not as libxml2 judges them, and
    // expat too unless it stands aside: it takes any version and knows the
    // name characters of an early edition of XML only.
    void expectConformingParsersJudge(bool takes, Judges judges = Judges::LibxmlAndExpat)
    {
        const auto expectEach = [&](const char* parser, const std::vector<bool>& judged) {
            if (judged.size() != kept_.size()) {
                ADD_FAILURE() << parser << " judged " << judged.size() << " of " << kept_.size() << " files";
                return;
            }
            for (std::size_t i = 0; i < kept_.size(); ++i)
                EXPECT_EQ(judged[i], takes) << parser << " on " << fileText(kept_[i]);
        };
        expectEach("libxml2", libxml2Takes(kept_));
        if (judges == Judges::LibxmlAndExpat)
            expectEach("expat", expatTakes(kept_));
        kept_.clear();
    }

    QWidget view;
    std::unique_ptr<TestPage> page;
    ScratchDir dir;
    const QString path = QString::fromStdString(dir.file("data.xml"));

private:
    std::vector<std::string> kept_;
};

// An xmllint that cannot be started (a wrapper whose program is gone ends
// with 127) neither takes a file nor refuses one: the comparison fails,
// saying how it ended.
TEST(VelkorXmlOracles, AnXmllintThatDoesNotRunJudgesNothing)
{
    const ScratchDir dir;
    const std::string path = dir.file("page.xml");
    writeText(path, pageFile(nameField("Иванова")));
    const engine_testing::ScopedFakeTool xmllint("xmllint", "exit 127");
    EXPECT_NONFATAL_FAILURE(libxml2Takes({path}), "exit status 127");
}

TEST_F(VelkorXmlPage, ANewFileHoldsRootPageAndFieldsInWritingOrder)
{
    fillIn();
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    EXPECT_EQ(fileText(path.toStdString()),
              "<?xml version=\"1.0\"?>\n"
              "<root>\n"
              "\t<TEST-1>\n"
              "\t\t<m_date1>05.03.2008</m_date1>\n"
              "\t\t<m_date2 />\n"
              "\t\t<m_combo1>ЖЕНСКИЙ</m_combo1>\n"
              "\t\t<m_text1>Иванова</m_text1>\n"
              "\t\t<m_text2>ул. Ленина, 1\nкв. 5</m_text2>\n"
              "\t\t<m_text3>  работал  </m_text3>\n"
              "\t\t<chk1>-1</chk1>\n"
              "\t</TEST-1>\n"
              "</root>\n");
}

TEST_F(VelkorXmlPage, SaveClearRestoreBringsEveryFieldBack)
{
    fillIn();
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    page->ClearFields();
    ASSERT_EQ(page->name.text(), "");
    ASSERT_TRUE(page->no.isChecked());

    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    EXPECT_EQ(page->name.text(), QStringLiteral("Иванова"));
    EXPECT_EQ(page->address.text(), QStringLiteral("ул. Ленина, 1\r\nкв. 5"));
    EXPECT_EQ(page->born.date(), QDate(2008, 3, 5));
    EXPECT_EQ(page->issued.date(), QDate()) << "the switched-off date stays off";
    EXPECT_EQ(page->sex.currentText(), QStringLiteral("ЖЕНСКИЙ"));
    EXPECT_TRUE(page->yes.isChecked());
    EXPECT_TRUE(page->why.isEnabled());
    EXPECT_EQ(page->why.text(), QStringLiteral("  работал  ")) << "blanks around a value are part of it";
}

// Data saved under a name as long as a file's name may be is written, and
// restores again.
TEST_F(VelkorXmlPage, AFileOfTheLongestNameIsSavedAndRestored)
{
    fillIn();
    for (const std::string& name : engine_testing::longNames(".xml")) {
        SCOPED_TRACE(name.size());
        const QString file = QString::fromStdString(dir.file(name));
        QString error;
        ASSERT_TRUE(page->SaveToXml(file, error)) << error.toStdString();
        page->ClearFields();
        ASSERT_TRUE(page->LoadFromXml(file, error)) << error.toStdString();
        EXPECT_EQ(page->name.text(), QStringLiteral("Иванова"));
    }
}

TEST_F(VelkorXmlPage, SavingAgainReplacesTextsInPlaceAndKeepsEverythingElse)
{
    writeText(path.toStdString(),
              "<?xml version=\"1.0\"?>\n"
              "<data>\n"
              "\t<!-- kept -->\n"
              "\t<OTHER-1>\n"
              "\t\t<m_text1>чужое</m_text1>\n"
              "\t</OTHER-1>\n"
              "\t<TEST-1>\n"
              "\t\t<m_text1 note=\"x\">старое</m_text1>\n"
              "\t\t<extra>1</extra>\n"
              "\t</TEST-1>\n"
              "</data>\n");
    fillIn();
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    const std::string once = fileText(path.toStdString());
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    EXPECT_EQ(fileText(path.toStdString()), once) << "a second save adds nothing";
    EXPECT_EQ(once,
              "<?xml version=\"1.0\"?>\n"
              "<data>\n"
              "\t<!-- kept -->\n"
              "\t<OTHER-1>\n"
              "\t\t<m_text1>чужое</m_text1>\n"
              "\t</OTHER-1>\n"
              "\t<TEST-1>\n"
              "\t\t<m_text1 note=\"x\">Иванова</m_text1>\n"
              "\t\t<extra>1</extra>\n"
              "\t\t<m_date1>05.03.2008</m_date1>\n"
              "\t\t<m_date2 />\n"
              "\t\t<m_combo1>ЖЕНСКИЙ</m_combo1>\n"
              "\t\t<m_text2>ул. Ленина, 1\nкв. 5</m_text2>\n"
              "\t\t<m_text3>  работал  </m_text3>\n"
              "\t\t<chk1>-1</chk1>\n"
              "\t</TEST-1>\n"
              "</data>\n");
}

TEST_F(VelkorXmlPage, AFileThatIsNotXmlIsLeftUntouched)
{
    const std::string broken = "<root><TEST-1><m_text1>Петров</m_text1></TEST-1>";
    for (const std::string& content : {broken, std::string(), std::string("просто текст")}) {
        writeText(path.toStdString(), content);
        fillIn();
        QString error;
        EXPECT_FALSE(page->SaveToXml(path, error));
        EXPECT_TRUE(error.contains(QStringLiteral("файл оставлен без изменений"))) << error.toStdString();
        EXPECT_EQ(fileText(path.toStdString()), content);

        page->ClearFields();
        page->name.setText(QStringLiteral("на экране"));
        error.clear();
        EXPECT_FALSE(page->LoadFromXml(path, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(page->name.text(), QStringLiteral("на экране")) << "the controls keep what they showed";
        EXPECT_EQ(fileText(path.toStdString()), content);
    }
    EXPECT_EQ(QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left behind";
}

TEST_F(VelkorXmlPage, RestoringAnotherFormsPagesGivesEmptyFields)
{
    fillIn();
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error));

    page->m_strPageName = QStringLiteral("OTHER-1");
    fillIn();
    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    EXPECT_EQ(page->name.text(), "");
    EXPECT_EQ(page->address.text(), "");
    EXPECT_EQ(page->born.date(), QDate()) << "a missing date element switches the date off";
    EXPECT_EQ(page->sex.currentIndex(), 0);
    EXPECT_TRUE(page->no.isChecked()) << "a missing choice reads as no";
}

TEST_F(VelkorXmlPage, ARestoredMissingFileIsReportedAndChangesNothing)
{
    fillIn();
    QString error;
    EXPECT_FALSE(page->LoadFromXml(path, error));
    EXPECT_TRUE(error.contains(QStringLiteral("не найден")));
    EXPECT_EQ(page->name.text(), QStringLiteral("Иванова"));
}

TEST_F(VelkorXmlPage, TextsXmlCannotCarryAreLeftOutSoTheFileStillReads)
{
    page->name.setText(QString::fromUtf8("a\x01" "b\x1F" "c\t<&>\"'"));
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    page->ClearFields();
    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    EXPECT_EQ(page->name.text(), QStringLiteral("abc\t<&>\"'"));
}

TEST_F(VelkorXmlPage, DatesInTheFileAreReadExactlyAndOthersSwitchTheDateOff)
{
    writeText(path.toStdString(), "<root><TEST-1><m_date1>05.03.2008</m_date1>"
                                  "<m_date2>3/5/2008</m_date2></TEST-1></root>");
    QString error;
    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    EXPECT_EQ(page->born.date(), QDate(2008, 3, 5));
    EXPECT_EQ(page->issued.date(), QDate());
}

// A data file of a few forms is a few kilobytes: reading one takes about
// that much, not the largest size a data file may have.
TEST_F(VelkorXmlPage, ASmallFileIsReadWithLittleMemory)
{
    writeText(path.toStdString(), "<root><TEST-1><m_text1>Петров</m_text1></TEST-1></root>");
    engine_testing::HeapPeak heap;
    QString error;
    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    if (heap.measured()) {
        EXPECT_LT(heap.bytes(), std::size_t{1} << 20);
    }
    EXPECT_EQ(page->name.text(), QStringLiteral("Петров"));
}

// The parser takes "encoding='ISO-8859-1'" even from inside another
// attribute's name; saved in UTF-8 under the same declaration, such a file
// would give every value back garbled. It is refused and left as it was.
TEST_F(VelkorXmlPage, ADeclarationHidingItsEncodingIsRefused)
{
    const std::string content = "<?xml version='1.0' versio\xFF\xFF" "encoding='ISO-8859-1'?>"
                                "<root><TEST-1><m_text1>\xE9</m_text1></TEST-1></root>";
    writeText(path.toStdString(), content);
    fillIn();
    QString error;
    EXPECT_FALSE(page->SaveToXml(path, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(fileText(path.toStdString()), content);
    EXPECT_FALSE(page->LoadFromXml(path, error));
}

// A field is read from the first page element that holds it, in file order,
// even when an earlier element of the same page lacks it.
TEST_F(VelkorXmlPage, AFieldIsFoundUnderAPageElementGivenTwice)
{
    writeText(path.toStdString(), "<root><TEST-1><m_date1>05.03.2008</m_date1></TEST-1>"
                                  "<TEST-1><m_text1>Петров</m_text1><m_date1>01.01.2001</m_date1></TEST-1></root>");
    QString error;
    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    EXPECT_EQ(page->name.text(), QStringLiteral("Петров"));
    EXPECT_EQ(page->born.date(), QDate(2008, 3, 5));
}

TEST_F(VelkorXmlPage, FilesInAnEncodingWeCannotReadAreRefused)
{
    const std::string content = "<?xml version=\"1.0\" encoding=\"koi8-r\"?><root/>";
    writeText(path.toStdString(), content);
    fillIn();
    QString error;
    EXPECT_FALSE(page->SaveToXml(path, error));
    EXPECT_TRUE(error.contains(QStringLiteral("koi8-r"))) << error.toStdString();
    EXPECT_EQ(fileText(path.toStdString()), content);
}

std::string utf16(const std::string& utf8, bool little, bool mark)
{
    std::string bytes = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const QChar c : QString::fromStdString(utf8)) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

std::string utf32le(const std::string& utf8)
{
    std::string bytes;
    for (const char32_t c : QString::fromStdString(utf8).toUcs4())
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>(c >> shift & 0xFF));
    return bytes;
}

// A file is read in the encoding its byte-order mark or declaration gives,
// UTF-8 when neither does. Bytes that encoding has no character for refuse
// the whole file with one message, and neither the page nor the file changes.
TEST_F(VelkorXmlPage, EachFileIsReadInTheEncodingItGives)
{
    const auto wrap = [](const std::string& value) {
        return "<root><TEST-1><m_text1>" + value + "</m_text1></TEST-1></root>";
    };
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"";
    const std::string cp1251 = "\xC8\xE2\xE0\xED\xEE\xE2\xE0"; // "Иванова"
    std::string lone = utf16(wrap("A"), true, true);
    lone.replace(lone.find(std::string("A\0", 2)), 2, std::string("\x00\xD8", 2));
    const struct {
        const char* what;
        std::string bytes;
        const char* restored; // nullptr: refused with `message`
        const char* message;
        const char* shown = nullptr; // when the field holds less than the file gave
    } cases[] = {
        {"plain UTF-8", wrap("Иванова"), "Иванова", nullptr},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + wrap("Иванова"), "Иванова", nullptr},
        {"declared Windows-1251", declaration + "windows-1251\"?>" + wrap(cp1251), "Иванова", nullptr},
        // Read as Latin-1: "ü", which Windows-1251 lacks, not the "ь" of that code page.
        {"declared Latin-1", declaration + "ISO-8859-1\"?>" + wrap("M\xFCller"), "Müller", nullptr, "Mller"},
        {"UTF-16LE with a mark", utf16(wrap("Иванова"), true, true), "Иванова", nullptr},
        {"UTF-16BE declared, no mark", utf16(declaration + "UTF-16\"?>" + wrap("Иванова"), false, false), "Иванова",
         nullptr},
        // The mark goes before the declaration: an editor saving the file anew
        // in UTF-16 keeps the declaration it had.
        {"UTF-16LE with a mark, declaring Windows-1251",
         utf16(declaration + "windows-1251\"?>" + wrap("Иванова"), true, true), "Иванова", nullptr},
        {"UTF-8 with a mark, declaring UTF-16", "\xEF\xBB\xBF" + declaration + "UTF-16\"?>" + wrap("Иванова"),
         "Иванова", nullptr},
        {"one byte a character, declaring UTF-16", declaration + "UTF-16\"?>" + wrap("Иванова"), nullptr,
         "в нём объявлена кодировка «UTF-16», а записан он по одному байту на знак"},
        {"undeclared Windows-1251", wrap(cp1251), nullptr,
         "не в кодировке UTF-8, а другой кодировки файл не "
         "объявляет (недопустимый байт по смещению 23)"},
        {"Windows-1251 declared as UTF-8", declaration + "utf-8\"?>" + wrap(cp1251), nullptr, "кодировке «utf-8»"},
        {"a byte Windows-1251 lacks", declaration + "cp1251\"?>" + wrap("\x98"), nullptr, "кодировке «cp1251»"},
        {"a lone surrogate in UTF-16", lone, nullptr, "кодировке «UTF-16LE»"},
        {"an encoding not read here", declaration + "koi8-r\"?>" + wrap("x"), nullptr, "«koi8-r» не поддерживается"},
        // "encoding" ending another name declares nothing: the file is UTF-8.
        {"an encoding named only inside another name",
         "<?xml version=\"1.0\" xencoding=\"windows-1251\"?>" + wrap(cp1251), nullptr,
         "не в кодировке UTF-8, а другой кодировки файл не объявляет"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRestoredOrRefused(c.bytes, c.restored, c.message, c.shown);
    }
}

// XML allows no control character but tab and line breaks, no surrogate,
// no U+FFFE or U+FFFF. Written as they are or by reference, such characters
// would reach the fields as something else (a reference to U+0000 ends the
// text, one to a surrogate reads as replacement characters): the file is
// refused, naming the character and its line, as bytes its encoding lacks
// are, and neither the page nor the file changes.
TEST_F(VelkorXmlPage, ACharacterXmlDoesNotAllowIsRefusedWrittenAsItIsOrByReference)
{
    const struct {
        std::string bytes;
        const char* restored; // nullptr: refused with `message`
        const char* message;
        const char* shown = nullptr; // when the field holds less than the file gave
    } cases[] = {
        {pageFile(nameField("Ива\x01нова\x07 &#xD800;Мария&#x1;")), nullptr,
         "в строке 3 символ U+0001, которого в документе XML быть не может"},
        {pageFile(nameField("Иванова &#xD800;Мария")), nullptr, "в строке 3 символ U+D800,"},
        {pageFile(nameField("Ива&#0;нова")), nullptr, "в строке 3 символ U+0000,"},
        {pageFile(nameField("Иванова&#65535;")), nullptr, "в строке 3 символ U+FFFF,"},
        {pageFile(nameField("Иванова\xEF\xBF\xBE")), nullptr, "в строке 3 символ U+FFFE,"},
        {pageFile(nameField("&#x110000;")), nullptr, "в строке 3 символ U+110000,"},
        {pageFile("<m_text2 note=\"&#x1b;\">Москва</m_text2>"), nullptr, "в строке 3 символ U+001B,"},
        {pageFile(nameField("Иванова") + "\n<!-- \x02 -->"), nullptr, "в строке 4 символ U+0002,"},
        // What XML allows is restored as the file holds it.
        {pageFile(nameField("Ива&#x9;нова&#x1F600;")), "Ива\tнова😀", nullptr, "Ива\tнова"},
        // A CR by reference is a line break as an LF is; the one-line field holds each as a blank.
        {pageFile(nameField("Ива&#13;нова&#xD;&#xA;Мария")), "Ива\r\nнова\r\nМария", nullptr, "Ива нова Мария"},
        {pageFile(nameField("<![CDATA[&#0;]]>") + "<!-- &#x1; -->"), "&#0;", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        expectRestoredOrRefused(c.bytes, c.restored, c.message, c.shown);
    }
}

// A file that is not well-formed XML is refused as a conforming parser
// refuses it, where the pages' reader took it: the message says what is
// wrong and where, the page keeps what it showed, and a save over the file
// is refused and leaves it as it was.
TEST_F(VelkorXmlPage, AFileThatIsNotWellFormedIsRefusedSayingWhatIsWrong)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"an undeclared entity", pageFile(nameField("Ива&foo;нова")),
         "это не документ XML (в строке 3 ссылка на сущность «&foo;», которая в нём не объявлена)"},
        {"&amp without its semicolon", pageFile(nameField("Иванова &amp Мария")),
         "в строке 3 знак «&» не начинает ссылку: «<m_text1>Иванова &amp Мария</m_text1…»; ссылку заканчивает "
         "«;», а сам знак записывают как «&amp;»"},
        {"a duplicate attribute", pageFile("<m_text1 note=\"1\" note=\"2\">Иванова</m_text1>"),
         "в строке 3 у элемента дважды дан атрибут «note»"},
        {"a second document element", pageFile(nameField("Иванова")) + "\n<root/>",
         "в строке 4 после элемента документа «root» стоит второй элемент «root», а он в документе один"},
        {"a NUL", pageFile(nameField(std::string("Ива\0нова", 11))),
         "в строке 3 символ U+0000, которого в документе XML быть не может"},
        {"a bare &", pageFile(nameField("Иванова & Мария")), "в строке 3 знак «&» не начинает ссылку"},
        {"a broken character reference", pageFile(nameField("Ива&#x;нова")),
         "в строке 3 ссылка на символ записана неправильно: «<m_text1>Ива&#x;нова</m_text1></…»"},
        {"an undeclared entity in an attribute", pageFile("<m_text1 note=\"&amp;&foo;\">Иванова</m_text1>"),
         "в строке 3 ссылка на сущность «&foo;», которая в нём не объявлена"},
        {"< in an attribute", pageFile("<m_text1 note=\"a<b\">Иванова</m_text1>"),
         "в строке 3 нарушена разметка XML: «<m_text1 note=\"a<b\">Иванова</m_te…»"},
        {"]]> in text", pageFile(nameField("Иванова]]>")), "в строке 3 нарушена разметка XML"},
        {"-- in a comment", pageFile("<!-- a -- b -->" + nameField("Иванова")), "в строке 3 нарушена разметка XML"},
        {"text after the document element", pageFile(nameField("Иванова")) + "Мария",
         "в строке 3 после элемента документа «root» стоит ещё и другое: «…m_text1></TEST-1></root>Мария»"},
        {"a declaration not at the start", "\n<?xml version=\"1.0\"?>" + pageFile(nameField("Иванова")),
         "в строке 2 объявление «<?xml … ?>» стоит не в самом начале файла"},
        {"a declaration written wrong", "<?xml version=\"1.0\" standalone=\"maybe\"?>" + pageFile(nameField("Иванова")),
         "его объявление «<?xml … ?>» записано неправильно"},
        {"mismatched tags", pageFile("<m_text1>Иванова</m_text2>"),
         "в строке 3 закрывающий тег «</m_text2>» не совпадает с открывающим «<m_text1>»"},
        {"a cut-off file", "<root>\n<TEST-1>\n" + nameField("Иванова"), "он обрывается, не закрыв элемент «TEST-1»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRestoredOrRefused(c.bytes, nullptr, c.message);
    }
    expectConformingParsersJudge(false);

    // A version XML does not have ("1." and digits): expat takes any.
    const struct {
        std::string bytes;
        const char* message;
    } versions[] = {
        {"<?xml version=\"2.0\"?>" + pageFile(nameField("Иванова")),
         "в строке 1 в его объявлении «<?xml … ?>» названа версия XML «2.0», которой нет"},
        {"<?xml version=\"\"?>" + pageFile(nameField("Иванова")),
         "это не документ XML (в строке 1 в его объявлении «<?xml … ?>» версия XML пуста)"},
        {"<?xml\nversion=''\nencoding='UTF-8'?>" + pageFile(nameField("Иванова")),
         "в строке 2 в его объявлении «<?xml … ?>» версия XML пуста"},
    };
    for (const auto& c : versions) {
        SCOPED_TRACE(c.bytes);
        expectRestoredOrRefused(c.bytes, nullptr, c.message);
    }
    expectConformingParsersJudge(false, Judges::Libxml);
}

// A byte-order mark stands once, at the very start of a file; a second one
// is a character before the document element, which XML does not allow.
// The file is refused in whichever encoding it is marked; neither the page
// nor the file changes.
TEST_F(VelkorXmlPage, AByteOrderMarkGivenTwiceIsRefused)
{
    const std::string document = "<?xml version=\"1.0\"?>" + pageFile(nameField("Иванова"));
    const std::string twice = "в строке 1 знак порядка байтов U+FEFF стоит дважды";
    for (const std::string& bytes :
         {"\xEF\xBB\xBF\xEF\xBB\xBF" + document, "\xEF\xBB\xBF\xEF\xBB\xBF" + pageFile(""),
          "\xFF\xFE" + utf16(document, true, true), "\xFE\xFF" + utf16(document, false, true)}) {
        SCOPED_TRACE(bytes);
        expectRestoredOrRefused(bytes, nullptr, twice.c_str());
    }
    expectConformingParsersJudge(false);
    // No conforming parser here reads UTF-32.
    expectRestoredOrRefused(std::string("\xFF\xFE\0\0\xFF\xFE\0\0", 8) + utf32le(document), nullptr, twice.c_str());
}

// Well-formed files restore as before, whatever XML allows in them; a
// conforming parser takes each. Only a reference to an entity that a DTD
// declares is refused: the pages' reader would give it as it stands.
TEST_F(VelkorXmlPage, WellFormedFilesRestoreAsBeforeAndDeclaredEntitiesAreRefused)
{
    const std::string internalDtd = "<!DOCTYPE root [<!ENTITY foo \"Мария\">]>\n";
    const std::string outsideDtd = "<!DOCTYPE root SYSTEM \"data.dtd\">\n";
    const struct {
        std::string bytes;
        const char* restored; // nullptr: refused with `message`
        const char* message;
    } cases[] = {
        {pageFile(nameField("Иванова &amp; &lt;Мария&gt; &#x41;&#1025;")), "Иванова & <Мария> AЁ", nullptr},
        {pageFile(nameField("<![CDATA[a & b <c>]]>")), "a & b <c>", nullptr},
        {pageFile(nameField("Ива<!-- -->нова<?note x?>")), "Иванова", nullptr},
        {"<?xml version=\"1.1\" standalone=\"yes\"?>\n<!-- head -->\n" + pageFile(nameField("Иванова")) + "\n<!-- tail -->\n",
         "Иванова", nullptr},
        {internalDtd + pageFile(nameField("Иванова")), "Иванова", nullptr},
        {outsideDtd + pageFile("<m_text1 note='&amp;'>Иванова</m_text1>"), "Иванова", nullptr},
        {internalDtd + pageFile(nameField("Ива&foo;нова")), nullptr,
         "в строке 4 ссылка на сущность «&foo;» из описания типа документа (DTD): такие ссылки программа не "
         "раскрывает"},
        {internalDtd + pageFile("<m_text1 note=\"&foo;\">Иванова</m_text1>"), nullptr, "ссылка на сущность «&foo;»"},
        {outsideDtd + pageFile(nameField("Ива\n&bar;нова")), nullptr, "в строке 5 ссылка на сущность «&bar;»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        expectRestoredOrRefused(c.bytes, c.restored, c.message);
    }
    expectConformingParsersJudge(true);
}

// Names hold whatever XML 1.0 (Fifth Edition) allows in them, which is more
// than expat knows: such a file is read, as it was before expat judged the
// data files. Names stay what they are: two that differ in such a character
// differ, and a name that starts with a character that may only go on with
// one is refused.
TEST_F(VelkorXmlPage, NamesHoldEveryCharacterXmlAllowsInThem)
{
    // An emoji, a letter later than expat's tables, joining marks, and "À"
    // and "·", which stand for such characters inside the check.
    for (const char* fields : {"<😀 ẞ‿=\"1\" Ѐ·̀=\"2\">x</😀>", "<a ẞ=\"1\" ß=\"2\" À001e9e=\"3\" a·=\"4\"/>\n<À001e9e/>",
                               "<?ẞ Ѐ?><!-- ẞ‿ -->"}) {
        SCOPED_TRACE(fields);
        expectRestoredOrRefused(pageFile(fields + nameField("Иванова")), "Иванова", nullptr);
    }
    expectConformingParsersJudge(true, Judges::Libxml);

    const struct {
        const char* fields;
        const char* message;
    } refused[] = {
        {"<😀>x</😁>", "в строке 3 закрывающий тег «</😁>» не совпадает с открывающим «<😀>»"},
        {"<À001e9e>x</ẞ>", "в строке 3 закрывающий тег «</ẞ>» не совпадает с открывающим «<À001e9e>»"},
        {"<a ẞ=\"1\" ẞ=\"2\"/>", "в строке 3 у элемента дважды дан атрибут «ẞ»"},
        {"<a>&ẞ;</a>", "в строке 3 ссылка на сущность «&ẞ;», которая в нём не объявлена"},
        {"<‿a/>", "в строке 3 нарушена разметка XML: «<‿a/><m_text1>Иван…»"},
        {"\n\n<ẞ>", "в строке 5 закрывающий тег «</TEST-1>» не совпадает с открывающим «<ẞ>»"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.fields);
        expectRestoredOrRefused(pageFile(c.fields + nameField("Иванова")), nullptr, c.message);
    }
    expectConformingParsersJudge(false, Judges::Libxml);
}

TEST_F(VelkorXmlPage, AnUnusablePageNameWritesNoFieldAndStillSaves)
{
    page->m_strPageName = QStringLiteral("1 bad name");
    fillIn();
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    EXPECT_EQ(fileText(path.toStdString()), "<?xml version=\"1.0\"?>\n<root />\n");
}

} // namespace
