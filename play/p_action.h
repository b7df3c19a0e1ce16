// State actions: the action-name table that scripts attach to states by name.
#pragma once

#include "play/p_info.h"

#include <cstdint>

struct mobj_t;

struct actionentry_t {
    actionf_t action;
    const char *name; // upper case
};

// Positions in action_table; the object tables name actions by them so the
// rows stay plain data. ACT_MINEARMED and ACT_BOMBBLAST have no name.
enum {
    ACT_NONE = -1,
    ACT_EXPLODE = 0,
    ACT_PAIN = 1,
    ACT_FALL = 2,
    ACT_MONITORPOP = 3,
    ACT_LOOK = 4,
    ACT_CHASE = 5,
    ACT_FACETARGET = 6,
    ACT_SCREAM = 7,
    ACT_BOSSDEATH = 8,
    ACT_CUSTOMPOWER = 9,
    ACT_RINGSHIELD = 10,
    ACT_RINGBOX = 11,
    ACT_AIRBOX = 12,
    ACT_ITEMPOP = 13,
    ACT_CAPSULEPOP = 14,
    ACT_KARTITEMS = 15,
    ACT_CHEESENCHIPS = 16,
    ACT_INVINCIBILITY = 17,
    ACT_SUPERSNEAKERS = 18,
    ACT_BUNNYHOP = 19,
    ACT_BUBBLESPAWN = 20,
    ACT_BUBBLERISE = 21,
    ACT_BUBBLECHECK = 22,
    ACT_EXTRALIFE = 23,
    ACT_BOMBSHIELD = 24,
    ACT_JUMPSHIELD = 25,
    ACT_WATERSHIELD = 26,
    ACT_FIRESHIELD = 27,
    ACT_SCORERISE = 28,
    ACT_ATTRACTCHASE = 29,
    ACT_DROPMINE = 30,
    ACT_FISHJUMP = 31,
    ACT_SIGNPLAYER = 32,
    ACT_THROWNRING = 33,
    ACT_SETSOLIDSTEAM = 34,
    ACT_UNSETSOLIDSTEAM = 35,
    ACT_JETCHASE = 36,
    ACT_JETBTHINK = 37,
    ACT_JETGTHINK = 38,
    ACT_JETGSHOOT = 39,
    ACT_SHOOTBULLET = 40,
    ACT_MOUSETHINK = 41,
    ACT_DETONCHASE = 42,
    ACT_CAPECHASE = 43,
    ACT_ROTATESPIKEBALL = 44,
    ACT_SNOWBALL = 45,
    ACT_CRAWLACOMMANDERTHINK = 46,
    ACT_SMOKETRAILER = 47,
    ACT_RINGEXPLODE = 48,
    ACT_MIXUP = 49,
    ACT_BOSSSCREAM = 50,
    ACT_INVINCIBLERIZE = 51,
    ACT_DEINVINCIBLERIZE = 52,
    ACT_BOSS2POGOSFX = 53,
    ACT_BOSSJETFUME = 54,
    ACT_DROVAKBOX = 55,
    ACT_TURRETFIRE = 56,
    ACT_SUPERTURRETFIRE = 57,
    ACT_TURRETSTOP = 58,
    ACT_SKIMCHASE = 59,
    ACT_PUMAJUMP = 60,
    ACT_1UPTHINKER = 61,
    ACT_SKULLATTACK = 62,
    ACT_CYBERATTACK = 63,
    ACT_FIRESHOT = 64,
    ACT_SUPERFIRESHOT = 65,
    ACT_SPARKFOLLOW = 66,
    ACT_BUZZFLY = 67,
    ACT_SETREACTIONTIME = 68,
    ACT_LINEDEFEXECUTE = 69,
    ACT_PLAYSEESOUND = 70,
    ACT_PLAYATTACKSOUND = 71,
    ACT_PLAYACTIVESOUND = 72,
    ACT_SPAWNOBJECTABSOLUTE = 73,
    ACT_SPAWNOBJECTRELATIVE = 74,
    ACT_CHANGEANGLERELATIVE = 75,
    ACT_CHANGEANGLEABSOLUTE = 76,
    ACT_PLAYSOUND = 77,
    ACT_FINDTARGET = 78,
    ACT_FINDTRACER = 79,
    ACT_SETTICS = 80,
    ACT_CHANGECOLORRELATIVE = 81,
    ACT_CHANGECOLORABSOLUTE = 82,
    ACT_MOVERELATIVE = 83,
    ACT_MOVEABSOLUTE = 84,
    ACT_SETTARGETSTARGET = 85,
    ACT_SETOBJECTFLAGS = 86,
    ACT_SETOBJECTFLAGS2 = 87,
    ACT_RANDOMSTATE = 88,
    ACT_RANDOMSTATERANGE = 89,
    ACT_DUALACTION = 90,
    ACT_MINEARMED = 91,
    ACT_BOMBBLAST = 92,
};

constexpr int NUMNAMEDACTIONS = 91;
// The 91 named entries, then the end entry {null, "NONE"}.
extern const actionentry_t action_table[NUMNAMEDACTIONS + 1];

// The routine for an ACT_ index; null for ACT_NONE or an unknown index.
actionf_t P_ActionForIndex(int index);

// The one check of script-supplied numbers against the table sizes: state,
// object type and sound numbers from FRAME and THING blocks and action
// parameters.
bool P_ValidState(int32_t state);
bool P_ValidType(int32_t type);
bool P_ValidSound(int32_t sound);
// Whether the state's VAR1 and VAR2 fit the tables its action indexes (the
// states it enters, the sound it plays, the type it spawns).
bool P_ActionVarsValid(const state_t &st);

