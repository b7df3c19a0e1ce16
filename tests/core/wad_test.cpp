/*
 * Builds small archives in a scratch folder, opens them through the W_ functions and checks
 * lookup, reading, caching, picture loading and digests. Sound archives come from the WW_ writer,
 * damaged ones from RawArchive, which sets header and directory fields separately. Archives stay
 * open in global state (wad_files, wad_file_count), so the fixture closes them before a test and
 * the first one opened gets index 0. A lump number carries the archive index from bit 16 up and
 * the directory position in the low 16 bits, so in archive 0 both are the same number.
 */
#include "core/m_argv.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_video.h"
#include "render/opengl/hwr_texture.h"
#include "render/r_patch.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Keeps zero bytes inside the view. The raw headers further down pass an explicit length of 7 or
// 12, since a view made from the bare literal would end at its first zero.
std::vector<uint8_t> Bytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Output of the console while fn runs.
std::string Printed(const std::function<void()> &fn)
{
    T_StartCapture(T_STDOUT | T_STDERR);
    fn();
    return T_StopCapture();
}

std::string WriteArchive(const std::string &file, const wadwriter_t &wad)
{
    // The helper returns a value, so it can use EXPECT but not ASSERT: a failed write is reported
    // and the path is still returned.
    std::string path = T_ScratchFolder() + "/" + file;
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

std::string WriteRaw(const std::string &file, const std::vector<uint8_t> &bytes)
{
    std::string path = T_ScratchFolder() + "/" + file;
    EXPECT_TRUE(WW_WriteBytes(path, bytes));
    return path;
}

std::string LumpText(int lump)
{
    // Lump data has no terminator, so the string is sized from the directory first and the read
    // fills exactly that many bytes.
    std::string text(W_LumpSize(lump), '\0');
    W_ReadLumpData(lump, text.data());
    return text;
}

class Wad : public testing::Test
{
  protected:
    void SetUp() override { T_CloseArchives(); }
};

TEST_F(Wad, LookupTableOverTwoArchives)
{
    // Directory positions follow the order of the calls: PLAYPAL 0, MAINCFG 1 and 3, COLORMAP 2,
    // lower 4, LONGNAME 5. In the second archive EXTRA is 0 and the two PLAYPAL lumps are 1 and 2,
    // so its first PLAYPAL has number 65536 + 1.
    wadwriter_t first = WW_Begin("IWAD");
    WW_AddText(first, "PLAYPAL", "first palette");
    WW_AddText(first, "MAINCFG", "script one");
    WW_AddText(first, "COLORMAP", "first colormap");
    WW_AddText(first, "MAINCFG", "script two");
    WW_AddText(first, "lower", "lower case");
    WW_AddText(first, "LONGNAME", "eight letters");
    wadwriter_t second = WW_Begin("PWAD");
    WW_AddText(second, "EXTRA", "extra");
    WW_AddText(second, "PLAYPAL", "second palette");
    WW_AddText(second, "PLAYPAL", "shadowed within the archive");
    std::string a = WriteArchive("first.wad", first);
    std::string b = WriteArchive("second.wad", second);
    ASSERT_EQ(W_OpenArchive(a.c_str()), 0);
    ASSERT_EQ(W_OpenArchive(b.c_str()), 1);

    struct {
        const char *name;
        int want; // lump number, -1 for none
    } cases[] = {
        {"PLAYPAL", (1 << 16) | 1}, // the later archive wins, its first copy
        {"playpal", (1 << 16) | 1}, // the search key is upper-cased
        {"COLORMAP", 2},
        {"MAINCFG", 1}, // first of two within one archive
        {"lower", -1},  // a lower-case directory name is never found
        {"LOWER", -1},
        {"LONGNAME9", 5}, // only the first 8 characters count
        {"longnamexyz", 5},
        {"EXTRA", 1 << 16},
        {"MISSING", -1},
        {"", -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(W_FindLumpByName(c.name), c.want) << c.name;
    }

    EXPECT_EQ(LumpText(W_FindLumpByName("PLAYPAL")), "second palette");
    // The second argument picks the archive and the third is the position where the search begins,
    // itself included: from 2 the MAINCFG at 3 is found, from 4 none is left. Archive 2 is not
    // open, which gives -1 and not an error.
    EXPECT_EQ(W_FindLumpInFile("MAINCFG", 0, 0), 1);
    EXPECT_EQ(W_FindLumpInFile("MAINCFG", 0, 2), 3);
    EXPECT_EQ(W_FindLumpInFile("MAINCFG", 0, 4), -1);
    EXPECT_EQ(W_FindLumpInFile("PLAYPAL", 0, 0), 0);
    EXPECT_EQ(W_FindLumpInFile("PLAYPAL", 1, 2), (1 << 16) | 2);
    EXPECT_EQ(W_FindLumpInFile("PLAYPAL", 2, 0), -1);
    EXPECT_EQ(W_GetNumForName("colormap"), 2);
}

TEST_F(Wad, BothScriptLumpsRunWhenTheArchiveOpens)
{
    wadwriter_t wad = WW_Begin("PWAD");
    // The object script comes first in the directory, yet the expected output has both main
    // scripts before it: the kind of script decides the order, and position does not.
    WW_AddText(wad, "OBJCTCFG", "# objects\n");
    WW_AddText(wad, "MAINCFG", "# one\n");
    WW_AddText(wad, "MAINCFG", "# two\n");
    std::string path = WriteArchive("scripts.wad", wad);
    std::string out = Printed([&] { EXPECT_EQ(W_OpenArchive(path.c_str()), 0); });
    std::string added = "Added file " + path + " (3 lumps)\n";
    std::string main_line = "Loading main config from " + path + "\n";
    std::string object_line = "Loading object config from " + path + "\n";
    EXPECT_EQ(out, added + main_line + main_line + object_line);
}

TEST_F(Wad, LooseScriptFileIsOneObjectLump)
{
    // The file has no archive header. Its whole text, trailing blank line included, becomes lump 0
    // under the name OBJCTCFG.
    std::string path = WriteRaw("extra.ZEF", Bytes("THING 1\nX = 2\n\n"));
    ASSERT_EQ(W_OpenArchive(path.c_str()), 0);
    int lump = W_FindLumpByName("OBJCTCFG");
    EXPECT_EQ(lump, 0);
    EXPECT_EQ(LumpText(lump), "THING 1\nX = 2\n\n");
    EXPECT_FALSE(W_IsMusicOnlyFile(path.c_str()));
}

TEST_F(Wad, FortyNinthArchiveIsRefused)
{
    for (int i = 0; i < MAX_WAD_FILES; i++) {
        wadwriter_t wad = WW_Begin("PWAD");
        // All archives share one lump name but hold their own index as text, so a lookup tells
        // which archive answered.
        WW_AddText(wad, "SAME", std::to_string(i));
        std::string path = WriteArchive("a" + std::to_string(i) + ".wad", wad);
        ASSERT_EQ(Printed([&] { EXPECT_EQ(W_OpenArchive(path.c_str()), i); }).find("Added"), 0u);
    }
    wadwriter_t extra = WW_Begin("PWAD");
    WW_AddText(extra, "SAME", "49");
    std::string path = WriteArchive("a48.wad", extra);
    std::string out = Printed([&] { EXPECT_EQ(W_OpenArchive(path.c_str()), -1); });
    EXPECT_EQ(out, "Maximum wad files reached\n");
    EXPECT_EQ(wad_file_count, MAX_WAD_FILES);
    // Index 47 is the last one accepted. Had the refused archive been entered, its text "49" would
    // come back here.
    EXPECT_EQ(LumpText(W_FindLumpByName("SAME")), "47");
}

// An archive header and directory written byte by byte, so that each field
// can be made wrong on its own.
std::vector<uint8_t> RawArchive(uint32_t count, uint32_t offset,
                                const std::vector<std::array<uint32_t, 2>> &entries,
                                size_t data_bytes)
{
    // The layout is a 12-byte header (id, count, directory offset), then the data, then 16-byte
    // entries of offset, size and 8-byte name. Nothing ties count and offset to what really
    // follows, so a caller can make them disagree.
    std::vector<uint8_t> out(12 + data_bytes, 'x');
    std::memcpy(out.data(), "PWAD", 4);
    WRITE_LE32(out.data() + 4, count);
    WRITE_LE32(out.data() + 8, offset);
    for (const auto &e : entries) {
        uint8_t entry[16] = {};
        WRITE_LE32(entry, e[0]);
        WRITE_LE32(entry + 4, e[1]);
        std::memcpy(entry + 8, "LUMP", 4);
        out.insert(out.end(), entry, entry + 16);
    }
    return out;
}

TEST_F(Wad, DamagedArchivesAreRefusedAndLoadingGoesOn)
{
    // The message, given the file's path.
    auto corrupt = [](const std::string &p) { return p + " wadfile directory is corrupt\n"; };
    auto no_header = [](const std::string &p) { return "Can't read wad header from " + p + "\n"; };
    auto bad_id = [](const std::string &p) { return p + " doesn't have IWAD or PWAD id\n"; };
    // Data occupies bytes 12..19, the directory starts at 20.
    struct {
        const char *what;
        // The archives with one entry are 12 + 8 + 16 = 36 bytes long. Two cases catch sums done
        // in 32 bits: 0x10000001 entries of 16 bytes wrap to 16, the size of one valid entry, and
        // offset 12 plus size 0xFFFFFFF8 wraps to 4, which looks like an end inside the file.
        std::vector<uint8_t> bytes;
        // A function, because the path that the message contains is not known until the loop has
        // written the file.
        std::function<std::string(const std::string &)> message;
    } cases[] = {
        {"offset past end", RawArchive(1, 4000, {{12, 8}}, 8), corrupt},
        {"directory cut short", RawArchive(2, 20, {{12, 8}}, 8), corrupt},
        {"count wraps when multiplied", RawArchive(0x10000001u, 20, {{12, 8}}, 8), corrupt},
        {"lump starts past end", RawArchive(1, 20, {{5000, 1}}, 8), corrupt},
        {"lump runs past end", RawArchive(1, 20, {{12, 30}}, 8), corrupt},
        {"lump size wraps", RawArchive(1, 20, {{12, 0xFFFFFFF8u}}, 8), corrupt},
        {"short header", Bytes(std::string_view("PWAD\1\0\0", 7)), no_header},
        {"unknown id", Bytes(std::string_view("WAD2\0\0\0\0\14\0\0\0", 12)), bad_id},
    };
    // A sound archive first, so that a refusal is seen not to disturb it.
    std::string first = WriteRaw("first.wad", RawArchive(1, 20, {{12, 8}}, 8));
    ASSERT_EQ(Printed([&] { EXPECT_EQ(W_OpenArchive(first.c_str()), 0); }),
              "Added file " + first + " (1 lumps)\n");
    for (size_t i = 0; i < std::size(cases); i++) {
        std::string path = WriteRaw("case" + std::to_string(i) + ".wad", cases[i].bytes);
        int result = 0;
        std::string out = Printed([&] { result = W_OpenArchive(path.c_str()); });
        EXPECT_EQ(result, -1) << cases[i].what;
        EXPECT_EQ(out, cases[i].message(path)) << cases[i].what;
        EXPECT_EQ(wad_file_count, 1) << cases[i].what;
    }
    // A good archive after all of them still opens and is found.
    wadwriter_t good = WW_Begin("PWAD");
    WW_AddText(good, "GOOD", "yes");
    std::string path = WriteArchive("good.wad", good);
    // Index 1 shows that none of the eight refused files used up a slot.
    EXPECT_EQ(W_OpenArchive(path.c_str()), 1);
    EXPECT_EQ(LumpText(W_FindLumpByName("GOOD")), "yes");
    EXPECT_EQ(LumpText(W_FindLumpByName("LUMP")), "xxxxxxxx");
}

TEST_F(Wad, MoreLumpsThanTheIndexHoldsAreRefused)
{
    // 65537 empty lumps: a directory that is whole but one lump too long.
    const uint32_t count = 0x10001;
    // The low 16 bits of a lump number count up to 65535, so a directory can have 65536 entries at
    // most; the 65537th would run into the archive index.
    std::vector<uint8_t> bytes = RawArchive(count, 12, {}, 0);
    // The zero-filled entries have size 0, and the loop points their offsets at byte 12, inside
    // the file. That leaves the number of entries as the one reason to refuse it.
    bytes.resize(12 + size_t(count) * 16);
    for (uint32_t i = 0; i < count; i++)
        WRITE_LE32(bytes.data() + 12 + 16 * i, 12);
    std::string path = WriteRaw("huge.wad", bytes);
    std::string out = Printed([&] { EXPECT_EQ(W_OpenArchive(path.c_str()), -1); });
    EXPECT_EQ(out, path + " wadfile directory is corrupt\n");
}

TEST_F(Wad, MissingAndOverlongNamesAreReported)
{
    std::string missing = T_ScratchFolder() + "/nothere.wad";
    std::string out = Printed([&] { EXPECT_EQ(W_OpenArchive(missing.c_str()), -1); });
    // The message carries the bare file name although the call was given the whole path.
    EXPECT_EQ(out, "File nothere.wad not found.\n");
    std::string long_name(200, 'n');
    out = Printed([&] { EXPECT_EQ(W_OpenArchive(long_name.c_str()), -1); });
    EXPECT_NE(out.find("too long"), std::string::npos);
    EXPECT_EQ(wad_file_count, 0);
}

TEST_F(Wad, InitReportsWhetherEveryFileOpened)
{
    wadwriter_t wad = WW_Begin("IWAD");
    WW_AddText(wad, "ONE", "1");
    std::string good = WriteArchive("good.wad", wad);
    std::string bad = T_ScratchFolder() + "/absent.wad";
    // The list ends at the null pointer. Its elements point into the strings, which must therefore
    // outlive the call.
    std::vector<char *> names = {good.data(), bad.data(), nullptr};
    bool all = true;
    Printed([&] { all = W_InitMultipleFiles(names.data()); });
    EXPECT_FALSE(all);
    EXPECT_EQ(wad_file_count, 1);
    // With one file missing the call returns false and keeps the rest; with no file opened at all
    // it is fatal, even though good.wad is still open from the call before.
    std::vector<char *> none = {bad.data(), nullptr};
    EXPECT_DEATH(W_InitMultipleFiles(none.data()), "W_InitMultipleFiles: no files found");
}

TEST_F(Wad, ReadsWholeOrPrefixOfLumps)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "TEXT", "abcdef");
    WW_AddMarker(wad, "EMPTY");
    std::string path = WriteArchive("read.wad", wad);
    ASSERT_EQ(W_OpenArchive(path.c_str()), 0);
    // Zero-filled, so that the text after a short read is already terminated when it is compared
    // as a string.
    char buffer[16] = {};
    EXPECT_EQ(W_ReadLumpPrefix(0, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer), "abc");
    // A request for more than the lump holds is cut to its 6 bytes, so the 16-byte buffer is not
    // overrun.
    EXPECT_EQ(W_ReadLumpPrefix(0, buffer, 100), 6u);
    EXPECT_EQ(std::string(buffer), "abcdef");
    EXPECT_EQ(W_ReadLumpData(1, buffer), 0u);
    EXPECT_EQ(W_LumpSize(1), 0u);

    // Covers both sides of the range for archive and lump. Lump 0x10000 matters because cut to 16
    // bits it would turn into the valid lump 0.
    struct {
        int archive, lump;
        bool valid;
    } records[] = {{0, 0, true},   {0, 1, true},  {0, 2, false},      {-1, 0, false},
                   {0, -1, false}, {1, 0, false}, {0, 0x10000, false}};
    for (const auto &r : records)
        EXPECT_EQ(W_LumpRecordInFile(r.archive, r.lump) != nullptr, r.valid)
            << r.archive << "/" << r.lump;
    EXPECT_EQ(W_LumpRecord(-1), nullptr);
    ASSERT_NE(W_LumpRecord(1), nullptr);
    EXPECT_EQ(std::string(W_LumpRecord(1)->name, 5), "EMPTY");
    EXPECT_DEATH(W_GetNumForName("NOPE"), "W_GetNumForName: NOPE not found!");
}

