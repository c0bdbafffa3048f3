#include "win/profile.h"

#include "engine_testing/child_run.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/shared_files.h"
#include "engine_testing/shared_folder_targets.h"
#include "engine_testing/small_disk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine_testing::ScratchDir;

std::vector<unsigned char> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A literal with NULs inside, all of it but its own terminator.
template <std::size_t N>
std::string bin(const char (&text)[N])
{
    return std::string(text, N - 1);
}
std::string readText(const std::string& path)
{
    const auto b = engine_testing::readBytes(path);
    return {b.begin(), b.end()};
}

// velkor.ini-like content in Windows-1251 with CRLF endings. "Секция" is
// C1 E5 EA F6 E8 FF, "Ключ" CA EB FE F7, "значение" E7 ED E0 F7 E5 ED E8 E5.
const std::string kSample =
    "; settings of the program\r\n"
    "[FORMS_DEFS]\r\n"
    "FORMS_COUNT = 5\r\n"
    "LAST_FORM=2\r\n"
    "\r\n"
    "[Form1]\r\n"
    "DESCR=\"\xC7\xE0\xFF\xE2\xEB\xE5\xED\xE8\xE5 ZP12\"\r\n"
    "  PREF=  'ZP12'  \r\n"
    "Inline=value ; not a comment\r\n"
    "Bare\r\n"
    "Number=12px\r\n"
    "Empty=\r\n"
    "Huge=99999999999\r\n"
    "Negative=-3\r\n"
    "Word=abc\r\n"
    "\r\n"
    "; leads into the next section\r\n"
    "[\xD1\xE5\xEA\xF6\xE8\xFF]\r\n"
    "\xCA\xEB\xFE\xF7=\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n"
    "[Dup]\r\n"
    "k=first\r\n"
    "K=second\r\n";

class Profile : public ::testing::Test {
protected:
    void SetUp() override { engine_testing::writeBytes(path, bytesOf(kSample)); }
    std::string get(const char* section, const char* key, const char* def = "", DWORD size = 256)
    {
        std::string buffer(size, 'x');
        const DWORD n = GetPrivateProfileStringA(section, key, def, buffer.data(), size, path.c_str());
        EXPECT_EQ(n, std::char_traits<char>::length(buffer.c_str()));
        return buffer.substr(0, n);
    }
    ScratchDir dir;
    std::string path = dir.file("velkor.ini");
};

