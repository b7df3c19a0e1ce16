/*
 * Checks momentum damping, collisions and start renumbering on bare objects, without loading a
 * map. The collision tests stand in for the move code: they put the mover and the spot it tries
 * into the probe globals, then call P_ProbeThingCallback for the object in its way, where 1 lets
 * the mover pass. Those globals keep their values between tests, so each test sets the ones it
 * needs.
 */
#include "play/p_contact.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_setup.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

namespace
{

constexpr fixed_t U = FRACUNIT;

TEST(Motion, MomentumStopsOnlyWithinTheStoppingThreshold)
{
    struct {
        fixed_t mom;
        fixed_t want;
    } cases[] = {
        {0xFFFE, 0},
        {-0xFFFE, 0},
        // Just above the threshold: friction 0xE800 of 0xFFFF, (0xFFFF * 0xE800) >> 16.
        {0xFFFF, fixed_t((int64_t(0xFFFF) * 0xE800) >> 16)},
    };
    // 0xFFFE is the largest speed that stops at once; 0xFFFF is only slowed, to 65535 * 59392 >>
    // 16 = 59391.
    for (const auto &c : cases) {
        mobj_t mo{};
        mo.momx = c.mom;
        mo.friction = ORIG_FRICTION;
        P_DampenMomentum(&mo, mo.x, mo.y);
        EXPECT_EQ(mo.momx, c.want) << c.mom;
    }
}

TEST(Motion, ShoveOfSixUnitsMovesABoxAtFour)
{
    mobj_t box{}, pusher{};
    player_t p{};
    pusher.player = &p;
    pusher.radius = box.radius = 16 * U;
    pusher.height = box.height = 32 * U;
    box.x = 40 * U;
    box.flags = OF_SHOVABLE | OF_BLOCKING;
    pusher.momx = 6 * U;
    probe_object = &pusher;
    // The tried spot decides, not pusher.x: from 10 to 40 is 30 units, less than the two radii of
    // 16 + 16 = 32, so the objects touch.
    probe_x = 10 * U;
    probe_y = 0;
    P_ProbeThingCallback(&box);
    EXPECT_EQ(box.momx, 4 * U);
    EXPECT_EQ(pusher.momx, 4 * U);
    EXPECT_EQ(box.target, &pusher);
}

TEST(Motion, MissilePassesItsShooter)
{
    mobj_t shooter{}, missile{};
    shooter.radius = missile.radius = 16 * U;
    shooter.height = missile.height = 32 * U;
    shooter.flags = OF_BLOCKING | OF_DAMAGEABLE;
    missile.flags = OF_PROJECTILE;
    missile.target = &shooter;
    probe_object = &missile;
    // Both stand on the same spot, so only the missile's target can let it through.
    probe_x = probe_y = 0;
    EXPECT_EQ(P_ProbeThingCallback(&shooter), 1);
}

TEST(Motion, FenkoPickupDecidesWhetherPlayersBlock)
{
    struct {
        int fenko;
        int want;
    } cases[] = {{0, 0}, {1, 1}};
    for (const auto &c : cases) {
        mobj_t a{}, b{};
        player_t pa{}, pb{};
        a.player = &pa;
        b.player = &pb;
        a.radius = b.radius = 16 * U;
        a.height = b.height = 48 * U;
        a.flags = b.flags = OF_BLOCKING;
        a.z = a.floorz = 0;
        cv_fenkopickup.value = c.fenko;
        probe_object = &a;
        probe_x = probe_y = 0;
        probe_floorz = 0;
        probe_floor_object = nullptr;
        // Off: the other player's top plus a unit becomes the floor (stacked),
        // which the move then refuses as too high a step.
        EXPECT_EQ(P_ProbeThingCallback(&b) == 1 && probe_floor_object == nullptr, c.want == 1)
            << c.fenko;
    }
    cv_fenkopickup.value = 1;
}

TEST(Motion, PlayerStartAbove4000IsRenumbered)
{
    mapthing_t mt{};
    mt.type = 4005;
    player_starts[8] = nullptr;
    P_SpawnMapThing(&mt);
    EXPECT_EQ(mt.type, 9);
    EXPECT_EQ(player_starts[8], &mt);
    // The list is global and mt is local, so the slot is emptied before mt goes away.
    player_starts[8] = nullptr;
}

} // namespace
