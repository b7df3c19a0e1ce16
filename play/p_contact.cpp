/*
 * Decides what happens when an object tried at a new spot meets another object, and spreads damage
 * around a point. P_ProbeThingCallback reads the probe's shared state (probe_object, probe_x,
 * probe_y), answers 1 to go on or 0 when the spot is refused, and narrows probe_floorz and
 * probe_ceilingz to fit blocking objects. Its rules run in a fixed order, with special types first
 * and plain blocking last, and many return early, so moving a rule changes which pairs reach the
 * later ones. Springs are handed to P_SpringLaunch, which moves the object itself. P_AreaDamage
 * hands its arguments to its block callback through file statics.
 */
#include "play/p_contact.h"

#include "core/m_bbox.h"
#include "play/b_bot.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_sight.h"
#include "play/p_user.h"

#include <cstdlib>

// Cleared at the start of each P_ProbeThingCallback call, so it speaks only of the last object
// tested: 1 if a spring launched the probing object there.
int probe_sprung;

cvar_t cv_fenkopickup = {"fenkopickup", "On", CVF_NETVAR, cv_onoff, nullptr, 1};
cvar_t cv_solidspectator = {"solidspectator", "Off", CVF_NETVAR, cv_onoff, nullptr, 0};

constexpr int GT_RACE_NUM = 2, GT_TAG_NUM = 3, GT_CTF_NUM = 4;
constexpr uint16_t LT_MARE = 0x40;    // mare levels
constexpr uint16_t LT_SPRINGS = 0x80; // springs centre a homing player, boxes do not crush
constexpr int STATE_SPRUNG = 2138, STATE_SPRUNG_DOWN = 2121, STATE_SPRUNG_PLORNS = 2139;
constexpr int STATE_SPRING_JUMP = 2133, STATE_BOUNCED = 2233;
constexpr int STATE_BOUNCEPAD_UP = 551;
constexpr int TYPE_BUMPER = 11, TYPE_BOUNCEPAD = 76;
constexpr int TYPE_IGNORED1 = 33, TYPE_IGNORED2 = 174;
constexpr int TYPE_HOOPPOINT = 172;
constexpr int TYPE_CHARGER = 3;
constexpr int TYPE_SEEKER = 102;
constexpr int TYPE_ORBITER = 103;
constexpr int TYPE_CRUSHER_DOWN = 111, TYPE_CRUSHER_UP = 112;
constexpr int TYPE_FIRESHOT = 427, TYPE_ROLLER = 152;
constexpr int TYPE_FLOATER = 66, TYPE_SKIPPED_AREA = 89;

// The sum is 64-bit because z plus height can pass the fixed-point range: 32760 units plus a
// height of 48 is 32808, above the largest value of about 32768.
static int64_t Top(const mobj_t *m)
{
    return int64_t(m->z) + m->height;
}

// O's z at most T's top and O's top at least T's z.
static bool Overlap(const mobj_t *t, const mobj_t *o)
{
    return o->z <= Top(t) && Top(o) >= t->z;
}

// The gap of one unit matches the floor that the blocking rule of P_ProbeThingCallback sets. On a
// body at z 0 that is 48 units high, a standing object has z 49.
static bool StandsOn(const mobj_t *t, const mobj_t *o)
{
    return int64_t(t->z) == Top(o) + FRACUNIT;
}

void P_ResetPlayerMoveStates(mobj_t *object)
{
    if (object->player)
        P_ResetPlayerMoveStates(object->player);
}

static bool InState(const mobj_t *m, int s)
{
    return m->state == &state_table[s];
}

static void Damage(mobj_t *target, mobj_t *inflictor, mobj_t *source, int amount)
{
    P_InflictDamage(target, inflictor, source, amount);
}

// A player without a team in the team mode: shots pass through him while solidspectator is off,
// and he cannot push objects.
static bool TeamlessCtf(const mobj_t *m)
{
    return m->player && current_gametype == GT_CTF_NUM && m->player->ctfteam == 0;
}

