#include "play/p_action.h"

const actionentry_t action_table[NUMNAMEDACTIONS + 1] = {
    {A_EXPLODE, "A_EXPLODE"},
    {A_PAIN, "A_PAIN"},
    {A_FALL, "A_FALL"},
    {A_MONITORPOP, "A_MONITORPOP"},
    {A_LOOK, "A_LOOK"},
    {A_CHASE, "A_CHASE"},
    {A_FACETARGET, "A_FACETARGET"},
    {A_SCREAM, "A_SCREAM"},
    {A_BOSSDEATH, "A_BOSSDEATH"},
    {A_CUSTOMPOWER, "A_CUSTOMPOWER"},
    {A_RINGSHIELD, "A_RINGSHIELD"},
    {A_RINGBOX, "A_RINGBOX"},
    {A_AIRBOX, "A_AIRBOX"},
    {A_ITEMPOP, "A_ITEMPOP"},
    {A_CAPSULEPOP, "A_CAPSULEPOP"},
    {A_KARTITEMS, "A_KARTITEMS"},
    {A_CHEESENCHIPS, "A_CHEESENCHIPS"},
    {A_INVINCIBILITY, "A_INVINCIBILITY"},
    {A_SUPERSNEAKERS, "A_SUPERSNEAKERS"},
    {A_BUNNYHOP, "A_BUNNYHOP"},
    {A_BUBBLESPAWN, "A_BUBBLESPAWN"},
    {A_BUBBLERISE, "A_BUBBLERISE"},
    {A_BUBBLECHECK, "A_BUBBLECHECK"},
    {A_EXTRALIFE, "A_EXTRALIFE"},
    {A_BOMBSHIELD, "A_BOMBSHIELD"},
    {A_JUMPSHIELD, "A_JUMPSHIELD"},
    {A_WATERSHIELD, "A_WATERSHIELD"},
    {A_FIRESHIELD, "A_FIRESHIELD"},
    {A_SCORERISE, "A_SCORERISE"},
    {A_ATTRACTCHASE, "A_ATTRACTCHASE"},
    {A_DROPMINE, "A_DROPMINE"},
    {A_FISHJUMP, "A_FISHJUMP"},
    {A_SIGNPLAYER, "A_SIGNPLAYER"},
    {A_THROWNRING, "A_THROWNRING"},
    {A_SETSOLIDSTEAM, "A_SETSOLIDSTEAM"},
    {A_UNSETSOLIDSTEAM, "A_UNSETSOLIDSTEAM"},
    {A_JETCHASE, "A_JETCHASE"},
    {A_JETBTHINK, "A_JETBTHINK"},
    {A_JETGTHINK, "A_JETGTHINK"},
    {A_JETGSHOOT, "A_JETGSHOOT"},
    {A_SHOOTBULLET, "A_SHOOTBULLET"},
    {A_MOUSETHINK, "A_MOUSETHINK"},
    {A_DETONCHASE, "A_DETONCHASE"},
    {A_CAPECHASE, "A_CAPECHASE"},
    {A_ROTATESPIKEBALL, "A_ROTATESPIKEBALL"},
    {A_SNOWBALL, "A_SNOWBALL"},
    {A_CRAWLACOMMANDERTHINK, "A_CRAWLACOMMANDERTHINK"},
    {A_SMOKETRAILER, "A_SMOKETRAILER"},
    {A_RINGEXPLODE, "A_RINGEXPLODE"},
    {A_MIXUP, "A_MIXUP"},
    {A_BOSSSCREAM, "A_BOSSSCREAM"},
    {A_INVINCIBLERIZE, "A_INVINCIBLERIZE"},
    {A_DEINVINCIBLERIZE, "A_DEINVINCIBLERIZE"},
    {A_BOSS2POGOSFX, "A_BOSS2POGOSFX"},
    {A_BOSSJETFUME, "A_BOSSJETFUME"},
    {A_DROVAKBOX, "A_DROVAKBOX"},
    {A_TURRETFIRE, "A_TURRETFIRE"},
    {A_SUPERTURRETFIRE, "A_SUPERTURRETFIRE"},
    {A_TURRETSTOP, "A_TURRETSTOP"},
    {A_SKIMCHASE, "A_SKIMCHASE"},
    {A_PUMAJUMP, "A_PUMAJUMP"},
    {A_1UPTHINKER, "A_1UPTHINKER"},
    {A_SKULLATTACK, "A_SKULLATTACK"},
    {A_CYBERATTACK, "A_CYBERATTACK"},
    {A_CYBERATTACK, "A_FIRESHOT"},
    {A_SUPERFIRESHOT, "A_SUPERFIRESHOT"},
    {A_SPARKFOLLOW, "A_SPARKFOLLOW"},
    {A_BUZZFLY, "A_BUZZFLY"},
    {A_SETREACTIONTIME, "A_SETREACTIONTIME"},
    {A_LINEDEFEXECUTE, "A_LINEDEFEXECUTE"},
    {A_PLAYSEESOUND, "A_PLAYSEESOUND"},
    {A_PLAYATTACKSOUND, "A_PLAYATTACKSOUND"},
    {A_PLAYACTIVESOUND, "A_PLAYACTIVESOUND"},
    {A_SPAWNOBJECTABSOLUTE, "A_SPAWNOBJECTABSOLUTE"},
    {A_SPAWNOBJECTRELATIVE, "A_SPAWNOBJECTRELATIVE"},
    {A_CHANGEANGLERELATIVE, "A_CHANGEANGLERELATIVE"},
    {A_CHANGEANGLEABSOLUTE, "A_CHANGEANGLEABSOLUTE"},
    {A_PLAYSOUND, "A_PLAYSOUND"},
    {A_FINDTARGET, "A_FINDTARGET"},
    {A_FINDTRACER, "A_FINDTRACER"},
    {A_SETTICS, "A_SETTICS"},
    {A_CHANGECOLORRELATIVE, "A_CHANGECOLORRELATIVE"},
    {A_CHANGECOLORABSOLUTE, "A_CHANGECOLORABSOLUTE"},
    {A_MOVERELATIVE, "A_MOVERELATIVE"},
    {A_MOVEABSOLUTE, "A_MOVEABSOLUTE"},
    {A_SETTARGETSTARGET, "A_SETTARGETSTARGET"},
    {A_SETOBJECTFLAGS, "A_SETOBJECTFLAGS"},
    {A_SETOBJECTFLAGS2, "A_SETOBJECTFLAGS2"},
    {A_RANDOMSTATE, "A_RANDOMSTATE"},
    {A_RANDOMSTATERANGE, "A_RANDOMSTATERANGE"},
    {A_DUALACTION, "A_DUALACTION"},
    {nullptr, "NONE"},
};

