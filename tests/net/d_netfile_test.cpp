// File transfer and needed files: the client's reading of a server's file
// list, its comparison with what is here, and the writing of received
// fragments; the server's answer to a file request.
#include "net/d_netfile.h"

#include "core/m_argv.h"
#include "core/m_bytes.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "play/p_game.h"
#include "play/zef_script.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using digest_t = std::array<uint8_t, 16>;

// One entry of a server's list. The last two fields have defaults, so a test that gives a name, a
// size and a digest gets an important file that the server is willing to send.
struct listed_t {
    std::string name;
    uint32_t size;
    digest_t digest;
    uint8_t important = 1;
    uint8_t send_status = SEND_ALLOWED;
};

// A file list as a server writes it after its information header.
std::vector<uint8_t> FileList(const std::vector<listed_t> &files, int count = -1)
{
    // The count is a single byte. A negative count means the true number of entries; any other
    // value is written as given, so a test can announce three entries and supply two.
    std::vector<uint8_t> out = {uint8_t(count < 0 ? files.size() : size_t(count))};
    for (const listed_t &f : files) {
        out.push_back(f.important);
        out.push_back(f.send_status);
        // Each entry is importance, send status, a four-byte little-endian size, the name with its
        // terminating zero, then 16 digest bytes. For "f1.wad" that makes 1 + 1 + 4 + 7 + 16 = 29
        // bytes.
        WW_PutLE32(out, f.size);
        out.insert(out.end(), f.name.begin(), f.name.end());
        out.push_back(0);
        out.insert(out.end(), f.digest.begin(), f.digest.end());
    }
    return out;
}

// Returns the verdict of the reader under test. An accepted list leaves its entries in
// needed_files, with needed_file_count set, and the tests look at those globals afterwards.
bool ReadList(const std::vector<uint8_t> &list)
{
    return D_ReadNeededFiles(BR_Begin({list.data(), list.size()}));
}

// Builds a fragment payload: a ten-byte header, then the data. The size field is passed separately
// from the data so that it can claim more than is there. The top bit of the position marks the
// last fragment, so 0x80000000 | 4 means "the final piece, starting at byte 4".
std::vector<uint8_t> Fragment(int id, uint32_t position, uint16_t size_field,
                              const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> out = {uint8_t(id), 0, 0, 0};
    // Growing from four to ten bytes makes room for the position at 4 to 7 and the size at 8 and
    // 9. Both are big-endian, unlike the size in the file list.
    out.resize(10);
    WRITE_BE32(out.data() + 4, position);
    WRITE_BE16(out.data() + 8, size_field);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Delivers a fragment straight to the receiver, past the packet queue. Nothing is returned, so
// tests judge the result by needed_files, D_DownloadsPending and the download folder.
void Take(const std::vector<uint8_t> &fragment)
{
    D_TakeFileFragment(BR_Begin({fragment.data(), fragment.size()}));
}

// The result carries no terminating zero, so its size is the length of the text.
std::vector<uint8_t> Bytes(const std::string &text)
{
    return {text.begin(), text.end()};
}

// W_ComputeFileDigest works on a path, so the bytes go through a short-lived file in the current
// folder. It is removed again because FilesOutsideDownloads scans that same folder and would
// report it.
digest_t DigestOfBytes(const std::vector<uint8_t> &bytes)
{
    std::string path = fs::current_path().string() + "/digest.tmp";
    EXPECT_TRUE(WW_WriteBytes(path, bytes));
    digest_t d{};
    EXPECT_EQ(W_ComputeFileDigest(path.c_str(), d.data()), 0);
    fs::remove(path);
    return d;
}

// An archive of one lump; a map lump makes it important.
std::vector<uint8_t> ArchiveBytes(const char *lump, const std::string &text)
{
    wadwriter_t w = WW_Begin("PWAD");
    WW_AddText(w, lump, text);
    return WW_Serialize(w);
}

// Creates missing parent folders first and returns the path, so a call can stand directly inside
// W_OpenArchive. A failed write is recorded as a test failure but does not end the test.
std::string WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(WW_WriteBytes(path, bytes));
    return path;
}

// Every test gets its own user and data folders under its own folder, one
// loaded main archive "velk.wad", and nothing queued or received.
class NetFile : public ::testing::Test
{
  protected:
    std::string here, user, data;
    // The folder globals are fixed character arrays, so they are kept and put back as whole blocks
    // whose sizes follow the originals.
    char saved_user[sizeof user_folder], saved_data[sizeof data_folder];
    uint16_t saved_limit = 0;
    int16_t saved_server = 0;
    int saved_maxsend = 0, saved_nodownloading = 0;

