/*
 * Folds the level into one 64-bit number by passing each value through a running hash in a fixed
 * order. Objects are numbered in thinker order first, then hashed with their references written as
 * those numbers; sectors and the players in the game follow. Each word starts from the hash the
 * last one left, so adding, dropping or moving a field changes the digest of an identical level.
 * The numbering writes savenum, so taking a digest also changes the objects.
 */
#include "play/p_digest.h"

#include "core/m_random.h"
#include "play/b_bot.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"

namespace
{

// FNV-1a over 32-bit words.
struct digest_t {
    uint64_t h = 0xCBF29CE484222325ull;
    void Add(uint32_t v)
    {
        // Shifting takes the lowest byte first on any machine, whatever its byte order: 0x01020304
        // goes in as 04, 03, 02, 01.
        for (int i = 0; i < 4; i++) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 0x100000001B3ull;
        }
    }
    void Add(int32_t v) { Add(uint32_t(v)); }
};

// The position of a referenced object in thinker order, 0 for none; pointers
// differ between runs, positions do not.
int32_t RefNumber(const mobj_t *ref)
{
    // savenum holds the right number only after the numbering pass of P_StateDigest. A reference
    // that fails the presence test hashes like a null one.
    return ref && P_ObjectPresent(ref) ? ref->savenum : 0;
}

} // namespace

uint64_t P_StateDigest()
{
    digest_t d;
    d.Add(leveltime);
    d.Add(M_GetRandomIndex());
    d.Add(num_things); // the placement mode grows and shrinks the map things
    int32_t n = 0;
    // Numbering needs a pass of its own: a target or tracer may stand later in the list, and a
    // single pass would hash the stale savenum of such an object. Numbers start at 1, which leaves
    // 0 for no reference.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic)
            reinterpret_cast<mobj_t *>(t)->savenum = ++n;
    d.Add(n);
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        const mobj_t *mo = reinterpret_cast<const mobj_t *>(t);
        for (int32_t v : {mo->x,          mo->y,
                          mo->z,          int32_t(mo->angle),
                          mo->floorz,     mo->ceilingz,
                          mo->radius,     mo->height,
                          mo->momx,       mo->momy,
                          mo->momz,       mo->floorspeed,
                          mo->tics,       mo->type,
                          mo->health,     mo->movedir,
                          mo->movecount,  mo->reactiontime,
                          mo->threshold,  mo->lastlook,
                          mo->friction,   mo->movefactor,
                          mo->fuse,       mo->watertop,
                          mo->waterbottom})
            d.Add(v);
        d.Add(mo->flags);
        d.Add(mo->statusflags);
        d.Add(mo->flags2);
        // The state goes in as its index in the table, with -1 for none, for the same reason
        // references do: an address may differ from run to run.
        d.Add(int32_t(mo->state ? mo->state - state_table : -1));
        d.Add(RefNumber(mo->target));
        d.Add(RefNumber(mo->tracer));
        d.Add(int32_t(mo->spawnpoint ? mo->spawnpoint - map_things : -1));
    }
    for (int32_t i = 0; i < num_sectors; i++) {
        const sector_t &s = map_sectors[i];
        for (int32_t v : {s.floorheight, s.ceilingheight, s.floorpic, s.ceilingpic,
                          int32_t(s.lightlevel), int32_t(s.special), int32_t(s.tag)})
            d.Add(v);
    }
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        const player_t &p = player_slots[i];
        // The slot number is hashed too, so the same player data in another slot gives another
        // digest.
        d.Add(i);
        for (int32_t v :
             {p.playerstate, p.rings, p.score, p.lives, p.exitcountdown, p.ringloss, p.enemychain,
              p.boxesbroken, p.scorechain, p.chaintimer, p.bonustime, p.gotflag, p.huntcount,
              p.ringstreak, p.boostring, p.looppower, p.placetype})
            d.Add(v);
        const botslot_t &row = bot_slots[i];
        for (int32_t v : {p.botrow, p.laps, int32_t(row.tics), int32_t(row.springed)})
            d.Add(v);
        for (int32_t v : p.powers)
            d.Add(v);
        // The racing fields: gauge milestones, board, items and the ride.
        for (int32_t v : {p.ringmilestone, p.boardclass, p.trick, p.itemdirection, p.running,
                          p.walking, p.speed, p.runspeed, p.usedown, p.realtime})
            d.Add(v);
    }
    return d.h;
}