actionf_t P_ActionForIndex(int index)
{
    if (index >= 0 && index < NUMNAMEDACTIONS)
        return action_table[index].action;
    if (index == ACT_MINEARMED)
        return P_MineArmedAction;
    if (index == ACT_BOMBBLAST)
        return P_BombBlastAction;
    return nullptr;
}

// STAND-IN(play/p_enemy): the state actions that do nothing yet.
void A_EXPLODE(mobj_t *) {}
void A_PAIN(mobj_t *) {}
void A_FALL(mobj_t *) {}
void A_MONITORPOP(mobj_t *) {}
void A_LOOK(mobj_t *) {}
void A_CHASE(mobj_t *) {}
void A_FACETARGET(mobj_t *) {}
void A_SCREAM(mobj_t *) {}
void A_BOSSDEATH(mobj_t *) {}
void A_CUSTOMPOWER(mobj_t *) {}
void A_RINGSHIELD(mobj_t *) {}
void A_RINGBOX(mobj_t *) {}
void A_AIRBOX(mobj_t *) {}
void A_ITEMPOP(mobj_t *) {}
void A_CAPSULEPOP(mobj_t *) {}
void A_KARTITEMS(mobj_t *) {}
void A_CHEESENCHIPS(mobj_t *) {}
void A_INVINCIBILITY(mobj_t *) {}
void A_SUPERSNEAKERS(mobj_t *) {}
void A_BUNNYHOP(mobj_t *) {}
void A_BUBBLESPAWN(mobj_t *) {}
void A_BUBBLERISE(mobj_t *) {}
void A_BUBBLECHECK(mobj_t *) {}
void A_EXTRALIFE(mobj_t *) {}
void A_BOMBSHIELD(mobj_t *) {}
void A_JUMPSHIELD(mobj_t *) {}
void A_WATERSHIELD(mobj_t *) {}
void A_FIRESHIELD(mobj_t *) {}
void A_SCORERISE(mobj_t *) {}
void A_ATTRACTCHASE(mobj_t *) {}
void A_DROPMINE(mobj_t *) {}
void A_FISHJUMP(mobj_t *) {}
void A_SIGNPLAYER(mobj_t *) {}
void A_THROWNRING(mobj_t *) {}
void A_SETSOLIDSTEAM(mobj_t *) {}
void A_UNSETSOLIDSTEAM(mobj_t *) {}
void A_JETCHASE(mobj_t *) {}
void A_JETBTHINK(mobj_t *) {}
void A_JETGTHINK(mobj_t *) {}
void A_JETGSHOOT(mobj_t *) {}
void A_SHOOTBULLET(mobj_t *) {}
void A_MOUSETHINK(mobj_t *) {}
void A_DETONCHASE(mobj_t *) {}
void A_CAPECHASE(mobj_t *) {}
void A_ROTATESPIKEBALL(mobj_t *) {}
void A_SNOWBALL(mobj_t *) {}
void A_CRAWLACOMMANDERTHINK(mobj_t *) {}
void A_SMOKETRAILER(mobj_t *) {}
void A_RINGEXPLODE(mobj_t *) {}
void A_MIXUP(mobj_t *) {}
void A_BOSSSCREAM(mobj_t *) {}
void A_INVINCIBLERIZE(mobj_t *) {}
void A_DEINVINCIBLERIZE(mobj_t *) {}
void A_BOSS2POGOSFX(mobj_t *) {}
void A_BOSSJETFUME(mobj_t *) {}
void A_DROVAKBOX(mobj_t *) {}
void A_TURRETFIRE(mobj_t *) {}
void A_SUPERTURRETFIRE(mobj_t *) {}
void A_TURRETSTOP(mobj_t *) {}
void A_SKIMCHASE(mobj_t *) {}
void A_PUMAJUMP(mobj_t *) {}
void A_1UPTHINKER(mobj_t *) {}
void A_SKULLATTACK(mobj_t *) {}
void A_CYBERATTACK(mobj_t *) {}
void A_SUPERFIRESHOT(mobj_t *) {}
void A_SPARKFOLLOW(mobj_t *) {}
void A_BUZZFLY(mobj_t *) {}
void A_SETREACTIONTIME(mobj_t *) {}
void A_LINEDEFEXECUTE(mobj_t *) {}
void A_PLAYSEESOUND(mobj_t *) {}
void A_PLAYATTACKSOUND(mobj_t *) {}
void A_PLAYACTIVESOUND(mobj_t *) {}
void A_SPAWNOBJECTABSOLUTE(mobj_t *) {}
void A_SPAWNOBJECTRELATIVE(mobj_t *) {}
void A_CHANGEANGLERELATIVE(mobj_t *) {}
void A_CHANGEANGLEABSOLUTE(mobj_t *) {}
void A_PLAYSOUND(mobj_t *) {}
void A_FINDTARGET(mobj_t *) {}
void A_FINDTRACER(mobj_t *) {}
void A_SETTICS(mobj_t *) {}
void A_CHANGECOLORRELATIVE(mobj_t *) {}
void A_CHANGECOLORABSOLUTE(mobj_t *) {}
void A_MOVERELATIVE(mobj_t *) {}
void A_MOVEABSOLUTE(mobj_t *) {}
void A_SETTARGETSTARGET(mobj_t *) {}
void A_SETOBJECTFLAGS(mobj_t *) {}
void A_SETOBJECTFLAGS2(mobj_t *) {}
void A_RANDOMSTATE(mobj_t *) {}
void A_RANDOMSTATERANGE(mobj_t *) {}
void A_DUALACTION(mobj_t *) {}
void P_MineArmedAction(mobj_t *) {}
void P_BombBlastAction(mobj_t *) {}
