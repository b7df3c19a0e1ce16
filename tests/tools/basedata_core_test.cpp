// The generated end text, skins, scripts and music archives, read back
// through the archive module.
#include "core/m_argv.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "play/p_info.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Frames 0..n-1 that the player states show: every skin's run needs them.
int PlayerFrameCount()
{
    // These two calls change the tables, so they come before the scan and the count covers the
    // rows as they stand afterwards.
    P_PrepareFreeTableSlots();
    P_AddModTableRows();
    int count = 0;
    // The mask drops the flag bits that share the field with the frame number. The result is the
    // highest frame plus one, so frames 0, 3 and 5 give 6. With no matching state it stays 0,
    // which SkinRunsCoverEveryPlayerFrame rejects before it loops.
    for (const state_t &st : state_table)
        if (st.sprite == SPR_PLRN)
            count = std::max(count, (st.frame & FF_FRAMEMASK) + 1);
    return count;
}

// Each test starts with no archive open, so the first archive a test opens gets index 0, and
// several tests assert just that. A lump number is the archive index in the upper 16 bits and the
// position within the archive in the lower 16.
class GeneratedData : public testing::Test
{
  protected:
    void SetUp() override { T_CloseArchives(); }
    // Returns the archive index, which callers have to check before they build lump numbers from
    // it. What the open prints is captured and dropped.
    int Open(const char *file)
    {
        std::string path = std::string(VELK_DATA_DIR) + "/" + file;
        T_StartCapture(T_STDOUT | T_STDERR);
        int index = W_OpenArchive(path.c_str());
        T_StopCapture();
        return index;
    }
    // The string takes its length from the lump, so zero bytes in binary data survive. The lump
    // number has to be a found one: -1 from a search is not caught here.
    std::string Text(int lump)
    {
        std::string text(W_LumpSize(lump), '\0');
        W_ReadLumpData(lump, text.data());
        return text;
    }
    // The name field is 8 bytes and has no terminator when full. The length of 8 bounds the read,
    // and c_str() then cuts the padding, so "RING" with four zero bytes compares equal to "RING".
    std::string Name(int lump) { return std::string(W_LumpRecord(lump)->name, 8).c_str(); }
};

TEST_F(GeneratedData, EndTextIsAPrintableScreen)
{
    ASSERT_EQ(Open("velk.wad"), 0);
    int lump = W_FindLumpInFile("ENKAUL", 0, 0);
    ASSERT_NE(lump, -1);
    std::string screen = Text(lump);
    // 80 columns by 25 rows, two bytes a cell: the character first, then its colour attribute.
    ASSERT_EQ(screen.size(), 4000u);
    std::string characters;
    for (size_t i = 0; i < screen.size(); i += 2) {
        EXPECT_GE(uint8_t(screen[i]), 32) << "cell " << i / 2;
        EXPECT_LE(uint8_t(screen[i]), 126) << "cell " << i / 2;
        // Foreground and background differ, so every cell is legible.
        uint8_t attr = uint8_t(screen[i + 1]);
        // The low four bits are the foreground and the high four the background: 0x17 compares 7
        // with 1 and passes, 0x11 fails.
        EXPECT_NE(attr & 15, attr >> 4) << "cell " << i / 2;
        // Collected without the attribute bytes, which would otherwise sit between the letters and
        // defeat the search below.
        characters += screen[i];
    }
    EXPECT_NE(characters.find("V E L K"), std::string::npos);
}

TEST_F(GeneratedData, MusicArchivesHoldOnlyMusicAndSounds)
{
    // Both archives feed one map, so a name found in either counts, and a repeated name keeps the
    // data read last.
    std::map<std::string, std::string> lumps;
    for (const char *file : {"music.dta", "plornsmusic.plrn"}) {
        std::string path = std::string(VELK_DATA_DIR) + "/" + file;
        EXPECT_TRUE(W_IsMusicOnlyFile(path.c_str())) << file;
        int index = Open(file);
        ASSERT_GE(index, 0);
        for (uint32_t i = 0; i < wad_files[index]->lump_count; i++) {
            int lump = (index << 16) | int(i);
            lumps[Name(lump)] = Text(lump);
        }
    }
    for (const auto &[name, data] : lumps) {
        if (name.rfind("O_", 0) == 0) {
            // Bytes 4 to 7 hold the RIFF size, which varies, so the check skips them and goes on
            // at byte 8.
            EXPECT_EQ(data.substr(0, 4), "RIFF") << name;
            EXPECT_EQ(data.substr(8, 8), "WAVEfmt ") << name;
        } else if (name.rfind("D_", 0) == 0) {
            EXPECT_EQ(data.substr(0, 4), "MThd") << name;
        } else {
            // Any name without a music prefix has to be a sound; a stray lump ends the test here.
            ASSERT_EQ(name.substr(0, 2), "DS");
            ASSERT_GT(data.size(), 8u) << name;
            // The sample rate is stored low byte first: 0x11 and 0x2B give 17 + 43 * 256 = 11025.
            // The casts keep bytes above 127 from turning negative.
            EXPECT_EQ(uint8_t(data[2]) | (uint8_t(data[3]) << 8), 11025) << name;
        }
    }
    // Every named slot plays through one of the two forms.
    for (const char *slot : {"TITLES", "READ_M", "LCLEAR", "INVINC", "SHOES", "MINVNC", "DROWN",
                             "GMOVER", "XTLIFE", "CONTSC", "SUPERS", "CHRSEL", "CREDIT", "RACENT",
                             "MFIN", "RFIN", "MENU", "OPMENU", "NGGUU"}) {
        std::string s = slot;
        // Each count is 0 or 1, so a sum of 0 means the slot is silent and 2 means it has both
        // forms; either fails.
        EXPECT_TRUE(lumps.count("O_" + s) + lumps.count("D_" + s) == 1) << s;
    }
    EXPECT_EQ(lumps.count("DSTHOK"), 1u);
    EXPECT_EQ(lumps.count("D_MAP04M"), 1u);
    EXPECT_EQ(lumps.count("O_MAP04M"), 0u);
}

