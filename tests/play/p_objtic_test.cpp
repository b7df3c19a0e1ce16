/*
 * Spawns objects of made-up types on a small fixture map, runs spring launches, object tics and
 * missile spawns on them directly, and checks the state, sound and console text that result. The
 * fixture class loads the map, backs up the object tables and gives the spare slots a plain still
 * type, which a test then adjusts before it spawns from it. The tables and the mode globals are
 * shared with other tests, so teardown restores the tables and sets the globals back to fixed
 * values. Objects stay in the world until the next setup, so anything local that they point to
 * must be unhooked first.
 */
#include "core/con_console.h"
#include "game/g_game.h"
#include "play/p_contact.h"
#include "play/p_info.h"
#include "play/p_missile.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_main.h"
#include "tests/play/map_fixture.h"
#include "tests/play/sound_ear.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

constexpr fixed_t U = FRACUNIT;
// Free script slots serve as test types and states; every test puts them back.
constexpr int T_TYPE = 300, T_SPRING = 301;
// The slots just past these are used too: T_STATE + 1 by the detonation test and T_TYPE + 2 by the
// flat missile test. A new test slot must stay clear of both.
constexpr int T_STATE = 1500;
constexpr int SFX_AMBIENT = 40;

// A state's action is a plain function pointer and cannot capture anything, so the count lives
// here. The test that uses it must set it to 0 first.
int death_entries;
void CountDeath(mobj_t *)
{
    death_entries++;
}

class ObjectTic : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps());
        P_ClearThinkerList();
        // The backup has to come before the writes below, or teardown would restore the test's own
        // types.
        P_BackupObjectTables();
        plorns_mode = kart_mode = 0;
        leveltime = 0;
        game_skill = 2;
        for (int t : {T_TYPE, T_SPRING}) {
            // Clearing the whole entry first keeps flags, speed or sounds of an earlier use out of
            // the test.
            mobjtype_table[t] = {};
            mobjtype_table[t].doomednum = -1;
            mobjtype_table[t].spawnstate = T_STATE;
            mobjtype_table[t].radius = 16 << 16;
            mobjtype_table[t].height = 32 << 16;
        }
        // Tics of -1 hold the state for good, so an object leaves it only when the code under test
        // moves it.
        state_table[T_STATE] = {SPR_DISS, 0, -1, nullptr, 0, 0, T_STATE};
    }
    void TearDown() override
    {
        P_RestoreObjectTables(7);
        plorns_mode = kart_mode = 0;
        leveltime = 0;
        game_skill = 2;
    }
    // The default place is on the floor of sector 0, at height 0.
    static mobj_t *Spawn(int type, fixed_t x = 64 * U, fixed_t y = 64 * U, fixed_t z = ONFLOORZ)
    {
        return P_NewObject(x, y, z, type);
    }
};

TEST_F(ObjectTic, SpringGivesItsSpeedAsMomzAndThePlayerTheSprungState)
{
    mobjtype_table[T_SPRING].speed = 20 * U;
    mobjtype_table[T_SPRING].seestate = T_STATE;
    mobjtype_table[T_SPRING].flags = int32_t(OF_SPRINGY | OF_BLOCKING);
    // The sprung state 2138; outside the racing modes its plain-mode alternative 2208 shows it.
    struct {
        int plorns;
        int want_state;
    } cases[] = {{1, 2138}, {0, 2208}};
    for (const auto &c : cases) {
        plorns_mode = c.plorns;
        mobj_t *spring = Spawn(T_SPRING);
        mobj_t *mo = Spawn(T_TYPE, 64 * U, 64 * U, 40 * U);
        player_t p{};
        // Object and player must point at each other, since the launch changes fields of both.
        p.mo = mo;
        mo->player = &p;
        mo->health = 1;
        P_SpringLaunch(spring, mo);
        EXPECT_EQ(mo->momz, 20 * U);
        EXPECT_EQ(mo->z, 32 * U + 1) << "just over the spring's top at 32";
        EXPECT_EQ(mo->state - state_table, c.want_state) << "plorns " << c.plorns;
        EXPECT_TRUE(spring->flags & OF_BLOCKING);
        // The player is a local of this pass while the object stays in the world, so the pointer
        // is cut before it dangles.
        mo->player = nullptr;
    }
}