TEST_F(Profile, ReadsValuesWhateverTheCaseOfNames)
{
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        std::string expected;
    };
    const Case cases[] = {
        {"FORMS_DEFS", "FORMS_COUNT", "", "5"},
        {"forms_defs", "Last_Form", "", "2"},
        {" Form1 ", " LAST_FORM", "none", "none"},             // key of another section
        {"FORM1", "descr", "", "\xC7\xE0\xFF\xE2\xEB\xE5\xED\xE8\xE5 ZP12"}, // quotes removed
        {"form1", "pref", "", "ZP12"},
        {"form1", "inline", "", "value ; not a comment"},
        {"form1", "Bare", "dflt", "dflt"},                     // a name without a value
        {"form1", "Empty", "dflt", ""},                        // present, empty
        {"form1", "missing", "def \t ", "def"},                // trailing blanks of the default go
        {"nowhere", "x", nullptr, ""},
        {"\xD1\xC5\xCA\xD6\xC8\xDF", "\xEA\xCB\xDE\xD7", "", "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5"}, // СЕКЦИЯ / кЛЮЧ
        {"dup", "K", "", "first"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
}

TEST_F(Profile, ReadsIntegersAsWindowsDoes)
{
    EXPECT_EQ(GetPrivateProfileIntA("forms_defs", "forms_count", 0, path.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileIntA("Form1", "Number", 0, path.c_str()), 12u);
    EXPECT_EQ(GetPrivateProfileIntA("Form1", "Word", 7, path.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("Form1", "Negative", 0, path.c_str()), static_cast<UINT>(-3));
    EXPECT_EQ(GetPrivateProfileIntA("Form1", "Huge", 0, path.c_str()), 0x7FFFFFFFu);
    EXPECT_EQ(GetPrivateProfileIntA("Form1", "Empty", 9, path.c_str()), 9u);
    EXPECT_EQ(GetPrivateProfileIntA("Form1", "PREF", 9, path.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("Form1", "missing", -1, path.c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(GetPrivateProfileIntA("Form1", "missing", 4, dir.file("none.ini").c_str()), 4u);
}

TEST_F(Profile, MissingFileGivesDefaultsAndEmptyLists)
{
    const std::string none = dir.file("none.ini");
    char buffer[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "fallback", buffer, sizeof buffer, none.c_str()), 8u);
    EXPECT_STREQ(buffer, "fallback");
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "fallback", buffer, sizeof buffer, none.c_str()), 0u);
    EXPECT_EQ(std::string(buffer, 2), bin("\0\0"));
}

TEST_F(Profile, TooSmallBufferCutsAsWindowsDoes)
{
    struct Case {
        const char* key;
        DWORD size;
        DWORD result;
        std::string written; // every byte the call wrote
    };
    const Case values[] = {
        {"PREF", 5, 4, bin("ZP12\0")},
        {"PREF", 4, 3, bin("ZP1\0")},
        {"PREF", 1, 0, bin("\0")},
        {"missing", 3, 2, bin("de\0")}, // the default is cut the same way
    };
    for (const Case& c : values) {
        std::string buffer(8, 'x');
        EXPECT_EQ(GetPrivateProfileStringA("Form1", c.key, "default", buffer.data(), c.size, path.c_str()), c.result);
        EXPECT_EQ(buffer.substr(0, c.size), c.written) << c.key << " in " << c.size;
        EXPECT_EQ(buffer.substr(c.size), std::string(8 - c.size, 'x')) << "nothing past the buffer";
    }
    std::string untouched(4, 'x');
    EXPECT_EQ(GetPrivateProfileStringA("Form1", "PREF", "", untouched.data(), 0, path.c_str()), 0u);
    EXPECT_EQ(untouched, "xxxx");
    EXPECT_EQ(GetPrivateProfileStringA("Form1", "PREF", "", nullptr, 10, path.c_str()), 0u);
}

TEST_F(Profile, ListsKeysAndSections)
{
    const std::string keys = bin("DESCR\0PREF\0Inline\0Bare\0Number\0Empty\0Huge\0Negative\0Word\0");
    std::string buffer(80, 'x');
    EXPECT_EQ(GetPrivateProfileStringA("form1", nullptr, "", buffer.data(), 80, path.c_str()), keys.size());
    EXPECT_EQ(buffer.substr(0, keys.size() + 1), keys + '\0');

    const std::string sections = bin("FORMS_DEFS\0Form1\0\xD1\xE5\xEA\xF6\xE8\xFF\0Dup\0");
    buffer.assign(80, 'x');
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, "ignored", "", buffer.data(), 80, path.c_str()), sections.size());
    EXPECT_EQ(buffer.substr(0, sections.size() + 1), sections + '\0');

    // Cut inside a name: what fits, then two NULs; the result is size - 2.
    buffer.assign(16, 'x');
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), 14, path.c_str()), 12u);
    EXPECT_EQ(buffer, bin("FORMS_DEFS\0F\0\0xx"));

    buffer.assign(4, 'x');
    EXPECT_EQ(GetPrivateProfileStringA("nowhere", nullptr, "dflt", buffer.data(), 4, path.c_str()), 0u);
    EXPECT_EQ(buffer, bin("\0\0xx"));
}

TEST_F(Profile, WriteChangesOnlyItsOwnLine)
{
    ASSERT_TRUE(WritePrivateProfileStringA("forms_defs", "last_form", "4", path.c_str()));
    std::string expected = kSample;
    expected.replace(expected.find("LAST_FORM=2"), 11, "LAST_FORM=4");
    EXPECT_EQ(readText(path), expected);

    // A new key goes after the section's last key, before the blank line.
    ASSERT_TRUE(WritePrivateProfileStringA("FORMS_DEFS", "Extra", " spaced ", path.c_str()));
    expected.insert(expected.find("LAST_FORM=4\r\n") + 13, "Extra= spaced \r\n");
    EXPECT_EQ(readText(path), expected);
    EXPECT_EQ(get("forms_defs", "extra"), "spaced");

    // A new section goes at the end, after a blank line.
    ASSERT_TRUE(WritePrivateProfileStringA("New", "key", "\xB8\xEB\xEA\xE0", path.c_str()));
    expected += "\r\n[New]\r\nkey=\xB8\xEB\xEA\xE0\r\n";
    EXPECT_EQ(readText(path), expected);
}