// The bouncy-object rule for player p above bouncy object b.
static void P_Bounce(mobj_t *b, mobj_t *p)
{
    if (!p->player || p->z < b->z || InState(p, 2147) || InState(p, 2166) || InState(p, 2234))
        return;
    // A bumper's health doubles as its reach in units: with health 32 it catches a player whose
    // feet are 0 to 32 units above its z. The pad uses a fixed 16 units and works only in its
    // raised state.
    bool bounce = (b->type == TYPE_BUMPER &&
                   int64_t(p->z) <= int64_t(b->z) + int64_t(b->health) * FRACUNIT) ||
                  (b->type == TYPE_BOUNCEPAD && InState(b, STATE_BOUNCEPAD_UP) &&
                   int64_t(p->z) <= int64_t(b->z) + 16 * FRACUNIT);
    if (!bounce)
        return;
    // The speed replaces the vertical momentum instead of adding to it, so a long fall does not
    // weaken the bounce.
    p->momz = b->info->speed;
    P_ResetPlayerMoveStates(p);
    if (!InState(p, STATE_BOUNCED))
        P_EnterPlayerState(p, STATE_BOUNCED);
}

// Tag hurts the one who is not "it"; the fields of the one hurt must be clear.
static bool Taggable(const player_t *p)
{
    return p->powers[PW_FLASHING] == 0 && p->notaglag == 0 && p->powers[PW_INVULNERABILITY] == 0;
}

static bool IsIt(const player_t *p)
{
    return p->tagtimer >= 1 && p->tagtimer <= 10429;
}