    void SetUp() override
    {
        here = fs::current_path().string();
        user = here + "/user";
        data = here + "/data";
        fs::create_directories(user);
        fs::create_directories(data);
        // All globals are saved before the assertion at the end of SetUp. If that assertion fails,
        // gtest skips the test body but still runs TearDown, which then has real values to put
        // back.
        std::memcpy(saved_user, user_folder, sizeof user_folder);
        std::memcpy(saved_data, data_folder, sizeof data_folder);
        std::snprintf(user_folder, sizeof user_folder, "%s", user.c_str());
        std::snprintf(data_folder, sizeof data_folder, "%s", data.c_str());
        T_CloseArchives();
        D_AllocKaulcom();
        saved_limit = packet_limit;
        saved_server = server_node;
        saved_maxsend = cv_maxsend.value;
        saved_nodownloading = cv_nodownloading.value;
        // The fragment arithmetic in the tests rests on this limit: a 512-byte packet carries 494
        // bytes of file data.
        packet_limit = 512;
        // Node 0 is this machine, so a request sent to the server lands in the loop-back queue,
        // where a test can read it or throw it away.
        server_node = 0;
        cv_maxsend.value = 200;
        cv_nodownloading.value = 0;
        modifiedgame = false;
        D_AbortFileTransfers(-1);
        // Empties the loop-back queue, since a packet left by an earlier test would be taken for
        // one of this test's own.
        while (NET_GetPacket()) {
        }
        main_path = WriteFile(data + "/velk.wad", ArchiveBytes("PLAYPAL", "main"));
        // The main archive must get index 0. The tests count on it when they expect the next
        // archives at 1 and 2, and when they put Main() first in each matching list.
        ASSERT_EQ(W_OpenArchive(main_path.c_str()), 0);
    }
    void TearDown() override
    {
        // Transfers are dropped before the archives close and before the folder globals go back,
        // so that partly received files are cleaned up while the test's own paths still apply.
        D_AbortFileTransfers(-1);
        while (NET_GetPacket()) {
        }
        T_CloseArchives();
        packet_limit = saved_limit;
        server_node = saved_server;
        cv_maxsend.value = saved_maxsend;
        cv_nodownloading.value = saved_nodownloading;
        modifiedgame = false;
        std::memcpy(user_folder, saved_user, sizeof user_folder);
        std::memcpy(data_folder, saved_data, sizeof data_folder);
    }

    std::string main_path;
    // Size and digest are left at zero. The comparison test still expects NF_LOADED for this
    // entry, so these two values play no part in matching the main file.
    listed_t Main() const { return {"velk.wad", 0, digest_t{}}; }
    std::string Downloaded(const std::string &name) const { return user + "/DOWNLOAD/" + name; }
    // Lists the file after the main one and marks it requested as a
    // download request would.
    void Request(const listed_t &file)
    {
        // A failed ASSERT in this helper leaves the helper, not the test that called it; the test
        // runs on with the failure recorded. No comparison is needed before the request, because
        // an entry is NF_NOTFOUND as soon as it has been read.
        ASSERT_TRUE(ReadList(FileList({Main(), file})));
        fs::create_directories(user + "/DOWNLOAD");
        ASSERT_TRUE(D_PrepareDownloads());
        ASSERT_EQ(needed_files[1].status, NF_REQUESTED);
        // D_PrepareDownloads has queued a PT_REQUESTFILE packet to node 0. It is discarded here
        // because these tests build their fragments by hand instead of having the request served.
        while (NET_GetPacket()) {
        }
    }
    // Every file under the test's folder but the user's download folder.
    std::vector<std::string> FilesOutsideDownloads() const
    {
        std::vector<std::string> found;
        for (const auto &e : fs::recursive_directory_iterator(here)) {
            std::string p = e.path().string();
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test. The main archive is left out because SetUp put it there.
            if (e.is_regular_file() && p.rfind(user + "/DOWNLOAD/", 0) != 0 && p != main_path)
                found.push_back(p);
        }
        return found;
    }
};

TEST_F(NetFile, OneFragmentAtZeroWithTheLastBitCompletesTheFile)
{
    std::vector<uint8_t> content = Bytes("a whole file");
    Request({"extra.wad", uint32_t(content.size()), DigestOfBytes(content)});
    T_Capture capture(T_DEBUGLOG);
    // Offset 0 with the top bit set is first and last fragment at once, so this one call has to
    // write the data, check the digest and give the file its final name.
    Take(Fragment(1, 0x80000000u, uint16_t(content.size()), content));
    EXPECT_EQ(needed_files[1].status, NF_FOUND);
    EXPECT_FALSE(D_DownloadsPending());
    EXPECT_EQ(T_ReadFile(Downloaded("extra.wad")), "a whole file");
    EXPECT_NE(capture.Log().find("\rDownloading extra.wad...(done)\n"), std::string::npos)
        << capture.Log();
    // Only the finished file is left: no temporary name beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(user + "/DOWNLOAD"), fs::directory_iterator{}),
              1);
}