TEST_F(Wad, CachedLumpIsPurgedAndReloaded)
{
    std::string big(300 << 10, 'q');
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "BIG", big);
    std::string path = WriteArchive("cache.wad", wad);
    ASSERT_EQ(W_OpenArchive(path.c_str()), 0);
    int lump = W_GetNumForName("BIG");
    void *first = W_LoadLumpTagged(lump, ZT_CACHE);
    EXPECT_EQ(W_LoadLumpTagged(lump, ZT_CACHE), first);
    EXPECT_EQ(Z_BlockTag(first), ZT_CACHE);
    // The cache slot is the owner pointer of the zone block: purging the block sets the slot to
    // null, which is how the loop below sees it happen.
    void **slot = &wad_files[0]->lump_cache[0];
    ASSERT_EQ(*slot, first);
    // Fill the zone until the cached lump must make room, then empty it again.
    std::vector<void *> fill;
    // Static blocks cannot be purged, so they use up the free space until an allocation has to
    // take the cached lump.
    while (*slot)
        fill.push_back(Z_AllocBlock(256 << 10, ZT_STATIC, nullptr, 0));
    for (void *p : fill)
        Z_ReleaseBlock(p);
    // With the slot empty this has to read the archive again. The length is given because the data
    // has no terminator.
    const char *again = static_cast<const char *>(W_LoadLumpTagged(lump, ZT_CACHE));
    EXPECT_EQ(std::string(again, big.size()), big);
    Z_CheckHeap(1);
}