int P_ProbeThingCallback(mobj_t *o)
{
    mobj_t *t = probe_object;
    probe_sprung = 0;
    if (!t || !o || o == t || InState(o, S_VANISH))
        return 1;
    // The contact rules run against the probed spot, as the box does.
    if ((level_type & LT_MARE) && t->player && o->player &&
        (t->player->flightmode || o->player->flightmode))
        return 1;
    if (!(o->flags & (OF_TOUCHABLE | OF_BLOCKING | OF_DAMAGEABLE)))
        return 1;
    if (t->type == TYPE_IGNORED1 || t->type == TYPE_IGNORED2 || o->type == TYPE_IGNORED1 ||
        o->type == TYPE_IGNORED2)
        return 1;
    // Contact is a square test on the sum of the radii, and bare edges do not count: with radii 16
    // and 20, objects 35 units apart on an axis can touch, at 36 they cannot.
    int64_t reach = int64_t(o->radius) + t->radius;
    if (std::llabs(int64_t(o->x) - probe_x) >= reach ||
        std::llabs(int64_t(o->y) - probe_y) >= reach)
        return 1;

    // Hoop points have no height test and never block, whichever of the two is the moving one.
    if (o->type == TYPE_HOOPPOINT && (o->flags & OF_TOUCHABLE)) {
        P_HandleTouch(o, t, 1);
        return 1;
    }
    if (t->type == TYPE_HOOPPOINT) {
        if (o->flags & OF_TOUCHABLE)
            P_HandleTouch(t, o, 1);
        return 1;
    }

    // A charger turns round and goes on through the rules below; any other charging object loses
    // its charge, stops dead and is refused the spot.
    if (t->flags2 & OF2_CHARGING) {
        if (t->type == TYPE_CHARGER) {
            t->momx = -t->momx;
            t->momy = -t->momy;
            t->momz = -t->momz;
        } else {
            t->flags2 &= ~OF2_CHARGING;
            t->momx = t->momy = t->momz = 0;
            return 0;
        }
    }

    if (t->type == TYPE_SEEKER) {
        if (!Overlap(t, o))
            return 1;
        // The seeker passes through its owner and is stopped, without harm, by others of the
        // owner's type. Players are left out of this, so one player's seeker can still hurt
        // another.
        if (P_ObjectPresent(t->target) && o->type != MT_PLAYER) {
            if (t->target->type == o->type)
                return o == t->target ? 1 : 0;
        }
        if (!(o->flags & OF_DAMAGEABLE))
            return (o->flags & OF_BLOCKING) ? 0 : 1;
        // The answer after a hit is 1, so a seeker keeps going, where the projectiles below are
        // stopped with 0.
        Damage(o, t, P_ObjectPresent(t->target) ? t->target : nullptr, 1);
        return 1;
    }

    if ((t->flags & OF_PROJECTILE) || t->type == MT_PUSHBALL || t->type == TYPE_FIRESHOT ||
        t->type == TYPE_ROLLER) {
        if (!Overlap(t, o))
            return 1;
        // The owner may be gone while his shot still flies; the damage then carries no source.
        mobj_t *shooter = P_ObjectPresent(t->target) ? t->target : nullptr;
        if (t->type != MT_PUSHBALL && shooter && o->type != MT_PLAYER && shooter->type == o->type)
            return o == shooter ? 1 : 0;
        // A shot never hits its own shooter, but a push ball can hit the one it has as target.
        if (shooter && t->type != MT_PUSHBALL && o == shooter)
            return 1;
        if (TeamlessCtf(o) && !cv_solidspectator.value)
            return 1;
        if (!(o->flags & OF_DAMAGEABLE))
            return (o->flags & OF_BLOCKING) ? 0 : 1;
        if (t->type == MT_PUSHBALL && t->threshold > 35)
            return 1;
        // A shot marked as a foe is its own source, so the damage is not credited to its shooter.
        Damage(o, t, (t->flags & OF_FOE) ? t : shooter, 1);
        return 0;
    }

    if ((o->flags & OF_SHOVABLE) && (t->player || (t->flags & OF_SHOVABLE)) &&
        int64_t(o->z) < Top(t) && Top(o) > t->z && !TeamlessCtf(t)) {
        constexpr fixed_t LIMIT = 4 * FRACUNIT, GIVE = 2 * FRACUNIT;
        // With this flag, momentum is handed over 2 units per contact and axis while the pusher is
        // above 4 and faster than the object. From 10 against 0, contacts give 8 and 2, 6 and 4,
        // then 4 and 6, where it ends. The object is capped at its type's speed.
        if (o->flags2 & 0x200000) {
            fixed_t *tm[2] = {&t->momx, &t->momy};
            fixed_t *om[2] = {&o->momx, &o->momy};
            for (int i = 0; i < 2; i++) {
                if ((*tm[i] > LIMIT && *tm[i] > *om[i]) || (*tm[i] < -LIMIT && *tm[i] < *om[i])) {
                    fixed_t g = *tm[i] > 0 ? GIVE : -GIVE;
                    *om[i] += g;
                    *tm[i] -= g;
                }
                fixed_t cap = o->info->speed;
                if (*om[i] > cap)
                    *om[i] = cap;
                if (*om[i] < -cap)
                    *om[i] = -cap;
            }
        } else {
            // Without the flag, the pusher is slowed to 4 units per axis and the object simply
            // takes over his momentum.
            for (fixed_t *m : {&t->momx, &t->momy}) {
                if (*m > LIMIT)
                    *m = LIMIT;
                if (*m < -LIMIT)
                    *m = -LIMIT;
            }
            o->momx = t->momx;
            o->momy = t->momy;
        }
        // Remembering the pusher lets the crushing rule below name him as the source if this
        // object lands on someone.
        o->target = t;
    }

    if (t->type == TYPE_ORBITER && o->player)
        P_HandleTouch(t, o, 1);
    else if (o->type == TYPE_ORBITER && t->player)
        P_HandleTouch(o, t, 1);

    // A touchable object that does not block ends here; one that also blocks goes on to the solid
    // rules.
    if (o->flags & OF_TOUCHABLE) {
        if (t->player)
            P_HandleTouch(o, t, 1);
        if (!(o->flags & OF_BLOCKING))
            return 1;
    } else if (t->flags & OF_TOUCHABLE) {
        if (o->player)
            P_HandleTouch(t, o, 1);
        if (!(t->flags & OF_BLOCKING))
            return 1;
    }
    // A touch may have retired either object, and the rules below would go on using it.
    if (P_IsRetired(&t->thinker) || P_IsRetired(&o->thinker))
        return 1;

    if (!(o->flags & OF_TOUCHABLE) && !(t->flags & OF_TOUCHABLE)) {
        // Either of the two may be the one moving, so each is tried as the crusher.
        mobj_t *pair[2][2] = {{t, o}, {o, t}};
        for (auto &pr : pair) {
            mobj_t *crusher = pr[0], *under = pr[1];
            if (crusher->type == TYPE_CRUSHER_DOWN && Top(under) == crusher->z && under->momz >= 0)
                Damage(under, crusher, crusher, 1);
            if (crusher->type == TYPE_CRUSHER_UP && int64_t(under->z) == Top(crusher) + FRACUNIT &&
                under->momz <= 0) {
                Damage(under, crusher, crusher, 1);
                crusher->threshold = 43;
            }
        }
    }

    if ((t->flags & OF_SHOVABLE) && (o->flags & OF_SPRINGY) &&
        std::llabs(int64_t(t->z) - Top(o)) <= FRACUNIT && !(t->player && t->player->flightmode)) {
        P_SpringLaunch(o, t);
        probe_sprung = 1;
    }

    if (t->player && o->player) {
        player_t *tp = t->player, *op = o->player;
        // With both bodies 48 units high and o at z 100, the window for t's feet runs from 53 to
        // 149.
        bool window = int64_t(t->z) >= int64_t(o->z) - o->height + FRACUNIT &&
                      int64_t(t->z) <= Top(o) + FRACUNIT;
        if (plorns_mode && window) {
            // If both players qualify, only o is hurt, since t's power is tested first; the
            // invulnerability rule below works the same way.
            if (tp->powers[PW_BOOST] > 71)
                Damage(o, t, t, 1);
            else if (op->powers[PW_BOOST] > 71)
                Damage(t, o, o, 1);
        }
        if ((plorns_mode || kart_mode) && window) {
            int ti = tp->powers[PW_INVULNERABILITY], oi = op->powers[PW_INVULNERABILITY];
            if (ti >= 2 && ti <= 698)
                Damage(o, t, t, 1);
            else if (oi >= 2 && oi <= 698)
                Damage(t, o, o, 1);
        }
        if (cv_fenkopickup.value) {
            // A carrier and the player he holds pass through each other, or the pair would block
            // its own movement.
            if ((tp->carried && t->tracer == o) || (op->carried && o->tracer == t))
                return 1;
            bool can_carry = tp->powers[PW_FLYTIMER] != 0 ||
                             ((tp->ability == 1 || tp->ability == 8) && t->state &&
                              t->state >= &state_table[2218] && t->state <= &state_table[2229]);
            // The carrier must come from above: over a player at z 0 with height 48, his feet must
            // be higher than 32 and at most 49 units. The other player must not be rising, and in
            // the team mode both must share a team.
            bool carried = can_carry && !op->flightmode &&
                           int64_t(t->z) > int64_t(o->z) + int64_t(o->height) * 2 / 3 &&
                           int64_t(t->z) <= Top(o) + FRACUNIT && o->momz <= 0 &&
                           current_gametype != GT_RACE_NUM &&
                           (current_gametype != GT_CTF_NUM ||
                            (tp->ctfteam != 0 && tp->ctfteam == op->ctfteam));
            if (carried) {
                P_ResetPlayerMoveStates(o);
                op->dashcharge = 0;
                o->tracer = t;
                op->carried = 1;
                // The position changes only between the detach and the attach, since the map's
                // links depend on it. The list pointer is cleared after the free so that nothing
                // reuses the freed nodes.
                P_DetachFromMap(o);
                P_FreeTouchNodeList(sector_node_list);
                sector_node_list = nullptr;
                o->x = t->x;
                o->y = t->y;
                P_AttachToMap(o);
            } else {
                op->carried = 0;
            }
            // While fenkopickup is on, two players never get past this point, so the tag and
            // blocking rules below apply to them only when it is off.
            return 1;
        }
        op->carried = 0;
    }

    if (o->player) {
        bool crushable =
            (t->flags & OF_SHOVABLE) || ((t->flags & OF_ITEMBOX) && !(level_type & LT_SPRINGS));
        int64_t next = int64_t(t->z) + t->momz;
        // Only a player standing on his floor is crushed, when the object's next z falls within
        // his body. At z 60 with momentum -20 the next z is 40, inside a body from 0 to 48; the
        // object then rebounds at 10.
        if (crushable && o->z == o->floorz && next > o->z && next <= Top(o)) {
            // A player crushed by an object he pushed himself is not named as the source of his
            // own damage.
            mobj_t *src = P_ObjectPresent(t->target) && t->target != o ? t->target : nullptr;
            Damage(o, t, src, 10000);
            t->momz = -t->momz / 2;
        }
        if (P_IsRetired(&t->thinker) || P_IsRetired(&o->thinker))
            return 1;
        if (current_gametype == GT_TAG_NUM && t->player && (Overlap(t, o) || StandsOn(t, o))) {
            player_t *tp = t->player, *op = o->player;
            if (IsIt(op) && Taggable(tp))
                Damage(t, o, o, 1);
            else if (IsIt(tp) && Taggable(op))
                Damage(o, t, t, 1);
        }
    }

    // Both orders are tried, because the bouncy object may be the mover or the one met.
    P_Bounce(t, o);
    P_Bounce(o, t);

    if (t->player && (Overlap(t, o) || StandsOn(t, o))) {
        player_t *tp = t->player;
        if (o->flags & OF_SPRINGY) {
            if (!tp->flightmode) {
                P_SpringLaunch(o, t);
                probe_sprung = 1;
            }
        } else if (o->flags & OF_ITEMBOX) {
            if (tp->jumped || tp->spinning || plorns_mode || kart_mode) {
                // A falling player bounces off the box at the speed he fell; a rising one keeps
                // his momentum.
                if (t->momz < 0)
                    t->momz = -t->momz;
                Damage(o, t, t, 1);
            }
        } else if (o->flags & OF_BOSSTYPE) {
            if (tp->jumped || tp->spinning || tp->powers[PW_INVULNERABILITY] ||
                tp->powers[PW_SUPER]) {
                t->momx = -t->momx;
                t->momy = -t->momy;
                if (t->momz < 0)
                    t->momz = -t->momz;
                Damage(o, t, t, 1);
            }
        }
    }
    if (P_IsRetired(&t->thinker))
        return 1;

    if (!(t->flags & OF_BLOCKING))
        return (o->flags & OF_BLOCKING) ? 0 : 1;
    if ((o->flags & OF_BLOCKING) && !(t->flags & OF_PASSTHROUGH) && !(o->flags & OF_PASSTHROUGH)) {
        // An object wholly above lowers the ceiling; in any other case its top plus one unit is
        // offered as the floor.
        if (Top(t) < o->z) {
            if (o->z < probe_ceilingz)
                probe_ceilingz = o->z;
        } else {
            int64_t floor = Top(o) + FRACUNIT;
            // A player in the air with his feet below that floor has hit the side and is refused.
            // One standing on his floor gets the raised floor instead.
            if (t->player && t->z > t->floorz && t->z < floor)
                return 0;
            if (floor > probe_floorz) {
                probe_floorz = fixed_t(floor > INT32_MAX ? INT32_MAX : floor);
                probe_floor_object = o;
            }
        }
    }
    return 1;
}