TEST_F(NetFile, AFileWhoseDigestDiffersIsDeleted)
{
    std::vector<uint8_t> content = Bytes("forged bytes");
    // Both texts are 12 bytes long. The size therefore agrees and the digest is the one thing that
    // can reject the file.
    Request({"extra.wad", uint32_t(content.size()), DigestOfBytes(Bytes("other bytes!"))});
    Take(Fragment(1, 0x80000000u, uint16_t(content.size()), content));
    EXPECT_EQ(needed_files[1].status, NF_NOTFOUND);
    EXPECT_FALSE(D_DownloadsPending());
    EXPECT_TRUE(fs::is_empty(user + "/DOWNLOAD"));
    // An important file that never arrived whole cannot be loaded.
    EXPECT_FALSE(D_LoadDownloadedFiles());
    // The main archive is still the one archive open: the failed load added nothing.
    EXPECT_EQ(wad_file_count, 1);
}

TEST_F(NetFile, FragmentsOutsideTheFileOrThePayloadAreRefused)
{
    std::vector<uint8_t> content = Bytes("12345678");
    // The list holds ids 0 and 1 and the file is 8 bytes long; the cases below are measured
    // against these numbers. For instance, offset 6 with 4 bytes would end at 10, and id 2 is the
    // first one past the list.
    Request({"extra.wad", 8, DigestOfBytes(content)});
    struct {
        const char *what;
        std::vector<uint8_t> fragment;
    } cases[] = {
        {"a position far beyond the size", Fragment(1, 0x7ffffff0u, 4, Bytes("abcd"))},
        {"the last fragment past the size", Fragment(1, 0x80000000u | 4, 5, Bytes("abcde"))},
        {"a fragment past the size", Fragment(1, 6, 4, Bytes("abcd"))},
        {"a size beyond the payload", Fragment(1, 0, 100, Bytes("abcd"))},
        {"a header cut short", {1, 0, 0, 0, 0}},
        {"a file id beyond the list", Fragment(2, 0x80000000u, 8, content)},
        {"the largest file id", Fragment(255, 0x80000000u, 8, content)},
    };
    // All cases hit the same open transfer. A refused fragment must neither count as received nor
    // end the transfer, or the cases after it and the two good halves would fail.
    for (const auto &c : cases) {
        Take(c.fragment);
        EXPECT_EQ(needed_files[1].received, 0u) << c.what;
        EXPECT_TRUE(D_DownloadsPending()) << c.what;
    }
    // The file still arrives in two good halves.
    Take(Fragment(1, 0, 4, Bytes("1234")));
    // Offset 4 plus 4 bytes ends exactly at 8, the largest end that is allowed. The earlier case
    // with 5 bytes at the same offset went one too far.
    Take(Fragment(1, 0x80000000u | 4, 4, Bytes("5678")));
    EXPECT_EQ(needed_files[1].status, NF_FOUND);
    EXPECT_EQ(T_ReadFile(Downloaded("extra.wad")), "12345678");
    EXPECT_TRUE(FilesOutsideDownloads().empty());
}

TEST_F(NetFile, LeavingTheNetGameDeletesAPartlyReceivedFile)
{
    std::vector<uint8_t> content = Bytes("12345678");
    Request({"extra.wad", 8, DigestOfBytes(content)});
    Take(Fragment(1, 0, 4, Bytes("1234")));
    // Without the last bit the transfer stays open, and its partial data already lies in the
    // download folder. That is what the abort has to remove.
    ASSERT_EQ(needed_files[1].status, NF_DOWNLOADING);
    ASSERT_FALSE(fs::is_empty(user + "/DOWNLOAD"));
    D_AbortFileTransfers(-1);
    // The needed list is forgotten together with the file, so id 1 in the late fragment below no
    // longer refers to anything.
    EXPECT_EQ(needed_file_count, 0);
    EXPECT_TRUE(fs::is_empty(user + "/DOWNLOAD"));
    // A fragment of the forgotten transfer is ignored.
    Take(Fragment(1, 0x80000000u | 4, 4, Bytes("5678")));
    EXPECT_TRUE(fs::is_empty(user + "/DOWNLOAD"));
}

// A file that is already there, or a link planted under the name a download
// is first written to, cannot make the download write anywhere else.
TEST_F(NetFile, ADownloadReplacesWhatItsNamesHoldWithoutFollowingLinks)
{
    std::vector<uint8_t> content = Bytes("new bytes");
    std::string outside = WriteFile(here + "/outside.txt", Bytes("untouched"));
    fs::create_directories(user + "/DOWNLOAD");
    // One link sits under the temporary name and one under the final name. Opening either for
    // writing in the usual way would put the downloaded bytes into outside.txt.
    fs::create_symlink(outside, user + "/DOWNLOAD/.extra.wad.part");
    fs::create_symlink(outside, user + "/DOWNLOAD/extra.wad");
    Request({"extra.wad", uint32_t(content.size()), DigestOfBytes(content)});
    Take(Fragment(1, 0x80000000u, uint16_t(content.size()), content));
    EXPECT_EQ(needed_files[1].status, NF_FOUND);
    EXPECT_EQ(T_ReadFile(outside), "untouched");
    // The final name must have become a file of its own. Reading the right content back would not
    // show that, since a read follows a link as well.
    EXPECT_FALSE(fs::is_symlink(Downloaded("extra.wad")));
    EXPECT_EQ(T_ReadFile(Downloaded("extra.wad")), "new bytes");
}