TEST_F(Wad, PurgeableReloadKeepsALockedLumpLocked)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "LOCKED", "data");
    std::string path = WriteArchive("lock.wad", wad);
    ASSERT_EQ(W_OpenArchive(path.c_str()), 0);
    struct {
        int held, requested, want;
    } cases[] = {
        {ZT_STATIC, ZT_CACHE, ZT_STATIC}, // held below 100: stays held
        {ZT_LEVEL, ZT_CACHE, ZT_LEVEL},
        {ZT_CACHE, ZT_STATIC, ZT_STATIC}, // locking a cached lump
        {ZT_CACHE, ZT_GLCACHE, ZT_GLCACHE},
        {ZT_LEVEL, ZT_STATIC, ZT_STATIC},
    };
    for (const auto &c : cases) {
        // The same block serves all the cases, so loading alone does not set the starting tag:
        // after the second case it is ZT_LEVEL, and loading with ZT_CACHE would leave it so. The
        // explicit retag forces it to the held tag.
        void *data = W_LoadLumpTagged(0, c.held);
        Z_RetagBlock(data, c.held);
        EXPECT_EQ(W_LoadLumpTagged(0, c.requested), data);
        EXPECT_EQ(Z_BlockTag(data), c.want) << c.held << " -> " << c.requested;
    }
}