TEST_F(Profile, DeletesKeysAndSections)
{
    ASSERT_TRUE(WritePrivateProfileStringA("FORM1", "pref", nullptr, path.c_str()));
    std::string expected = kSample;
    const std::size_t pref = expected.find("  PREF=");
    expected.erase(pref, expected.find("\r\n", pref) + 2 - pref);
    EXPECT_EQ(readText(path), expected);

    // Every copy of a key goes, or the second would surface.
    ASSERT_TRUE(WritePrivateProfileStringA("dup", "k", nullptr, path.c_str()));
    expected.erase(expected.find("k=first"));
    EXPECT_EQ(readText(path), expected);
    EXPECT_EQ(get("dup", "k", "gone"), "gone");

    // A section goes from its header to the next one, comments included.
    ASSERT_TRUE(WritePrivateProfileStringA("form1", nullptr, nullptr, path.c_str()));
    expected.erase(expected.find("[Form1]"), expected.find("[\xD1") - expected.find("[Form1]"));
    EXPECT_EQ(readText(path), expected);

    ASSERT_TRUE(WritePrivateProfileStringA("no such", nullptr, nullptr, path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Dup", "no such", nullptr, path.c_str()));
    EXPECT_EQ(readText(path), expected);
}

TEST(ProfileFile, MissingFileIsCreatedWithWindowsPathAndEndings)
{
    ScratchDir dir;
    std::string windowsPath = dir.file("new.ini");
    for (char& c : windowsPath)
        if (c == '/')
            c = '\\';

    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, windowsPath.c_str())) << "nothing to delete";
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.ini")));

    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", windowsPath.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k2", "v2", windowsPath.c_str()));
    EXPECT_EQ(readText(dir.file("new.ini")), "[S]\r\nk=v\r\nk2=v2\r\n");

    char buffer[8];
    EXPECT_EQ(GetPrivateProfileStringA("s", "K2", "", buffer, sizeof buffer, windowsPath.c_str()), 2u);
    EXPECT_STREQ(buffer, "v2");

    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat(dir.file("new.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(ProfileFile, KeepsUnixEndingsAndEndsAnOpenLastLine)
{
    ScratchDir dir;
    const std::string path = dir.file("unix.ini");
    engine_testing::writeBytes(path, bytesOf("[A]\na=1"));
    ASSERT_TRUE(WritePrivateProfileStringA("A", "b", "2", path.c_str()));
    EXPECT_EQ(readText(path), "[A]\na=1\nb=2\n");
    ASSERT_TRUE(WritePrivateProfileStringA("B", "c", "3", path.c_str()));
    EXPECT_EQ(readText(path), "[A]\na=1\nb=2\n\n[B]\nc=3\n");
}

TEST(ProfileFile, ReplacesTheFileThroughARename)
{
    ScratchDir dir;
    const std::string path = dir.file("p.ini");
    engine_testing::writeBytes(path, bytesOf("[A]\r\na=1\r\n"));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    ASSERT_TRUE(WritePrivateProfileStringA("A", "a", "2", path.c_str()));
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's name";
    EXPECT_EQ(after.st_mode & 0777, 0640u) << "permissions kept";

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"p.ini"}) << "no temporary file left";

    // An unchanged value does not touch the file at all.
    ASSERT_TRUE(WritePrivateProfileStringA("a", "A", "2", path.c_str()));
    struct stat same {};
    ASSERT_EQ(stat(path.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, after.st_ino);
}

TEST(ProfileFile, RefusesWritesThatWouldBreakLines)
{
    ScratchDir dir;
    const std::string path = dir.file("p.ini");
    const std::string original = "[A]\r\na=1\r\n";
    engine_testing::writeBytes(path, bytesOf(original));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case refused[] = {
        {"A", "a", "1\r\n[Injected]"},
        {"A", "b=c", "1"},
        {"A", "x\ny", "1"},
        {"A", ";comment", "1"},
        {"A", "[B]", "1"},
        {"A", "  ", "1"},
        {"A]x", "k", "1"},
        {nullptr, "k", "1"},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str())) << (c.key ? c.key : "");
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1", nullptr));
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1", dir.file("no/such/folder.ini").c_str()));
    EXPECT_EQ(readText(path), original);
}

