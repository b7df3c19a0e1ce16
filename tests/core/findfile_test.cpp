/*
 * Builds small folder trees on disk and checks how the file search walks them: which names match,
 * how a digest decides between copies, how deep it goes and what it passes over. Search wraps the
 * call and returns the result code with the name buffer, and WriteText and DigestOf prepare the
 * files and digests. The results seen here are 0 for nothing found, 1 for a match and 5 for a name
 * found with the wrong digest.
 */
#include "core/m_findfile.h"
#include "core/w_wad.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <linux/capability.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Creates missing parent folders, so a test can name a deep path at once. The assertion leaves
// this function but not the calling test.
void WriteText(const std::string &path, const std::string &text)
{
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(WW_WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

std::array<uint8_t, 16> DigestOf(const std::string &path)
{
    std::array<uint8_t, 16> d{};
    EXPECT_EQ(W_ComputeFileDigest(path.c_str(), d.data()), 0);
    return d;
}

struct search_t {
    int result;
    std::string name;
};

// The buffer works both ways: it carries the wanted name in and the found name or path out, so it
// must have the full path size and not just room for the name.
search_t Search(const std::string &wanted, const std::string &folder, const uint8_t *digest,
                bool full_path, int depth)
{
    char name[FINDFILE_PATH_SIZE];
    std::snprintf(name, sizeof name, "%s", wanted.c_str());
    int result = M_FindFileInTree(name, folder.c_str(), digest, full_path, depth);
    return {result, name};
}

// The copy under a has the right name but the wrong digest, so the search must carry on to b. In b
// alone, with the other copy's digest, the name matches but the contents do not, which gives 5 and
// not 0.
TEST(FindFile, DigestChoosesBetweenTwoCopies)
{
    std::string root = T_MakeFolder("two");
    WriteText(root + "/a/sub/velk.wad", "altered copy");
    WriteText(root + "/b/velk.wad", "the right copy");
    auto right = DigestOf(root + "/b/velk.wad");
    search_t s = Search("velk.wad", root, right.data(), true, 10);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.name, root + "/b/velk.wad");

    auto other = DigestOf(root + "/a/sub/velk.wad");
    s = Search("velk.wad", root + "/b", other.data(), true, 10);
    EXPECT_EQ(s.result, 5);
    s = Search("nothere.wad", root, nullptr, true, 10);
    EXPECT_EQ(s.result, 0);
}

TEST(FindFile, CaseIsIgnoredAndTheDiskSpellingReturned)
{
    std::string root = T_MakeFolder("case");
    WriteText(root + "/deeper/Velk.WAD", "data");
    search_t s = Search("velk.wad", root, nullptr, false, 5);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.name, "Velk.WAD");
    // The trailing slash must not be doubled in the path that comes back.
    s = Search("VELK.wad", root + "/", nullptr, true, 5);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.name, root + "/deeper/Velk.WAD");
}

// Depth 1 covers the root's own files alone. deep.wad lies in root, x, y, the third level, so 2
// misses it and 3 finds it; 0 searches nothing.
TEST(FindFile, DepthCountsTheStartingFolder)
{
    std::string root = T_MakeFolder("depth");
    WriteText(root + "/x/y/deep.wad", "data");
    WriteText(root + "/top.wad", "data");
    struct {
        const char *name;
        int depth;
        int want;
    } cases[] = {{"top.wad", 1, 1},
                 {"deep.wad", 1, 0},
                 {"deep.wad", 2, 0},
                 {"deep.wad", 3, 1},
                 {"deep.wad", 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(Search(c.name, root, nullptr, true, c.depth).result, c.want)
            << c.name << " depth " << c.depth;
}

TEST(FindFile, LinkedFoldersAreNotEntered)
{
    std::string root = T_MakeFolder("links");
    std::string elsewhere = T_MakeFolder("elsewhere");
    WriteText(elsewhere + "/hidden.wad", "data");
    ASSERT_EQ(symlink(elsewhere.c_str(), (root + "/jump").c_str()), 0);
    // A link back to the root would loop forever if it were followed.
    ASSERT_EQ(symlink(root.c_str(), (root + "/loop").c_str()), 0);
    EXPECT_EQ(Search("hidden.wad", root, nullptr, true, 20).result, 0);
    // A link to a file is a file.
    ASSERT_EQ(symlink((elsewhere + "/hidden.wad").c_str(), (root + "/shown.wad").c_str()), 0);
    EXPECT_EQ(Search("shown.wad", root, nullptr, true, 20).result, 1);
}

TEST(FindFile, OverlongPathsAndMissingFoldersAreSkipped)
{
    std::string root = T_MakeFolder("long");
    std::string deep = root;
    // Six folder names of 200 letters add 6 * 201 = 1206 characters to the path, while each name
    // alone is still short enough for the file system. The branch is skipped without stopping the
    // search for near.wad beside it.
    for (int i = 0; i < 6; i++)
        deep += "/" + std::string(200, char('a' + i));
    WriteText(deep + "/far.wad", "data");
    WriteText(root + "/near.wad", "data");
    EXPECT_EQ(Search("far.wad", root, nullptr, true, 20).result, 0);
    EXPECT_EQ(Search("near.wad", root, nullptr, true, 20).result, 1);
    EXPECT_EQ(Search("near.wad", root + "/absent", nullptr, true, 20).result, 0);
}

// Drops the capabilities that let the superuser read past file modes, so
// that a file without read permission is unreadable to this process too.
bool DropReadOverride()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    // This version of the capability call spreads the bits over two 32-bit words, so the kernel
    // fills two entries; the loop below picks the word with cap / 32 and the bit with cap % 32.
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}

TEST(FindFile, UnreadableCandidateIsNoMatch)
{
    std::string root = T_MakeFolder("locked");
    WriteText(root + "/locked.wad", "data");
    auto digest = DigestOf(root + "/locked.wad");
    // Proves first that name and digest match while the file is readable, so the 0 expected later
    // can come from nothing but the lost permission.
    ASSERT_EQ(Search("locked.wad", root, digest.data(), true, 5).result, 1);
    fs::permissions(root + "/locked.wad", fs::perms::none);
    // In a child process that, superuser or not, cannot read the file; the
    // exit status is the search's result.
    EXPECT_EXIT(
        {
            if (!DropReadOverride())
                _exit(100);
            _exit(Search("locked.wad", root, digest.data(), true, 5).result);
        },
        testing::ExitedWithCode(0), "");
    fs::permissions(root + "/locked.wad", fs::perms::owner_all);
}

} // namespace