// A 1x1 picture of one pixel: header, one column offset, one post.
std::vector<uint8_t> TinyPicture(uint8_t pixel)
{
    // Bytes 0 to 3 are width and height, 4 to 7 the drawing offsets, 8 to 11 the column offset,
    // here 12. The post at 12 has top 0, length 1, a padding byte, the pixel at 15 and another
    // padding byte; 255 ends the column.
    return {1, 0, 1, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 1, 0, pixel, 0, 255};
}
constexpr size_t TINY_PIXEL = 15;

uint8_t PixelOf(void *picture)
{
    return static_cast<const uint8_t *>(picture)[TINY_PIXEL];
}

TEST_F(Wad, UnknownOrDamagedPictureFallsBackToBorderPicture)
{
    // The pixel value names the picture: 1 is the border picture used as fallback, 2 a sound one,
    // 3 the damaged one. Reading the pixel of the result thus shows which lump was really loaded.
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddLump(wad, "BRDR_MM", TinyPicture(1));
    WW_AddLump(wad, "M_PAUSE", TinyPicture(2));
    std::vector<uint8_t> outside = TinyPicture(3);
    outside[8] = 200; // its column starts past the lump's end
    WW_AddLump(wad, "OUTSIDE", outside);
    WW_AddText(wad, "TEXT", "not a picture");
    std::string path = WriteArchive("pics.wad", wad);
    ASSERT_EQ(W_OpenArchive(path.c_str()), 0);
    // With this setting the loader returns the lump's own bytes, which PixelOf can index; with 4
    // it returns a hwrpatch_t instead.
    render_system = 1;
    EXPECT_EQ(PixelOf(W_LoadPatchByName("NOSUCH", ZT_CACHE)), 1);
    EXPECT_EQ(PixelOf(W_LoadPatchByName("M_PAUSE", ZT_CACHE)), 2);
    for (const char *damaged : {"OUTSIDE", "TEXT"}) {
        std::string printed =
            Printed([&] { EXPECT_EQ(PixelOf(W_LoadPatchByName(damaged, ZT_CACHE)), 1); });
        EXPECT_EQ(printed,
                  std::string("W_LoadPatchTagged: ") + damaged + " is not a valid picture\n");
    }
    // Under OpenGL the lump's hardware record comes back, numbered.
    render_system = 4;
    auto *record = static_cast<hwrpatch_t *>(W_LoadPatchByName("NOSUCH", ZT_CACHE));
    // BRDR_MM was added first, so the fallback is record 0 of the archive.
    EXPECT_EQ(record, &wad_files[0]->patch_cache[0]);
}