TEST_F(GeneratedData, CharacterArchivesCarryOneSkinAndItsRun)
{
    const int frames = PlayerFrameCount();
    // files and names run in parallel, and a file's place in the list is also the archive index it
    // must get, since nothing is closed between the turns of the loop. Adding a character means
    // extending both lists and the loop bound.
    const char *files[] = {"zyrelplorn.plrn",  "fenkoplorn.plrn",  "trnkplorn.plrn",
                           "iluplorn.plrn",    "pelliplorn.plrn",  "vunplorn.plrn",
                           "osnaplorn.plrn",   "grivelplorn.plrn", "miscaplorn.plrn",
                           "drovakplorn.plrn", "corvaplorn.plrn",  "tamsekplorn.plrn"};
    const char *names[] = {"",     "fenko",  "thornack", "ilu",    "pelli", "vun",
                           "osna", "grivel", "misca",    "drovak", "corva", "tamsek"};
    for (int i = 0; i < 12; i++) {
        int index = Open(files[i]);
        ASSERT_EQ(index, i);
        int skin = W_FindLumpInFile("S_SKIN", index, 0);
        if (i == 0) {
            EXPECT_EQ(skin, -1) << "skin 0 is built in";
            continue;
        }
        ASSERT_NE(skin, -1) << files[i];
        // The mask strips the archive index, and the search resumes one lump past the first hit,
        // so a second skin lump would be found.
        EXPECT_EQ(W_FindLumpInFile("S_SKIN", index, (skin & 0xFFFF) + 1), -1);
        std::map<std::string, std::string> keys;
        std::istringstream lines(Text(skin));
        std::string line, order;
        while (std::getline(lines, line)) {
            // A blank line or a comment has no " = " and fails. For "name = " the separator is at
            // 4 and the size is 7, so 4 + 3 < 7 is false and the missing value is reported.
            size_t eq = line.find(" = ");
            ASSERT_NE(eq, std::string::npos) << line;
            ASSERT_LT(eq + 3, line.size()) << "no value: " << line;
            keys[line.substr(0, eq)] = line.substr(eq + 3);
            // The map sorts its keys, so the order in which they were written is kept apart for
            // the colour check below.
            order += line.substr(0, eq) + " ";
        }
        EXPECT_EQ(keys["name"], names[i]);
        EXPECT_EQ(keys.count("sprite"), 0u);
        // A missing key reads as an empty string, on which std::stoi throws, so leaving out one of
        // these numbers fails the test too.
        EXPECT_LT(std::stoi(keys["mindash"]), std::stoi(keys["maxdash"]));
        EXPECT_LE(std::stoi(keys["normalspeed"]), 36);
        EXPECT_LE(std::stoi(keys["thrustfactor"]), 5);
        EXPECT_LE(std::stoi(keys["accelstart"]), 192);
        EXPECT_LE(std::stoi(keys["acceleration"]), 50);
        EXPECT_LT(order.find("startcolor"), order.find("endcolor"));
        // The frames follow under one 4-character prefix that no other lump uses.
        int first = (skin & 0xFFFF) + 1;
        // Checked before the name is read: a skin lump at the very end of the archive has no run
        // after it.
        ASSERT_LT(uint32_t(first), wad_files[index]->lump_count);
        std::string prefix = Name((index << 16) | first).substr(0, 4);
        for (uint32_t l = 0; l < wad_files[index]->lump_count; l++) {
            int lump = (index << 16) | int(l);
            bool in_run = Name(lump).substr(0, 4) == prefix;
            // Tested in both directions. With the skin at position 0 and 2 frames, positions 1 to
            // 10 must carry the prefix and no other position may.
            EXPECT_EQ(in_run, l >= uint32_t(first) && l < uint32_t(first + 5 * frames))
                << Name(lump);
            if (in_run) {
                EXPECT_GT(W_LumpSize(lump), 8u);
            }
        }
        EXPECT_NE(W_FindLumpInFile((prefix + "A1").c_str(), index, 0), -1);
        EXPECT_NE(W_FindLumpInFile((prefix + "A2A8").c_str(), index, 0), -1);
    }
}