// Puts the object just past the spring's top or bottom, depending on the sign of the spring's
// speed, then moves it and sets its new momentum. Objects other than players get only the motion;
// players also take the spring's angle and a new state.
void P_SpringLaunch(mobj_t *spring, mobj_t *object)
{
    const mobjtype_t *info = spring->info;
    // The spring must not block the very object it is launching while that object is moved; the
    // flag is set again below.
    spring->flags &= ~OF_BLOCKING;
    bool thrust = info->damage != 0;
    // A spring with sideways thrust starts the object from its centre, with the old horizontal
    // momentum cleared, so the launch follows the same line wherever it was hit.
    bool centre = thrust || ((level_type & LT_SPRINGS) && object->player && object->player->homing);
    if (centre) {
        object->momx = object->momy = 0;
        P_DetachFromMap(object);
        object->x = spring->x;
        object->y = spring->y;
        P_AttachToMap(object);
    }
    if (info->speed > 0)
        object->z = fixed_t(Top(spring) + 1);
    else
        object->z = fixed_t(int64_t(spring->z) - object->height - 1);
    object->momz = info->speed;
    P_AttemptMove(object, object->x, object->y, 1);
    if (P_IsRetired(&object->thinker) || P_IsRetired(&spring->thinker))
        return;
    player_t *p = object->player;
    // The type's damage field holds the horizontal speed here, split along the spring's angle.
    // With 0 the object keeps its own horizontal momentum unless it was centred above.
    if (thrust) {
        const unsigned fa = spring->angle >> ANGLETOFINESHIFT;
        object->momx = FixedProduct(info->damage, fine_cosine[fa]);
        object->momy = FixedProduct(info->damage, fine_sine[fa]);
    }
    BOT_NoteSpring(p);
    P_EnterState(spring, info->seestate);
    spring->flags |= OF_BLOCKING;
    if (!p || P_IsRetired(&object->thinker))
        return;
    object->angle = spring->angle;
    P_ResetPlayerMoveStates(object);
    if (info->speed > 0)
        P_EnterPlayerState(object, STATE_SPRUNG);
    else
        P_EnterPlayerState(object, plorns_mode ? STATE_SPRUNG_PLORNS : STATE_SPRUNG_DOWN);
    // This follows the reset of the move states, so the jump mark is set last and stands.
    if (info->painchance && !P_IsRetired(&object->thinker)) {
        p->jumped = 1;
        P_EnterPlayerState(object, STATE_SPRING_JUMP);
    }
}