TEST_F(Wad, ConvertedPictureIsRetaggedAsTextureCache)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddLump(wad, "PIC", TinyPicture(3));
    std::string path = WriteArchive("gl.wad", wad);
    ASSERT_EQ(W_OpenArchive(path.c_str()), 0);
    render_system = 4;
    hwrpatch_t *record = &wad_files[0]->patch_cache[0];
    // The record already knows its lump number before any picture has been loaded through it.
    EXPECT_EQ(record->lump, 0);
    // Texels as the converter leaves them: a texture-cache block owned by the record.
    Z_AllocBlock(64, ZT_GLCACHE, &record->texture.texels, 0);
    // The rows depend on their order, because the tag left by one is the start of the next. The
    // third finds ZT_STATIC and keeps it against a purgeable request; the fourth moves from
    // ZT_STATIC to ZT_LEVEL, since neither can be purged; the fifth then keeps ZT_LEVEL.
    struct {
        int requested, want;
    } cases[] = {
        {ZT_CACHE, ZT_GLCACHE}, // the lump cache tag becomes the texture cache tag
        {ZT_STATIC, ZT_STATIC}, // locked
        {ZT_CACHE, ZT_STATIC},  // held below the purge level: stays held
        {ZT_LEVEL, ZT_LEVEL},   {ZT_GLCACHE, ZT_LEVEL},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(W_LoadPatchTagged(0, c.requested), record);
        EXPECT_EQ(Z_BlockTag(record->texture.texels), c.want) << c.requested;
    }
    // The raw lump read for a conversion does not stay behind.
    Z_ReleaseBlock(record->texture.texels);
    // Releasing the texels has cleared the record's pointer to them, so this call must convert the
    // picture again from the raw lump.
    W_LoadPatchTagged(0, ZT_CACHE);
    EXPECT_EQ(wad_files[0]->lump_cache[0], nullptr);
}