TEST(ProfileFile, LongLinesAreReadAndKept)
{
    ScratchDir dir;
    const std::string path = dir.file("long.ini");
    const std::string longValue(1 << 20, 'v');
    const std::string original = "[A]\r\nlong=" + longValue + "\r\n; " + std::string(70000, 'c') + "\r\n";
    engine_testing::writeBytes(path, bytesOf(original));

    std::vector<char> big(longValue.size() + 1);
    EXPECT_EQ(GetPrivateProfileStringA("A", "long", "", big.data(), static_cast<DWORD>(big.size()), path.c_str()),
              longValue.size());
    EXPECT_EQ(std::string(big.data()), longValue);
    char small[10];
    EXPECT_EQ(GetPrivateProfileStringA("A", "long", "", small, sizeof small, path.c_str()), 9u);
    EXPECT_STREQ(small, "vvvvvvvvv");

    ASSERT_TRUE(WritePrivateProfileStringA("A", "short", "1", path.c_str()));
    std::string expected = original;
    expected.insert(expected.find("; "), "short=1\r\n");
    EXPECT_EQ(readText(path), expected);
}

TEST(ProfileFile, OversizedFileIsLeftAlone)
{
    ScratchDir dir;
    const std::string path = dir.file("big.ini");
    engine_testing::writeBytes(path, bytesOf("[A]\r\na=1\r\n"));
    std::filesystem::resize_file(path, (16u << 20) + 1);

    char buffer[8];
    EXPECT_EQ(GetPrivateProfileStringA("A", "a", "d", buffer, sizeof buffer, path.c_str()), 1u);
    EXPECT_STREQ(buffer, "d");
    EXPECT_FALSE(WritePrivateProfileStringA("A", "a", "2", path.c_str()));
    EXPECT_EQ(std::filesystem::file_size(path), (16u << 20) + 1);
}

// A FIFO under a profile's name would stop its reader in the open for ever;
// a device would give bytes without end. Each is read as an unreadable file
// at once (the default comes back) and never written.
TEST(ProfileFile, NamesThatAreNoRegularFileAreRefusedAtOnce)
{
    ScratchDir dir;
    ASSERT_TRUE(engine_testing::makeFifo(dir.path() / "fifo.ini"));
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.ini");
    ASSERT_TRUE(engine_testing::makeSocketFile(dir.path() / "socket.ini"));
    for (const char* name : {"fifo.ini", "zero.ini", "socket.ini"}) {
        const std::string path = dir.file(name);
        const auto wrong = engine_testing::resultWithin(std::chrono::seconds(1), [&] {
            char buffer[8];
            const bool read = GetPrivateProfileStringA("A", "a", "d", buffer, sizeof buffer, path.c_str()) == 1
                && std::string(buffer) == "d" && GetPrivateProfileIntA("A", "a", 7, path.c_str()) == 7;
            const bool written = WritePrivateProfileStringA("A", "a", "2", path.c_str());
            return (read ? 0 : 1) | (written ? 2 : 0);
        });
        EXPECT_EQ(wrong, 0) << name << " (1: not read as empty, 2: written; none: hung)";
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "fifo.ini"));
}

std::string withLastForm(const std::string& form)
{
    std::string changed = kSample;
    return changed.replace(changed.find("LAST_FORM=2"), 11, "LAST_FORM=" + form);
}