// The name is what follows the last slash or backslash, and the checks apply to that rest:
// "dir/.." comes down to ".." and is refused, while "../evil.cfg" comes down to "evil.cfg" and is
// kept. The row with 127 characters has no expected text, so just its acceptance is checked; 127
// is the longest length taken and 128 the first refused.
TEST_F(NetFile, ListedNamesKeepOnlyASafeBareName)
{
    struct {
        std::string listed;
        bool taken;
        const char *kept;
    } cases[] = {
        {"extra.wad", true, "extra.wad"},
        {"../evil.cfg", true, "evil.cfg"},
        {"a/b", true, "b"},
        {"C:\\x\\Mod_2-b.wad", true, "Mod_2-b.wad"},
        {"", false, nullptr},
        {".", false, nullptr},
        {"..", false, nullptr},
        {"dir/..", false, nullptr},
        {".hidden", false, nullptr},
        {"sp ace.wad", false, nullptr},
        {"semi;colon", false, nullptr},
        {std::string(127, 'n'), true, nullptr},
        {std::string(128, 'n'), false, nullptr},
        {std::string(300, 'n'), false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.listed.size() > 40 ? std::to_string(c.listed.size()) + " characters"
                                          : '"' + c.listed + '"');
        // The doubtful name follows a good main entry, so a false result means that one bad name
        // refuses the whole list instead of being skipped.
        bool taken = ReadList(FileList({Main(), {c.listed, 4, digest_t{}}}));
        EXPECT_EQ(taken, c.taken);
        if (taken && c.kept) {
            ASSERT_EQ(needed_file_count, 2);
            EXPECT_STREQ(needed_files[1].name, c.kept);
        }
    }
}

TEST_F(NetFile, AtMost48FilesAreTakenAndACutListIsRefused)
{
    std::vector<listed_t> files = {Main()};
    // The main file takes index 0, so "f1.wad" is at index 1 and the last of 48 slots, index 47,
    // holds "f47.wad". The surplus entries are complete and do not make the list fail.
    for (int i = 1; i < 60; i++)
        files.push_back({"f" + std::to_string(i) + ".wad", 4, digest_t{}});
    ASSERT_TRUE(ReadList(FileList(files)));
    EXPECT_EQ(needed_file_count, MAX_NEEDED_FILES);
    EXPECT_STREQ(needed_files[MAX_NEEDED_FILES - 1].name, "f47.wad");

    // A count above what follows: the list ends inside an entry.
    std::vector<uint8_t> cut = FileList({Main(), {"f1.wad", 4, digest_t{}}}, 3);
    EXPECT_FALSE(ReadList(cut));
    cut = FileList({Main(), {"f1.wad", 4, digest_t{}}});
    // Takes 5 bytes off the last digest, leaving 11 of its 16. The count byte is right this time;
    // the data is what runs out.
    cut.resize(cut.size() - 5);
    EXPECT_FALSE(ReadList(cut));
    // A refused list leaves nothing behind, neither the complete entries before the cut nor the 48
    // files of the earlier list.
    EXPECT_EQ(needed_file_count, 0);
}