TEST_F(ObjectTic, SpringEndsTheFlightHoverAndHomingOfAPlayer)
{
    mobjtype_table[T_SPRING].speed = 20 * U;
    mobjtype_table[T_SPRING].seestate = T_STATE;
    mobjtype_table[T_SPRING].flags = int32_t(OF_SPRINGY | OF_BLOCKING);
    mobj_t *spring = Spawn(T_SPRING);
    mobj_t *mo = Spawn(T_TYPE, 64 * U, 64 * U, 40 * U);
    player_t p{};
    p.mo = mo;
    mo->player = &p;
    mo->health = 1;
    // Everything the launch should end starts out nonzero, so a 0 afterwards proves that it was
    // cleared.
    p.powers[PW_FLYTIMER] = 50;
    p.powers[PW_HOVER] = 20;
    p.homing = 3;
    p.gliding = p.jumped = 1;
    P_SpringLaunch(spring, mo);
    EXPECT_EQ(p.powers[PW_FLYTIMER], 0);
    EXPECT_EQ(p.powers[PW_HOVER], 0);
    EXPECT_EQ(p.homing, 0);
    EXPECT_EQ(p.gliding, 0);
    EXPECT_EQ(p.jumped, 0);
    mo->player = nullptr;
}

TEST_F(ObjectTic, NoThinkObjectStaysByteIdentical)
{
    mobjtype_table[T_TYPE].flags = int32_t(OF_NOTHINK | OF_AMBIENT);
    // A short state, momentum and a fuse of 2 would all show a change within five tics if the
    // object were run.
    state_table[T_STATE].tics = 3;
    mobj_t *mo = Spawn(T_TYPE, 64 * U, 64 * U, 50 * U);
    mo->momx = 3 * U;
    mo->momz = -2 * U;
    mo->fuse = 2;
    // Raw bytes catch a change in any field; padding cannot disturb the result because both images
    // come from the same object.
    std::vector<uint8_t> before(sizeof(mobj_t));
    std::memcpy(before.data(), mo, sizeof(mobj_t));
    for (int i = 0; i < 5; i++) {
        leveltime = i;
        P_ObjectTic(&mo->thinker);
    }
    EXPECT_EQ(std::memcmp(before.data(), mo, sizeof(mobj_t)), 0);
}

TEST_F(ObjectTic, AmbientObjectSoundsEveryHealthTics)
{
    mobjtype_table[T_TYPE].flags = int32_t(OF_AMBIENT | OF_WEIGHTLESS);
    mobjtype_table[T_TYPE].seesound = SFX_AMBIENT;
    struct {
        int health;
        std::vector<int> want;
    } cases[] = {
        {35, {0, 35, 70}}, {0, {}}, // no period: silent, and no division by 0
    };
    for (const auto &c : cases) {
        mobj_t *mo = Spawn(T_TYPE);
        mo->health = c.health;
        T_SoundEar sound;
        sound.Start(mo, {SFX_AMBIENT});
        std::vector<int> heard;
        for (int tic = 0; tic <= 80; tic++) {
            leveltime = tic;
            P_ObjectTic(&mo->thinker);
            if (S_OriginIsSounding(mo, SFX_AMBIENT))
                heard.push_back(tic);
            // Without this a sound still playing from an earlier tic would be counted again in the
            // next one.
            S_SilenceAll();
        }
        sound.Stop();
        EXPECT_EQ(heard, c.want) << "health " << c.health;
    }
}

TEST_F(ObjectTic, RandomBoxWithEveryFrequencyOffSaysAllMonitorsAreOff)
{
    // Teardown does not cover these console variables, so the test saves and restores them itself.
    cvar_t *vars[] = {&cv_superring, &cv_silverring, &cv_supersneakers, &cv_invincibility,
                      &cv_ringshield};
    int saved[5];
    for (int i = 0; i < 5; i++) {
        saved[i] = vars[i]->value;
        vars[i]->value = 0;
    }
    mobj_t *box = Spawn(6);
    box->flags |= OF_MAPOPTION; // a random box
    // The fuse runs out in the single tic below, and with nothing to choose from the box goes to
    // its vanish state.
    box->fuse = 1;
    T_StartCapture(T_STDOUT | T_STDERR);
    P_ObjectTic(&box->thinker);
    std::string out = T_StopCapture();
    EXPECT_NE(out.find("Note: All monitors turned off."), std::string::npos) << out;
    EXPECT_EQ(box->state - state_table, S_VANISH);
    for (int i = 0; i < 5; i++)
        vars[i]->value = saved[i];
}

