#include "play/p_inter.h"

#include "core/con_console.h"
#include "core/m_flags.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_user.h"

// The three name parts of a player in an obituary: team colour code, name,
// reset code.
static void NameParts(const player_t *p, const char *parts[3])
{
    int slot = int(p - player_slots);
    parts[0] = p->ctfteam == 1 ? "\x85" : p->ctfteam == 2 ? "\x84" : "";
    parts[1] = player_names[slot];
    parts[2] = p->ctfteam ? "\x80" : "";
}

// STAND-IN(play/p_inter): the obituary of a death without a source; the
// source and inflictor tables come with the full damage rules.
static void P_PrintObituary(const player_t *p)
{
    const char *n[3];
    NameParts(p, n);
    int special = p->mo->subsector ? p->mo->subsector->sector->special : 0;
    if (special == 5 || special == 16)
        CON_Output("%s%s%s fell into a bottomless pit.\n", n[0], n[1], n[2]);
    else if (special == 7)
        CON_Output("%s%s%s fell in some nasty goop!\n", n[0], n[1], n[2]);
    else
        CON_Output("%s%s%s died.\n", n[0], n[1], n[2]);
}

// STAND-IN(play/p_inter): of the damage rules only the outright kill (10000)
// of a player's body, so that deaths reach the player think.
void P_InflictDamage(mobj_t *target, mobj_t *inflictor, mobj_t *source, int damage)
{
    if (!target || damage < 10000 || target->health < 1 || !target->player)
        return;
    player_t *p = target->player;
    if (p->exitcountdown)
        return;
    target->momx = target->momy = 0;
    target->momz = 18 * FRACUNIT;
    target->health = 0;
    p->rings = 0;
    target->flags &= ~uint32_t(OF_DAMAGEABLE | OF_BLOCKING);
    if (current_gametype != GT_COOP && current_gametype != GT_RACE && !inflictor && !source)
        P_PrintObituary(p);
    target->flags2 &= ~uint32_t(OF2_HIDDEN);
    if (current_gametype == GT_COOP && p->lives > 0)
        p->lives--;
    p->playerstate = PST_DEAD;
    if (target->info && target->info->deathstate)
        P_EnterPlayerState(target, target->info->deathstate);
    if (target->tics < 1)
        target->tics = 1;
}
void P_PassCheckpointsUpTo(player_t *, int) {}
void P_HandleTouch(mobj_t *, mobj_t *, int) {}