TEST_F(Wad, MusicOnlyArchivesAreRecognised)
{
    // A name passes if it begins with a listed prefix: ENKAULX does, ENKAU is one letter short. A
    // single foreign name such as MAP01 spoils the whole archive, while an archive without lumps
    // passes because nothing in it fails.
    struct {
        std::vector<const char *> names;
        bool music_only;
    } cases[] = {
        {{"D_MAP01M", "O_TITLES", "DSTHOK", "ENKAUL"}, true},
        {{"D_MAP01M", "O_TITLES", "DSTHOK", "ENKAUL", "MAP01"}, false},
        {{"ENKAULX", "DS"}, true},
        {{"ENKAU"}, false},
        {{"D"}, false},
        {{}, true},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        wadwriter_t wad = WW_Begin("PWAD");
        for (const char *n : cases[i].names)
            WW_AddText(wad, n, "x");
        std::string path = WriteArchive("music" + std::to_string(i) + ".dta", wad);
        EXPECT_EQ(W_IsMusicOnlyFile(path.c_str()), cases[i].music_only) << i;
    }
    std::string absent = T_ScratchFolder() + "/absent.dta";
    EXPECT_TRUE(W_IsMusicOnlyFile(absent.c_str()));

    // With invert, an entry passes when it differs from a prefix.
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP01", "x");
    std::string path = WriteArchive("maps.wad", wad);
    // The entry with a null name ends the list. MAP01 does not begin with DS, so it passes with
    // invert and fails without.
    const lumpcheck_t no_sounds[] = {{"DS", 2}, {nullptr, 0}};
    EXPECT_TRUE(W_FileLumpsMatchList(path.c_str(), no_sounds, true));
    EXPECT_FALSE(W_FileLumpsMatchList(path.c_str(), no_sounds, false));
    EXPECT_DEATH(W_FileLumpsMatchList(path.c_str(), nullptr, false), "No checklist for");
}

TEST_F(Wad, ArchiveDigestIsVerified)
{
    wadwriter_t wad = WW_Begin("IWAD");
    WW_AddText(wad, "SOME", "content to digest");
    std::string path = WriteArchive("digest.wad", wad);
    ASSERT_EQ(W_OpenArchive(path.c_str()), 0);
    std::string digest = T_Md5sum(path);
    ASSERT_EQ(digest.size(), 32u);
    // A match simply returns; a mismatch would end the process and the test with it, so no check
    // on a result is needed. The upper-case call below shows that letter case does not count.
    W_VerifyFileDigest(0, digest.c_str());
    std::string upper = digest;
    for (char &c : upper)
        c = char(std::toupper(c));
    W_VerifyFileDigest(0, upper.c_str());
    std::string wrong = digest;
    // Changes the last digit alone and makes sure that it really differs: 0 becomes 1, anything
    // else becomes 0. A comparison that stopped early would miss it.
    wrong[31] = wrong[31] == '0' ? '1' : '0';
    EXPECT_DEATH(W_VerifyFileDigest(0, wrong.c_str()),
                 "File is corrupt or has been modified: .*digest.wad \\(found md5: " + digest +
                     ", wanted: " + wrong + "\\)");
}

} // namespace