TEST_F(ObjectTic, LeadingMissileAimsAheadOfItsTargetBySkill)
{
    // Lead = skill x 2 tics of the target's momentum.
    struct {
        int skill;
        int want_y; // of the aim point; the target stands at (96, 64)
    } cases[] = {
        {3, 64 + 60},
        {1, 64 + 20},
    };
    for (const auto &c : cases) {
        game_skill = c.skill;
        mobj_t *src = Spawn(T_TYPE, 32 * U, 64 * U);
        mobj_t *dest = Spawn(T_TYPE, 96 * U, 64 * U);
        // The target is never run, so it stays at (96, 64) and only the lead moves the aim point:
        // at skill 3, 6 tics of 10 units give 60.
        dest->momy = 10 * U;
        mobj_t *m = P_SpawnMissile(src, dest, 194);
        ASSERT_NE(m, nullptr) << "skill " << c.skill;
        EXPECT_EQ(m->angle, R_AngleBetween(src->x, src->y, 96 * U, c.want_y * U))
            << "skill " << c.skill;
    }
}

TEST_F(ObjectTic, PlornsModeMissilesFlyFlatAlongTheShootersAngle)
{
    // The setup does not fill this slot, so it starts as a copy of the plain type.
    mobjtype_table[T_TYPE + 2] = mobjtype_table[T_TYPE];
    mobjtype_table[T_TYPE + 2].speed = 8 * U;
    mobjtype_table[T_TYPE + 2].radius = 4 * U;
    mobjtype_table[T_TYPE + 2].height = 4 * U;
    mobjtype_table[T_TYPE + 2].flags = int32_t(OF_PROJECTILE | OF_WEIGHTLESS);
    mobj_t *src = Spawn(T_TYPE, 32 * U, 64 * U);
    // North, at a right angle to the target, so the two modes must give different angles: ANG90
    // when flat, 0 when aimed east.
    src->angle = ANG90;
    mobj_t *dest = Spawn(T_TYPE, 96 * U, 64 * U, 90 * U); // high up, off to the east
    struct {
        int plorns;
        bool flat;
        angle_t want;
    } cases[] = {{1, true, ANG90}, {0, false, 0}};
    for (const auto &c : cases) {
        plorns_mode = c.plorns;
        mobj_t *m = P_SpawnMissile(src, dest, T_TYPE + 2);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->momz == 0, c.flat) << "plorns " << c.plorns;
        EXPECT_EQ(m->angle, c.want) << "plorns " << c.plorns;
    }
}

TEST_F(ObjectTic, SecondDetonationDoesNotEnterTheDeathStateAgain)
{
    mobjtype_table[T_TYPE].flags = int32_t(OF_PROJECTILE | OF_WEIGHTLESS);
    mobjtype_table[T_TYPE].deathstate = T_STATE + 1;
    state_table[T_STATE + 1] = {SPR_DISS, 0, 5, CountDeath, 0, 0, T_STATE};
    mobj_t *m = Spawn(T_TYPE, 64 * U, 64 * U, 40 * U);
    death_entries = 0;
    P_DetonateMissile(m);
    // New momentum gives the second call something to stop, which shows that it still acts
    // although the death state is not entered again.
    m->momx = 5 * U;
    P_DetonateMissile(m);
    EXPECT_EQ(death_entries, 1);
    EXPECT_EQ(m->momx, 0) << "the momentum still stops";
    EXPECT_FALSE(m->flags & OF_PROJECTILE);
}

TEST_F(ObjectTic, ScriptThatStopsAFiredTypeIsReported)
{
    std::string script = "THING 300\nSPEED = 0\n";
    // The buffer points into the string, which must therefore outlive the script run.
    zefbuffer_t buffer{script.data(), 0, script.size()};
    ZEF_RunScript(&buffer);
    ASSERT_EQ(mobjtype_table[T_TYPE].speed, 0);
    mobj_t *src = Spawn(T_TYPE, 32 * U, 64 * U);
    // No spring flag is set in this test, so T_SPRING serves as an ordinary target; it stands to
    // the east, hence the positive momx below.
    mobj_t *dest = Spawn(T_SPRING, 96 * U, 64 * U);
    T_StartCapture(T_STDOUT | T_STDERR);
    mobj_t *m = P_SpawnMissile(src, dest, T_TYPE);
    std::string out = T_StopCapture();
    EXPECT_NE(out.find("P_SpawnMissile - projectile has 0 speed!"), std::string::npos) << out;
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->momx, 0) << "it flies at the fallback speed";
}

} // namespace
