// The generated scripts and map headers, read by the real script reader.
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "play/p_addons.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/zef_script.h"
#include "render/opengl/hwr_light.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Loads the generated main archive through the engine's own archive and header code, then checks
// sample entries in the tables this fills. Old archives, free slots and map headers are cleared
// first, so the values found can't be left over from another test in the same process. Output is
// captured during loading so that script warnings can be searched for afterwards.
TEST(BaseDataScripts, ReadWithoutWarningsAndFillTheirTables)
{
    // The heap is created once and shared with other tests that may have made it already.
    if (!zone_heap)
        Z_CreateHeap(32);
    T_CloseArchives();
    P_PrepareFreeTableSlots();
    P_ResetAllMapHeaders();
    std::string path = std::string(VELK_DATA_DIR) + "/velk.wad";
    T_StartCapture(T_STDOUT | T_STDERR);
    int index = W_OpenArchive(path.c_str());
    P_RunMapHeaderLumps();
    std::string printed = T_StopCapture();
    // Index 0 shows that this is the first open archive. The check waits until capture has
    // stopped, as a failed ASSERT leaves the test at once.
    ASSERT_EQ(index, 0) << printed;
    EXPECT_EQ(printed.find("in the ZEF lump"), std::string::npos) << printed;

    const levelheader_t *circuit = P_MapHeader(1);
    EXPECT_STREQ(circuit->levelname, "PLORNS CIRCUIT");
    EXPECT_EQ(circuit->act, 1);
    EXPECT_EQ(circuit->typeoflevel, 0x3002);
    EXPECT_EQ(circuit->musicslot, 1);
    EXPECT_EQ(circuit->skynum, 1);
    EXPECT_EQ(circuit->nextlevel, 3);
    EXPECT_EQ(circuit->timeattack, 1);
    EXPECT_EQ(circuit->scriptname[0], '#');
    EXPECT_EQ(circuit->runzef[0], '#');
    const levelheader_t *room = P_MapHeader(5);
    EXPECT_STREQ(room->levelname, "TEST ROOM");
    EXPECT_EQ(room->typeoflevel, 0x1000);
    EXPECT_EQ(room->weather, 3);
    EXPECT_EQ(room->levelselect, 1);
    EXPECT_EQ(room->nextlevel, 5);
    // Map 2 has no header in the scripts, so its name must still be empty after the reset.
    EXPECT_EQ(P_MapHeader(2)->levelname[0], 0);

    // Twelve character slots, each used again after its block.
    for (int slot = 0; slot < 12; slot++) {
        EXPECT_EQ(character_slot_status[slot].status, CHARSLOT_USED) << slot;
        EXPECT_NE(character_slots[slot].skinname[0], 0) << slot;
        EXPECT_EQ(std::string(character_slots[slot].description).find('#'), std::string::npos);
    }
    EXPECT_STREQ(character_slots[0].skinname, "ZYREL");
    EXPECT_EQ(numemblems, 4);
    EXPECT_EQ(emblem_table[1].mapnum, 5);
    EXPECT_EQ(cutscenes[126].numscenes, 1);
    ASSERT_NE(cutscenes[126].scene[0].text, nullptr);
    EXPECT_EQ(light_types[29].kind, 3);
    EXPECT_EQ(light_types[29].coronacolor, 0x60FFB0FFu);
    for (const char *name : {"RING", "FLAM"}) {
        int sprite = P_SpriteNumForName(name);
        // A negative number must not reach the array index below.
        ASSERT_GE(sprite, 0) << name;
        // Compares addresses: both sprites must point at the same light record, not at an equal
        // copy.
        EXPECT_EQ(sprite_lights[sprite], &light_types[29]) << name;
    }
}

} // namespace