// In a folder others may write, a link under the profile's name is followed
// only where the writer made it or the folder's owner did: another user's
// link gets nothing, the write fails, and the file it leads to keeps its
// bytes.
TEST(ProfileFile, ALinkIsFollowedOnlyWhereTheWriterOrTheFoldersOwnerMadeIt)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    for (const auto& c : engine_testing::kLinksAtTargets) {
        SCOPED_TRACE(c.what);
        const engine_testing::LinkScene scene(c, "velkor.ini", "other.ini", kSample);
        ASSERT_TRUE(scene.made);
        EXPECT_EQ(WritePrivateProfileStringA("FORMS_DEFS", "LAST_FORM", "4", scene.link.c_str()), c.followed);
        EXPECT_EQ(readText(scene.file), c.followed ? withLastForm("4") : kSample);
        EXPECT_TRUE(std::filesystem::is_symlink(scene.link));
    }
}

// A profile whose owner's bits give no write is written only by a writer
// the kernel lets write it (root, or a user through the file's group bits or
// an access list), and again by that writer; for any other the write fails
// and the file keeps its bytes. Who may use the file stays as it was.
TEST(ProfileFile, AFileWhoseOwnerMayNotWriteItIsWrittenOnlyByWhoeverMay)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    for (const auto& w : engine_testing::kReadOnlyWriters) {
        SCOPED_TRACE(w.who);
        const engine_testing::ReadOnlyFile file(w, "velkor.ini", kSample);
        ASSERT_TRUE(file.made);
        for (const char* form : {"4", "5"}) {
            const int written = engine_testing::runAs(
                w.user, [&] { return WritePrivateProfileStringA("FORMS_DEFS", "LAST_FORM", form, file.path.c_str()); });
            EXPECT_EQ(written, w.writesOver) << form;
        }
        EXPECT_EQ(readText(file.path), w.writesOver ? withLastForm("5") : kSample);
        EXPECT_EQ(file.access(), file.accessBefore);
    }
}

// A profile others use is written over as it holds, not who may use it:
// where a new file could not be given the old one's owner, group, bits and
// access list, or made beside it, the profile is written in place; where
// the writer may not write it, the write fails and the profile stays.
TEST(ProfileFile, AWriteChangesWhatASharedProfileHoldsNotWhoMayUseIt)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    engine_testing::forEachSharedFile("velkor.ini", kSample, [](const auto& c, const auto& file) {
        const auto write = [&](const char* form) {
            return engine_testing::runAs(
                c.writer,
                [&] { return WritePrivateProfileStringA("FORMS_DEFS", "LAST_FORM", form, file.target.c_str()); },
                {engine_testing::kTeam});
        };
        EXPECT_EQ(write("4"), engine_testing::writes(c));
        EXPECT_EQ(file.inode() == file.inodeBefore, c.way != engine_testing::SharedWay::kReplaced);
        EXPECT_EQ(write("5"), engine_testing::writes(c));
        EXPECT_EQ(readText(file.file.string()), engine_testing::writes(c) ? withLastForm("5") : kSample);
        EXPECT_EQ(file.access(), file.accessBefore);
    });
}

// On a disk with room for the earlier profile and not for the new one, or
// with none left at all, the write fails and the earlier profile keeps every
// byte, whether it would have been replaced or written in place (in a
// folder the writer may not write); with room, it is written.
TEST(ProfileFile, AWriteThatCannotReachTheDiskWholeKeepsTheEarlierProfile)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user and to mount a small disk";
    const std::string note(64 * 1024, 'n');
    const std::string why = engine_testing::forEveryDisk([&](const auto& w, const auto& d, const auto& scene) {
        const std::string path = (scene.disk.path() / "velkor.ini").string();
        engine_testing::writeBytes(path, bytesOf(kSample));
        ASSERT_TRUE(scene.fillBeside(path, d));

        const bool room = engine_testing::hasRoom(d);
        const auto write = [&] { return WritePrivateProfileStringA("Notes", "Note", note.c_str(), path.c_str()); };
        EXPECT_EQ(engine_testing::runAs(w.user, write), room);
        const std::string now = readText(path);
        EXPECT_EQ(now == kSample, !room);
        EXPECT_EQ(now.find(note) != std::string::npos, room);
        EXPECT_EQ(scene.files(), 1u);
    });
    if (!why.empty())
        GTEST_SKIP() << why;
}

} // namespace