// The names differ in case and folder on purpose: "LOADED.wad" must match the open sub/loaded.wad,
// and "found.wad" the file mods/deep/Found.WAD. The listed size of 10 for the stale file matches
// nothing real; the digest decides.
TEST_F(NetFile, ComparisonGoesByBareNameAndDigest)
{
    std::vector<uint8_t> loaded = ArchiveBytes("MAP01", "loaded");
    std::string loaded_path = WriteFile(data + "/sub/loaded.wad", loaded);
    ASSERT_EQ(W_OpenArchive(loaded_path.c_str()), 1);
    std::vector<uint8_t> found = ArchiveBytes("MAP02", "on disk");
    WriteFile(user + "/mods/deep/Found.WAD", found);
    WriteFile(data + "/stale.wad", ArchiveBytes("MAP03", "old version"));
    // This archive is not kept on disk. It supplies a digest that differs from that of the loaded
    // archive.
    std::vector<uint8_t> music = ArchiveBytes("O_TITLE", "song");

    struct {
        listed_t file;
        uint8_t status;
    } cases[] = {
        {{"LOADED.wad", uint32_t(loaded.size()), DigestOfBytes(loaded)}, NF_LOADED},
        {{"found.wad", uint32_t(found.size()), DigestOfBytes(found)}, NF_FOUND},
        {{"stale.wad", 10, DigestOfBytes(Bytes("new version"))}, NF_WRONGDIGEST},
        {{"missing.wad", 10, digest_t{}}, NF_NOTFOUND},
        // A loaded archive of that name but another digest does not count:
        // its file on disk is found with the wrong digest.
        {{"loaded.wad", 10, DigestOfBytes(music)}, NF_WRONGDIGEST},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.name);
        ASSERT_TRUE(ReadList(FileList({Main(), c.file})));
        // The comparison returns 1 when the client has what it needs, 0 when an important file is
        // absent or differs, and 2 when the main data file is another one.
        int all_here = c.status == NF_LOADED || c.status == NF_FOUND;
        EXPECT_EQ(D_CompareServerFiles(), all_here);
        EXPECT_EQ(needed_files[0].status, NF_LOADED);
        EXPECT_EQ(needed_files[1].status, c.status);
    }

    // A missing file that matters for nothing holds nobody up.
    listed_t unimportant = {"songs.wad", 10, digest_t{}};
    unimportant.important = 0;
    ASSERT_TRUE(ReadList(FileList({Main(), unimportant})));
    EXPECT_EQ(D_CompareServerFiles(), 1);

    // Another main data file: no way to join.
    ASSERT_TRUE(ReadList(FileList({{"other.wad", 0, digest_t{}}})));
    T_Capture capture(T_STDERR);
    EXPECT_EQ(D_CompareServerFiles(), 2);
    EXPECT_NE(capture.Err().find("since it uses other.wad\nYou are using velk.wad\n"),
              std::string::npos);
}

TEST_F(NetFile, NoFilesSwitchSkipsEveryComparison)
{
    char program[] = "velk", nofiles[] = "-nofiles";
    char *argv[] = {program, nofiles, nullptr};
    arg_count = 2;
    arg_values = argv;
    // Even another main data file and a missing archive let the client in.
    bool read = ReadList(FileList({{"other.wad", 0, digest_t{}}, {"missing.wad", 4, digest_t{}}}));
    int compared = D_CompareServerFiles();
    // The arguments are reset before the first assertion that can leave the test, because argv is
    // a local array and arg_values would otherwise outlive it.
    arg_count = 0;
    arg_values = nullptr;
    ASSERT_TRUE(read);
    EXPECT_EQ(compared, 1);
    // The switch is already gone here, so success has to come from what the earlier calls left
    // behind. Without them an important file that is missing makes this call return false.
    EXPECT_TRUE(D_LoadDownloadedFiles());
    EXPECT_EQ(wad_file_count, 1);
}

// A client that cannot or will not download stops with the list of what it
// lacks and why.
TEST_F(NetFile, MissingFilesThatCannotBeDownloadedStopTheClientWithTheirList)
{
    // An old copy under the user folder makes the entry "wrong md5sum" rather than "not found".
    WriteFile(user + "/stale.wad", Bytes("old"));
    listed_t stale = {"stale.wad", 3072, digest_t{}};
    // Setting the first and last byte shows that the message prints all 16 bytes in order, with
    // leading zeros: "ab", fourteen times "00", then "01".
    stale.digest[0] = 0xab;
    stale.digest[15] = 0x01;
    // Sizes are printed in whole KB, rounded down: 5000 / 1024 gives 4, 3072 gives 3 and 10 gives
    // 0.
    listed_t big = {"big.wad", 5000, digest_t{}};
    big.send_status = SEND_TOOBIG;
    listed_t off = {"off.wad", 10, digest_t{}};
    off.send_status = SEND_DISABLED;
    struct {
        std::vector<listed_t> files;
        bool nodownload;
        const char *text;
    } cases[] = {
        {{Main(), stale},
         true,
         "To play on this server you should have these files:\n  \"stale.wad\" (3KB) has wrong "
         "md5sum, needs: ab000000000000000000000000000001\n\nRemove -nodownload"},
        {{Main(), big, stale},
         false,
         "To play on this server you need these files:\n  \"big.wad\" (4KB) not found (too big "
         "to download from server)\n  \"stale.wad\" (3KB) has wrong md5sum"},
        {{Main(), off},
         false,
         "  \"off.wad\" (0KB) not found (server has downloading disabled)\n\nMake sure you get "
         "them somewhere, or you won't be able to join!\n"},
    };
    // In this style gtest starts the program anew for each EXPECT_EXIT, and the child runs this
    // test again from its beginning. The steps before it must therefore bear repeating.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(ReadList(FileList(c.files)));
        ASSERT_EQ(D_CompareServerFiles(), 0);
        char program[] = "velk", nodownload[] = "-nodownload";
        char *argv[] = {program, nodownload, nullptr};
        // Both strings are always in argv; the count decides whether the switch is visible.
        arg_count = c.nodownload ? 2 : 1;
        arg_values = argv;
        // The exit happens in the child process, so this process goes on to the next case. The
        // text is looked for in the child's error output.
        EXPECT_EXIT(D_PrepareDownloads(), testing::ExitedWithCode(255), testing::HasSubstr(c.text));
        arg_count = 0;
        arg_values = nullptr;
    }
}