// The block callback receives only an object, so P_AreaDamage must fill these before it visits any
// block.
static mobj_t *area_source, *area_inflictor;
static int area_range;

// Damage falls by one for each unit of distance. The answer is 1 in every case, so one object
// never ends the sweep for the rest.
int P_AreaDamageCallback(mobj_t *object)
{
    if (!(object->flags & OF_DAMAGEABLE) || (object->flags & (OF_BOSSTYPE | OF_ITEMBOX)) ||
        object->type == TYPE_FLOATER || object->type == TYPE_SKIPPED_AREA)
        return 1;
    mobj_t *src = area_source;
    int64_t dz = std::llabs(int64_t(object->z) + object->height / 2 - src->z);
    int64_t dx = std::llabs(int64_t(object->x) - src->x),
            dy = std::llabs(int64_t(object->y) - src->y);
    int64_t d = (dx > dy ? dx : dy) - object->radius;
    // Distance is the larger of the horizontal gap, less the object's radius, and the height
    // difference. At 100 units away with radius 16 and 20 units of height, it is 84, so a range of
    // 128 deals 44.
    if (dz > d)
        d = dz;
    int64_t units = d >> FRACBITS;
    if (units < 0)
        units = 0;
    // At exactly the full range nothing is dealt, so any damage that is dealt is at least 1.
    if (units >= area_range)
        return 1;
    // The object must also overlap the source's own height span, however large the range is.
    if (object->z > Top(src) || Top(object) < src->z)
        return 1;
    if (!P_HasLineOfSight(object, src))
        return 1;
    P_InflictDamage(object, area_inflictor, src, int(area_range - units));
    return 1;
}