TEST_F(GeneratedData, SkinRunsCoverEveryPlayerFrame)
{
    int frames = PlayerFrameCount();
    ASSERT_GT(frames, 0);
    int index = Open("fenkoplorn.plrn");
    ASSERT_GE(index, 0);
    int skin = W_FindLumpInFile("S_SKIN", index, 0);
    ASSERT_NE(skin, -1);
    // Five lumps a frame: rotations 1 and 5 alone, 2..4 paired with 8..6.
    for (int f = 0; f < frames; f++) {
        std::string letter(1, char('A' + f));
        // With the skin at position 0, frame 2 starts at 0 + 1 + 10 = 11.
        int first = (skin & 0xFFFF) + 1 + 5 * f;
        // Stops the test before the loop below asks for a record past the end of the archive.
        ASSERT_LE(uint32_t(first + 5), wad_files[index]->lump_count)
            << "the run stops before frame " << f << " of " << frames;
        // The question mark stands for the frame letter again, so frame B's second lump is
        // "FENKB2B8": one picture that serves rotation 2 and, mirrored, rotation 8.
        const char *suffixes[5] = {"1", "2?8", "3?7", "4?6", "5"};
        for (int r = 0; r < 5; r++) {
            std::string want = "FENK" + letter + suffixes[r];
            for (char &c : want)
                if (c == '?')
                    c = letter[0];
            EXPECT_EQ(Name((index << 16) | (first + r)), want) << "frame " << f;
        }
    }
}

TEST_F(GeneratedData, ObjectScriptLightsTheRingAndFireSprites)
{
    ASSERT_EQ(Open("velk.wad"), 0);
    std::string objects = Text(W_FindLumpInFile("OBJCTCFG", 0, 0));
    std::vector<std::string> lit;
    for (size_t at = objects.find("SPRITE "); at != std::string::npos;
         at = objects.find("SPRITE ", at + 1)) {
        // Skips the 7 characters of "SPRITE "; std::stoi stops at the line's end. The range is
        // checked before the number indexes the name table.
        int number = std::stoi(objects.substr(at + 7));
        ASSERT_GE(number, 0);
        ASSERT_LT(number, NUMSTATICSPRITES);
        lit.push_back(static_sprite_names[number]);
        size_t body = objects.find('\n', at) + 1;
        // The 16 characters include the blank line, so the light type must be the block's only
        // entry.
        EXPECT_EQ(objects.substr(body, 16), "LIGHTTYPE = 29\n\n");
    }
    // Compares order and length as well, so a third lit sprite or a swapped pair fails.
    EXPECT_EQ(lit, (std::vector<std::string>{"FLAM", "RING"}));
}

TEST_F(GeneratedData, ScriptsFillTheCharacterSlotsAndNothingRisky)
{
    ASSERT_EQ(Open("velk.wad"), 0);
    std::string main_config = Text(W_FindLumpInFile("MAINCFG", 0, 0));
    std::string objects = Text(W_FindLumpInFile("OBJCTCFG", 0, 0));
    for (const char *word : {"GAMEDATA", "RESETDATA", "EXECCFG"}) {
        EXPECT_EQ(main_config.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(main_config.substr(0, 10), "MAINCFG 1\n");
    for (int slot = 0; slot < 12; slot++) {
        // The line breaks on both sides of the number anchor it: "CHARACTER 1" cannot match inside
        // "CHARACTER 10".
        std::string head = "\nCHARACTER " + std::to_string(slot) + "\nSTATUS = 0\nPICNAME = ";
        size_t at = main_config.find(head);
        ASSERT_NE(at, std::string::npos) << slot;
        // The block ends at the next blank line, or at the end of the text when none follows.
        size_t end = main_config.find("\n\n", at + 1);
        std::string block = main_config.substr(at, end - at);
        EXPECT_NE(block.find("SKINNAME = "), std::string::npos);
        EXPECT_NE(block.find("#STATUS = 32"), std::string::npos) << block;
        EXPECT_EQ(block.find("PLAYERNAME"), std::string::npos);
    }
    // The declared count and the blocks have to agree: emblem 2 exists and emblem 3 does not.
    EXPECT_NE(main_config.find("NUMEMBLEMS = 2\n"), std::string::npos);
    EXPECT_NE(main_config.find("\nEMBLEM 2\n"), std::string::npos);
    EXPECT_EQ(main_config.find("\nEMBLEM 3\n"), std::string::npos);
    EXPECT_NE(main_config.find("\nCUTSCENE 127\nNUMSCENES 1\nSCENE 1\n"), std::string::npos);
    EXPECT_EQ(main_config.back(), '\n');
    // Light 29 is the number that the sprite blocks name in their LIGHTTYPE line.
    EXPECT_EQ(objects.substr(0, 17), "LIGHT 29\nTYPE = 3");
    EXPECT_EQ(objects.back(), '\n');
}

} // namespace
