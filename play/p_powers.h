// The player's power timers: air under water and in space, drowning, the
// super form's song and the tag rules.
#pragma once

struct mobj_t;
struct player_t;

// Air under water and in space for this tic: bubbles, the countdown numbers,
// drowning, suffocating, and the air given back on leaving the water.
void P_PlayerAirTic(player_t *player);
// A local player's song on turning super, unless the level header forbids it.
void P_SuperFormMusic(player_t *player);
// Tag: hands "it" on from a player whose time ran out, or gives it to the
// first player when nobody is it. Runs in every think of a live player, so
// the first "it" is named on the level's first tic, before the start's wait.
void P_TagHandOver(player_t *player);
// Tag: the marker above "it", his count, and the no-tag zone.
void P_PlayerTagTic(player_t *player);
// The orb of the first shield he holds (jump, ring, water, bomb, fire), at his
// position and following his body; null when he holds none.
mobj_t *P_SpawnShieldOrb(player_t *player);

// The super aura: while his aura (tracer of type 208) lives he is held inside
// it and 1 is returned (the rest of his movement waits); then the lock-on of
// nearby rings and hoops. Run first in the movement steps.
int P_SuperAuraAndLockOnTic(player_t *player);
// Super readiness, the body's colour, losing the super form, the songs after
// the extra-life jingle and the speed shoes, and the ring shield's cost in the
// special stages.
void P_ColourAndSuperTic(player_t *player);
// The invincibility flashing, sparkles and its end.
void P_InvincibilityTic(player_t *player);
// Capture the flag: the marker above a flag carrier.
void P_FlagCarrierTic(player_t *player);
// The bomb and jump shields' actions in the air, then a pending area burst.
void P_ShieldAirActions(player_t *player);
// Sixteen burst rings and one point of damage to everything it may hurt within 1536 units.
void P_PlayerAreaBurst(player_t *player);
// Whether the area burst of `burster` (a player's object) hurts `thing`.
bool P_AreaBurstHit(const mobj_t *burster, const mobj_t *thing);
// Fire: the charged shot, the flag toss and the weapon rings.
void P_WeaponTic(player_t *player);
// The shot type and delay of plain fire for the weapon powers held; set is the
// bit set of powers 22 (0x1), 23 (0x2), 25 (0x4) and 26 (0x8). Type 0 for the
// burst of all four.
struct weaponshot_t {
    int type;
    int delay;
};
weaponshot_t P_WeaponShotFor(int set);
// The taunt button in a net or multiplayer game.
void P_TauntTic(player_t *player);
// Bubbles rising from a body under water without the water shield.
void P_UnderwaterBubbles(player_t *player);