void P_AreaDamage(mobj_t *source, mobj_t *inflictor, int range)
{
    if (!source || range <= 0 || bmapwidth <= 0)
        return;
    area_source = source;
    area_inflictor = inflictor;
    area_range = range;
    fixed_t box[4];
    // Widened before the shift: a range of 40000 units would overflow 32 bits. The box edges are
    // then clamped to the fixed-point range.
    int64_t r = int64_t(range) << FRACBITS;
    auto clamp = [](int64_t v) {
        return fixed_t(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    };
    box[BOXTOP] = clamp(source->y + r);
    box[BOXBOTTOM] = clamp(source->y - r);
    box[BOXLEFT] = clamp(source->x - r);
    box[BOXRIGHT] = clamp(source->x + r);
    int64_t x0 = (int64_t(box[BOXLEFT]) - bmaporgx) >> MAPBLOCKSHIFT;
    int64_t x1 = (int64_t(box[BOXRIGHT]) - bmaporgx) >> MAPBLOCKSHIFT;
    int64_t y0 = (int64_t(box[BOXBOTTOM]) - bmaporgy) >> MAPBLOCKSHIFT;
    int64_t y1 = (int64_t(box[BOXTOP]) - bmaporgy) >> MAPBLOCKSHIFT;
    // Blocks outside the map are cut off. If the whole box lies outside, a first index ends up
    // above its last and the loops visit nothing.
    if (x0 < 0)
        x0 = 0;
    if (y0 < 0)
        y0 = 0;
    if (x1 >= bmapwidth)
        x1 = bmapwidth - 1;
    if (y1 >= bmapheight)
        y1 = bmapheight - 1;
    for (int64_t by = y0; by <= y1; by++)
        for (int64_t bx = x0; bx <= x1; bx++)
            P_VisitBlockThings(int(bx), int(by), P_AreaDamageCallback);
}
