// The generated sound lumps: one per named sound record, at a rate the mixer
// plays without conversion.
#include "core/m_bytes.h"
#include "core/w_wad.h"
#include "play/p_info.h"
#include "sound/s_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(BaseDataSounds, EveryNamedSoundHasItsLumpAt11025)
{
    P_AddModTableRows();
    wad_file_count = 0;
    ASSERT_EQ(W_OpenArchive(VELK_DATA_DIR "/music.dta"), 0);
    std::vector<int> ids = {4};
    for (int id = 1; id < SFX_FIRSTFREESLOT; id++)
        ids.push_back(id);
    for (int id = 1738; id < NUMSFX; id++)
        ids.push_back(id);
    for (int id : ids) {
        std::string name = std::string("ds") + sfx_table[id].name;
        int lump = W_FindLumpByName(name.c_str());
        ASSERT_NE(lump, -1) << name;
        std::vector<uint8_t> bytes(W_LumpSize(lump));
        ASSERT_GE(bytes.size(), 8u + 11025 / 10) << name; // a tenth of a second at least
        W_ReadLumpData(lump, bytes.data());
        EXPECT_EQ(READ_LE16(bytes.data() + 2), 11025) << name;
    }
    EXPECT_NE(W_FindLumpByName("DSTHOK"), -1);
}
