#include "core/m_findfile.h"
#include "core/w_wad.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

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

search_t Search(const std::string &wanted, const std::string &folder, const uint8_t *digest,
                bool full_path, int depth)
{
    char name[FINDFILE_PATH_SIZE];
    std::snprintf(name, sizeof name, "%s", wanted.c_str());
    int result = M_FindFileInTree(name, folder.c_str(), digest, full_path, depth);
    return {result, name};
}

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
    s = Search("VELK.wad", root + "/", nullptr, true, 5);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.name, root + "/deeper/Velk.WAD");
}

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
    for (int i = 0; i < 6; i++)
        deep += "/" + std::string(200, char('a' + i));
    WriteText(deep + "/far.wad", "data");
    WriteText(root + "/near.wad", "data");
    EXPECT_EQ(Search("far.wad", root, nullptr, true, 20).result, 0);
    EXPECT_EQ(Search("near.wad", root, nullptr, true, 20).result, 1);
    EXPECT_EQ(Search("near.wad", root + "/absent", nullptr, true, 20).result, 0);
}

TEST(FindFile, UnreadableCandidateIsNoMatch)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    std::string root = T_MakeFolder("locked");
    WriteText(root + "/locked.wad", "data");
    auto digest = DigestOf(root + "/locked.wad");
    fs::permissions(root + "/locked.wad", fs::perms::none);
    EXPECT_EQ(Search("locked.wad", root, digest.data(), true, 5).result, 0);
    fs::permissions(root + "/locked.wad", fs::perms::owner_all);
}

} // namespace