// What an earlier game downloaded is found again, and still loads as an
// archive another machine supplied; the same archive elsewhere is trusted.
TEST_F(NetFile, AFileFoundInTheDownloadFolderLoadsUntrusted)
{
    struct {
        const char *folder;
        bool untrusted;
    } cases[] = {{"/DOWNLOAD", true}, {"/DOWNLOAD/old", true}, {"/mods", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        // Each round starts over with the main archive at index 0 and neither folder present.
        // Otherwise the copy from the round before could be found first, or would still be loaded.
        T_CloseArchives();
        ASSERT_EQ(W_OpenArchive(main_path.c_str()), 0);
        fs::remove_all(user + "/DOWNLOAD");
        fs::remove_all(user + "/mods");
        std::vector<uint8_t> bytes = ArchiveBytes("MAP01", "kept from before");
        WriteFile(user + c.folder + "/kept.wad", bytes);
        ASSERT_TRUE(ReadList(FileList({Main(), {"kept.wad", 10, DigestOfBytes(bytes)}})));
        ASSERT_EQ(D_CompareServerFiles(), 1);
        ASSERT_TRUE(D_LoadDownloadedFiles());
        ASSERT_EQ(wad_file_count, 2);
        EXPECT_EQ(wad_files[1]->untrusted, c.untrusted);
    }
}

TEST_F(NetFile, TheServerListsItsArchivesWithImportanceAndSendStatus)
{
    std::vector<uint8_t> music = ArchiveBytes("O_TITLE", "song");
    // A lone music lump should make this archive unimportant, while the map lump in big.wad makes
    // that one important.
    ASSERT_EQ(W_OpenArchive(WriteFile(data + "/tunes.wad", music).c_str()), 1);
    std::vector<uint8_t> big(3000, 'x');
    wadwriter_t w = WW_Begin("PWAD");
    WW_AddLump(w, "MAP01", big);
    std::vector<uint8_t> big_archive = WW_Serialize(w);
    // The archive lies in a subfolder, yet the list is expected to name it plain "big.wad".
    ASSERT_EQ(W_OpenArchive(WriteFile(data + "/maps/big.wad", big_archive).c_str()), 2);

    struct {
        int maxsend, nodownloading;
        uint8_t big_status;
    } cases[] = {
        {200, 0, SEND_ALLOWED},
        {2, 0, SEND_TOOBIG}, // 2 KB: below the 3 KB archive
        {200, 1, SEND_DISABLED},
    };
    for (const auto &c : cases) {
        cv_maxsend.value = c.maxsend;
        cv_nodownloading.value = c.nodownloading;
        std::vector<uint8_t> buffer(1400);
        bytewriter_t out = BW_Begin({buffer.data(), buffer.size()});
        D_WriteFileList(&out);
        ASSERT_FALSE(out.failed);
        // Cuts the buffer down to what was written, so that the reader sees the list's true end
        // and not the unused zeros behind it.
        buffer.resize(out.pos);
        ASSERT_TRUE(ReadList(buffer));
        ASSERT_EQ(needed_file_count, 3);
        EXPECT_STREQ(needed_files[1].name, "tunes.wad");
        EXPECT_EQ(needed_files[1].important, 0);
        EXPECT_STREQ(needed_files[2].name, "big.wad");
        EXPECT_EQ(needed_files[2].important, 1);
        EXPECT_EQ(needed_files[2].send_status, c.big_status);
        // The listed size must be that of the whole archive file, not of the 3000-byte lump inside
        // it.
        EXPECT_EQ(needed_files[2].total, big_archive.size());
        EXPECT_EQ(0, std::memcmp(needed_files[2].digest, wad_files[2]->digest, 16));
    }
}

// The server answers a request only with loaded archives, at most a queue's
// worth per node, and a loaded archive that vanished from the disk drops its
// transfer without stopping anything.
TEST_F(NetFile, RequestsAreServedForLoadedArchivesOnly)
{
    std::string gone = WriteFile(data + "/gone.wad", ArchiveBytes("MAP01", "soon gone"));
    ASSERT_EQ(W_OpenArchive(gone.c_str()), 1);
    // Builds a request as a client sends it: an id byte and a zero-terminated name for each file,
    // then 255 as the end mark.
    auto request = [](const std::vector<std::pair<int, std::string>> &entries) {
        std::vector<uint8_t> r;
        for (const auto &[id, name] : entries) {
            r.push_back(uint8_t(id));
            r.insert(r.end(), name.begin(), name.end());
            r.push_back(0);
        }
        r.push_back(255);
        return r;
    };
    struct {
        std::vector<uint8_t> request;
        int queued;
        int maxsend = 200, nodownloading = 0;
    } cases[] = {
        {request({{1, "velk.wad"}}), 1},
        {request({{1, "../../GONE.wad"}}), 1},
        {request({{1, "unknown.wad"}, {2, "/etc/passwd"}}), 0},
        {{1, 'v', 'e', 'l'}, 0},                 // a name cut short
        {request({{1, "velk.wad"}}), 0, 0},      // larger than 0 KB
        {request({{1, "velk.wad"}}), 0, 200, 1}, // downloads forbidden
    };
    for (const auto &c : cases) {
        cv_maxsend.value = c.maxsend;
        cv_nodownloading.value = c.nodownloading;
        // Empties node 5's queue, so that each case counts just its own transfers.
        D_AbortFileTransfers(5);
        D_ServeFileRequest(5, BR_Begin({c.request.data(), c.request.size()}));
        EXPECT_EQ(D_QueuedTransfers(5), c.queued);
    }
    cv_maxsend.value = 200;
    cv_nodownloading.value = 0;
    std::vector<std::pair<int, std::string>> many;
    // The ids run from 1 to 40 and then start again, so 60 entries hold 40 different ids. A queue
    // of 48 shows that the limit counts entries and that repeated ids are not merged.
    for (int i = 0; i < 60; i++)
        many.push_back({i % 40 + 1, "velk.wad"});
    D_AbortFileTransfers(5);
    std::vector<uint8_t> flood = request(many);
    D_ServeFileRequest(5, BR_Begin({flood.data(), flood.size()}));
    EXPECT_EQ(D_QueuedTransfers(5), MAX_NEEDED_FILES);
    D_AbortFileTransfers(5);

    // Node 0 is this machine: the fragments come back through the loop-back queue.
    std::vector<uint8_t> ask = request({{1, "gone.wad"}, {2, "velk.wad"}});
    D_ServeFileRequest(0, BR_Begin({ask.data(), ask.size()}));
    ASSERT_EQ(D_QueuedTransfers(0), 2);
    // The file disappears after it was queued and before anything was sent, so it is the
    // transmitter that has to cope with the loss.
    fs::remove(gone);
    D_RunFileTransmitter();
    EXPECT_EQ(D_QueuedTransfers(0), 0);
    int fragments = 0;
    while (NET_GetPacket()) {
        EXPECT_EQ(NET_PacketType(), PT_FILEFRAGMENT);
        EXPECT_EQ(NET_Payload()[0], 2) << "only the file still on disk travels";
        fragments++;
    }
    EXPECT_EQ(fragments, 1);
}

// Filled by RecordSend and shared at namespace scope, because the driver hook is a plain function
// pointer and cannot carry state. A test must clear it before use.
std::vector<std::pair<int, std::vector<uint8_t>>> wire; // node, datagram
void RecordSend()
{
    // The datagram is copied, since each send passes through the same global kaulcom.
    wire.push_back({kaulcom->remotenode,
                    std::vector<uint8_t>(kaulcom->data, kaulcom->data + kaulcom->datalength)});
}

// Each fragment of a tic goes to the next node with something queued, and a
// node's transfers go one after another.
TEST_F(NetFile, FragmentsGoToTheWaitingNodesInTurn)
{
    // The fixture does not save these four network globals, so this test puts them back itself at
    // its end. It uses EXPECT and no ASSERT, so a failed check cannot skip that.
    void (*saved_send)() = netdrv_send;
    bool (*saved_can_send)() = netdrv_can_send;
    bool saved_netgame = netgame;
    uint32_t saved_bandwidth = net_bandwidth;
    NET_ResetAllAcks();
    netdrv_send = RecordSend;
    netdrv_can_send = nullptr;
    netgame = true;
    wire.clear();
    // 512-byte packets leave 494 bytes a fragment; seven fragments a tic.
    net_bandwidth = 7 * 512 * 35;
    D_SendRam(2, std::vector<uint8_t>(600, 'a'), 0);  // two fragments
    D_SendRam(2, std::vector<uint8_t>(10, 'b'), 7);   // then one
    D_SendRam(5, std::vector<uint8_t>(1000, 'c'), 0); // three
    D_RunFileTransmitter();
    std::vector<std::tuple<int, int, uint32_t, int>> got; // node, id, position, size
    // The size test comes first because the fields are read up to byte 17. The payload begins at
    // byte 8, so the fragment's position is at 8 + 4 = 12 and its size at 8 + 8 = 16.
    for (const auto &[node, d] : wire)
        if (d.size() >= 18 && d[6] == PT_FILEFRAGMENT)
            got.push_back({node, d[8], READ_BE32(d.data() + 12), READ_BE16(d.data() + 16)});
    using F = std::tuple<int, int, uint32_t, int>;
    // The nodes alternate 2, 5, 2, 5, 2, 5. Node 2's 600 bytes split into 494 + 106 and must be
    // finished before its transfer 7 starts; node 5's 1000 bytes split into 494 + 494 + 12, the
    // last at offset 988.
    std::vector<F> want = {
        F{2, 0, 0, 494},   F{5, 0, 0, 494},          F{2, 0, 0x80000000u | 494, 106},
        F{5, 0, 494, 494}, F{2, 7, 0x80000000u, 10}, F{5, 0, 0x80000000u | 988, 12}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(D_QueuedTransfers(2), 0);
    EXPECT_EQ(D_QueuedTransfers(5), 0);
    D_AbortFileTransfers(-1);
    NET_ResetAllAcks();
    netdrv_send = saved_send;
    netdrv_can_send = saved_can_send;
    netgame = saved_netgame;
    net_bandwidth = saved_bandwidth;
}

// The whole road in one process: the server's list, the client's request
// through the loop-back node, the served fragments, the received file loaded
// as an archive another machine supplied.
TEST_F(NetFile, ADownloadedArchiveArrivesWholeAndLoadsUntrusted)
{
    wadwriter_t w = WW_Begin("PWAD");
    WW_AddText(w, "MAINCFG", "MAINCFG 1\nGAMEDATA = ../../velk.dat\n");
    std::vector<uint8_t> filler(1500);
    for (size_t i = 0; i < filler.size(); i++)
        filler[i] = uint8_t(i * 7);
    WW_AddLump(w, "MAP01", filler);
    std::string served = WriteFile(here + "/server/extra.wad", WW_Serialize(w));
    // The serving side holds the archive; its script may not stop the test either.
    ASSERT_EQ(W_OpenUntrustedArchive(served.c_str()), 1);
    std::vector<uint8_t> list(1400);
    bytewriter_t out = BW_Begin({list.data(), list.size()});
    D_WriteFileList(&out);
    list.resize(out.pos);

    // The receiving side lacks it: as read from the list, before any search.
    ASSERT_TRUE(ReadList(list));
    // D_CompareServerFiles is left out on purpose: both sides share this process, and it would
    // find extra.wad already loaded by the serving side.
    ASSERT_EQ(needed_files[1].status, NF_NOTFOUND);
    ASSERT_TRUE(D_PrepareDownloads());
    ASSERT_TRUE(NET_GetPacket());
    ASSERT_EQ(NET_PacketType(), PT_REQUESTFILE);
    // The payload is copied out, because serving the request and running the transmitter put new
    // packets through the same network code.
    std::vector<uint8_t> asked(NET_Payload(), NET_Payload() + NET_PayloadLength());
    EXPECT_EQ(asked,
              (std::vector<uint8_t>{1, 'e', 'x', 't', 'r', 'a', '.', 'w', 'a', 'd', 0, 255}));
    D_ServeFileRequest(0, BR_Begin({asked.data(), asked.size()}));

    T_Capture capture(T_DEBUGLOG);
    // The limit of 20 tics turns a stalled transfer into a failed assertion instead of an endless
    // loop.
    for (int tic = 0; tic < 20 && D_DownloadsPending(); tic++) {
        D_RunFileTransmitter();
        while (NET_GetPacket())
            D_TakeFileFragment(BR_Begin({NET_Payload(), size_t(NET_PayloadLength())}));
    }
    ASSERT_FALSE(D_DownloadsPending());
    EXPECT_EQ(T_Md5sum(Downloaded("extra.wad")), T_Md5sum(served));
    EXPECT_TRUE(D_LoadDownloadedFiles());
    // Three archives are open: the main one, the serving side's copy at index 1 and the downloaded
    // copy at index 2.
    ASSERT_EQ(wad_file_count, 3);
    EXPECT_EQ(std::string(wad_files[2]->file_name), Downloaded("extra.wad"));
    EXPECT_TRUE(wad_files[2]->untrusted);
    EXPECT_FALSE(wad_files[0]->untrusted);
    EXPECT_TRUE(modifiedgame);
    EXPECT_EQ(needed_files[1].status, NF_LOADED);
    std::string err = capture.Log();
    // The capture began after the serving side had opened its own copy, so this message comes from
    // loading the download. The bad name in the script is reported, yet the archive still loads.
    EXPECT_NE(err.find("Maincfg: bad data file name '../../VELK.DAT'"), std::string::npos) << err;
    // Progress at the first of the four fragments, then the end.
    EXPECT_NE(err.find("\rextra.wad 0K/1K"), std::string::npos) << err;
    EXPECT_NE(err.find("\rDownloading extra.wad...(done)\n"), std::string::npos) << err;
}

} // namespace
