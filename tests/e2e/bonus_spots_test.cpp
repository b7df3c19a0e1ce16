// The seasonal bonus spots shipped with the game stand on the floors of the
// maps they name, so each bonus can be reached and picked up.
#include "tests/support/tic_harness.h"

#include "play/p_addons.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "render/r_main.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(BonusSpots, EachStandsOnTheFloorOfItsMapInsideTheLevel)
{
    int checked = 0;
    for (int map : {1, 5}) {
        ASSERT_TRUE(T_StartGame({"-server", "-warp", std::to_string(map)}));
        // The warp is carried out by the next tic.
        T_RunTic(ticcmd_t{});
        ASSERT_EQ(current_map, map);
        for (int i = 0; i < NUMBONUSES; i++) {
            const bonusspot_t &b = bonus_spots[i];
            if (b.mapnum != map)
                continue;
            subsector_t *ss = R_SubsectorIfInside(b.x * FRACUNIT, b.y * FRACUNIT);
            ASSERT_NE(ss, nullptr) << "bonus " << i << " lies outside map " << map;
            EXPECT_EQ(ss->sector->floorheight, b.z * FRACUNIT) << "bonus " << i;
            EXPECT_GT(ss->sector->ceilingheight, b.z * FRACUNIT) << "bonus " << i;
            checked++;
        }
    }
    // Every entry names one of the two shipped maps.
    EXPECT_EQ(checked, NUMBONUSES);
}

} // namespace