// Each action reads VAR1 and VAR2 from action_var1 and action_var2 at its
// start. The item-box and racing-item actions live in play/p_boxes.cpp, the
// effect and scenery actions in play/p_effects.cpp, the enemy and boss actions
// in play/p_enemy.cpp.
void A_EXPLODE(mobj_t *object);
void A_PAIN(mobj_t *object);
void A_FALL(mobj_t *object);
void A_MONITORPOP(mobj_t *object);
void A_LOOK(mobj_t *object);
void A_CHASE(mobj_t *object);
void A_FACETARGET(mobj_t *object);
void A_SCREAM(mobj_t *object);
void A_BOSSDEATH(mobj_t *object);
void A_CUSTOMPOWER(mobj_t *object);
void A_RINGSHIELD(mobj_t *object);
void A_RINGBOX(mobj_t *object);
void A_AIRBOX(mobj_t *object);
void A_ITEMPOP(mobj_t *object);
void A_CAPSULEPOP(mobj_t *object);
void A_KARTITEMS(mobj_t *object);
void A_CHEESENCHIPS(mobj_t *object);
void A_INVINCIBILITY(mobj_t *object);
void A_SUPERSNEAKERS(mobj_t *object);
void A_BUNNYHOP(mobj_t *object);
void A_BUBBLESPAWN(mobj_t *object);
void A_BUBBLERISE(mobj_t *object);
void A_BUBBLECHECK(mobj_t *object);
void A_EXTRALIFE(mobj_t *object);
void A_BOMBSHIELD(mobj_t *object);
void A_JUMPSHIELD(mobj_t *object);
void A_WATERSHIELD(mobj_t *object);
void A_FIRESHIELD(mobj_t *object);
void A_SCORERISE(mobj_t *object);
void A_ATTRACTCHASE(mobj_t *object);
void A_DROPMINE(mobj_t *object);
void A_FISHJUMP(mobj_t *object);
void A_SIGNPLAYER(mobj_t *object);
void A_THROWNRING(mobj_t *object);
void A_SETSOLIDSTEAM(mobj_t *object);
void A_UNSETSOLIDSTEAM(mobj_t *object);
void A_JETCHASE(mobj_t *object);
void A_JETBTHINK(mobj_t *object);
void A_JETGTHINK(mobj_t *object);
void A_JETGSHOOT(mobj_t *object);
void A_SHOOTBULLET(mobj_t *object);
void A_MOUSETHINK(mobj_t *object);
void A_DETONCHASE(mobj_t *object);
void A_CAPECHASE(mobj_t *object);
void A_ROTATESPIKEBALL(mobj_t *object);
void A_SNOWBALL(mobj_t *object);
void A_CRAWLACOMMANDERTHINK(mobj_t *object);
void A_SMOKETRAILER(mobj_t *object);
void A_RINGEXPLODE(mobj_t *object);
void A_MIXUP(mobj_t *object);
void A_BOSSSCREAM(mobj_t *object);
void A_INVINCIBLERIZE(mobj_t *object);
void A_DEINVINCIBLERIZE(mobj_t *object);
void A_BOSS2POGOSFX(mobj_t *object);
void A_BOSSJETFUME(mobj_t *object);
void A_DROVAKBOX(mobj_t *object);
void A_TURRETFIRE(mobj_t *object);
void A_SUPERTURRETFIRE(mobj_t *object);
void A_TURRETSTOP(mobj_t *object);
void A_SKIMCHASE(mobj_t *object);
void A_PUMAJUMP(mobj_t *object);
void A_1UPTHINKER(mobj_t *object);
void A_SKULLATTACK(mobj_t *object);
void A_CYBERATTACK(mobj_t *object);
void A_SUPERFIRESHOT(mobj_t *object);
void A_SPARKFOLLOW(mobj_t *object);
void A_BUZZFLY(mobj_t *object);
void A_SETREACTIONTIME(mobj_t *object);
void A_LINEDEFEXECUTE(mobj_t *object);
void A_PLAYSEESOUND(mobj_t *object);
void A_PLAYATTACKSOUND(mobj_t *object);
void A_PLAYACTIVESOUND(mobj_t *object);
void A_SPAWNOBJECTABSOLUTE(mobj_t *object);
void A_SPAWNOBJECTRELATIVE(mobj_t *object);
void A_CHANGEANGLERELATIVE(mobj_t *object);
void A_CHANGEANGLEABSOLUTE(mobj_t *object);
void A_PLAYSOUND(mobj_t *object);
void A_FINDTARGET(mobj_t *object);
void A_FINDTRACER(mobj_t *object);
void A_SETTICS(mobj_t *object);
void A_CHANGECOLORRELATIVE(mobj_t *object);
void A_CHANGECOLORABSOLUTE(mobj_t *object);
void A_MOVERELATIVE(mobj_t *object);
void A_MOVEABSOLUTE(mobj_t *object);
void A_SETTARGETSTARGET(mobj_t *object);
void A_SETOBJECTFLAGS(mobj_t *object);
void A_SETOBJECTFLAGS2(mobj_t *object);
void A_RANDOMSTATE(mobj_t *object);
void A_RANDOMSTATERANGE(mobj_t *object);
void A_DUALACTION(mobj_t *object);
void P_MineArmedAction(mobj_t *object);
void P_BombBlastAction(mobj_t *object);
