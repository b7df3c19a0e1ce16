// The player record and the per-tic player think.
#pragma once

#include "core/m_fixed.h"
#include "core/tables.h"
#include "game/d_ticcmd.h"

#include <cstddef>
#include <cstdint>

struct mobj_t;

constexpr int MAXPLAYERS = 32;

// playerstate: alive, dead, waiting for the game flow to spawn him again.
enum { PST_LIVE, PST_DEAD, PST_REBORN };
constexpr int NUMPOWERS = 29;
// Power slots: timers in tics unless named a flag.
enum {
    PW_INVULNERABILITY = 0,
    PW_SNEAKERS = 1,
    PW_FLASHING = 2,
    PW_FIRESHIELD = 4,
    PW_FLYTIMER = 5,
    PW_UNDERWATER = 6,
    PW_SPACETIME = 7,
    PW_RINGSHIELD = 9,
    PW_WATERSHIELD = 11,
    PW_SUPER = 12,
    PW_HOVER = 13,     // hover timer of the hovering ability
    PW_RIDESPEED = 14, // Plorns-mode ride speed
    PW_BOOST = 15,     // Plorns-mode boost timer
    PW_BRAKE = 16,
    PW_RIDING = 17,
    PW_ABILITYSOUND = 18,
    PW_NOAUTOAIM = 23, // auto-aim held off while non-zero
};

struct player_t {
    mobj_t *mo;
    int32_t playerstate;
    int32_t botrow; // set for a computer racer
    int32_t powers[NUMPOWERS];
    int32_t exitcountdown;
    int32_t gliding;
    int32_t lives;
    int32_t bklumpcount;
    int32_t flightmode;            // mare flight
    int32_t starpostnum;           // passed-checkpoint count
    int32_t respawn_at_checkpoint; // the next spawn is at the last checkpoint
    // Game flow reads and sets these.
    ticcmd_t cmd;          // this tic's command
    int32_t itemdirection; // 1 forward, -1 backward, 0 the item's default
    int32_t score;
    int32_t continues;
    int32_t rings;
    int32_t ringmilestone;
    int32_t skincolor, skin, prefcolor;
    int32_t outoftime, realtime, laps, tagtimer;
    int32_t ctfteam; // 0 none, 1 red, 2 blue
    int32_t climbing;
    int32_t flashcount;
    int32_t attackdown, usedown, jumpdown;
    int32_t placetype; // the object type the placement mode places, 0..442
    int32_t starpostx, starposty, starpostz, starpostbits, starposttime, starpostangle;
    uint8_t mare;
    int32_t charflags;    // character flags from the skin
    int32_t halfrun;      // 1: the running speed is half the normal speed
    int32_t afterrun[3];  // three words beside halfrun that saves and snapshots carry
    fixed_t cmomx, cmomy; // conveyor momentum carried by the floor
    // Movement and contact read and set these.
    int32_t jumped, spinning, dashing, walking, running;
    int32_t ability, abilitystate, trick, glidetime;
    int32_t carried, notaglag, homing, skim;
    int32_t boardclass;
    // Character fields a skin sets (R_SetPlayerSkinNum).
    int32_t slingitem, thokitem, spinitem, waterskip, actionspd, mindash, maxdash, supercolor;
    int32_t thrustfactor, accelstart, acceleration, thokcolor, prefthokcolor, runframe, boxindex;
    int32_t startcolor, endcolor;
    fixed_t rmomx, rmomy;                 // momentum relative to the conveyor
    int32_t ropeline, ropesector;         // the wall last bounced off and its front side
    int32_t speed, runspeed, normalspeed; // whole units per tic
    int32_t jumpfactor;                   // percent
    fixed_t viewheight, deltaviewheight;
    int32_t autoaim;
    angle_t aiming;   // view pitch
    int32_t flyangle; // mare flight direction in degrees
    int32_t oldflyangle;
    int32_t transferline; // mare transfer-line flag
    int32_t dashcharge;
    int32_t sectorspecial; // the special of the sector last stood in
    fixed_t viewz;         // eye height in the world
    fixed_t bob;           // view bob amplitude
    int32_t cheatflags;    // 0x1 pass-through, 0x2 hidden sequence, 0x8 counts as on the ground
    int32_t deadtimer;     // tics since death, counted down from 2100
    int32_t countdown;
    int32_t hazardspecial; // special of the last hazard touched, cleared each tic
    int32_t viewtics;      // tics left of the view from viewobject, counted down each tic
    mobj_t *viewobject;    // the object the view is shown from while viewtics runs
    int32_t viewkind;      // 1: the eyes stay 40 units over the player's object
    angle_t viewaiming;    // the pitch of that view
    int32_t spinanim;      // the object is in a spinning state
    int32_t dashspeed;     // spin-dash charge, 16.16
    int32_t jumpheld;      // a jump may still be cut short
    int32_t twodee;        // moving in two-dimensional mode
    int32_t notagtimer, weapondelay, tauntdelay, lightdashtimer;
    int32_t totalrings;
    int32_t ringflag;   // cleared when rings are given
    int32_t flighttime; // mare flight time left
    // Mare flight (play/p_mare): flyangle above is the direction in degrees.
    fixed_t flightpos, oldflightpos; // angle around the axis, degrees in 16.16, and last tic's
    mobj_t *transfer1, *transfer2;   // the line-transfer mode's two points
    mobj_t *capsule;                 // the mare goal that takes his rings
    int32_t flightseconds;           // flight time left, in seconds
    int32_t flightstuck;             // tics the capsule search and drilling wait
    int32_t drillmeter;              // at most 1920
    int32_t drilldelay;              // cool-down after the meter ran empty
    int32_t drilling;
    int32_t flightbrake; // both camera buttons held: the brake acted once
    int32_t ringdrain;   // rings drain while he stands after a flight
    int32_t drillsound;  // tics to the next drill sound
    int32_t flightpitch; // pitch of the flight in whole degrees, 0 level forward
    // The think's own fields: the colouring of the spin and dash trails.
    // Trail colour: 0 the skin's (super) colour, 1 trailcolor while in the preferred
    // colour, 2 always trailcolor.
    int32_t trailmode;
    int32_t trailcolor; // colour of the spin and dash trails in modes 1 and 2
    // The abilities: the fly lift, the light dash and the follower objects.
    int32_t flylift;          // Plorns-mode lift tics of the fly abilities
    int32_t superready;       // all seven emeralds held outside the kart mode
    int32_t lightdashready;   // a light-dash target is in reach
    int32_t abilityobject[3]; // follower objects: 0 none, 1 out, 2 to spawn, 3 out (ability 8)
    // powers
    int32_t shieldburst;  // area burst: 0 none, 1 bomb shield or weapons, 2 other, 3 bursting
    int32_t firecharge;   // tics fire has been held
    int32_t firechargeok; // while 0 the fire charge is dropped
    // Touching, damage and score: cleared at every level load and rebirth.
    int32_t ringloss;    // extra seconds taken off scattered rings' lives, 0..6
    int32_t enemychain;  // enemies destroyed since the last landing
    int32_t boxesbroken; // item boxes broken
    int32_t scorechain;  // links of the score chain
    int32_t chaintimer;  // tics the score chain lasts
    int32_t bonustime;   // the score chain pays double
    int32_t gotflag;     // team flags carried: 1 red, 2 blue
    int32_t huntcount;   // hunt objects found this level
    int32_t ringstreak;  // while non-zero, each ring taken sets it back to 35; counts down
    int32_t boostring;   // boost-ring state, counting down: a ring boosts only at 7 or less
    int32_t looppower;   // tics left in which a closed loop reaches twice as far
};

constexpr int FLASHINGTICS = 105;

// The player records and which slots are playing: set as players join and
// leave, the records partly reset at every level load.
extern player_t player_slots[MAXPLAYERS];
extern bool player_in_game[MAXPLAYERS];
// Per player the durations of states 0..2237, copied from the state table by
// the per-level player reset; the walking and running speeds change them.
extern int32_t player_state_tics[MAXPLAYERS][2238];
// 1 while the player being thought about stands on something; set by each player tic.
extern int player_onground;
// 1 while analog (0) or analog2 (1) is on; set by their change routines. Read
// only outside net games, where no other machine computes this player.
extern int player_analog[2];
// The facing of the two local players between tics as whole angles:
// local_angle the console player's, local_angle2 the split-screen second
// player's. The tic builder turns them by input and sends their high halves;
// the player code sets them where it turns a local player's body itself (the
// glide, analog facing, homing, a wall jump). Input state, never game state;
// kept for the whole run.
extern angle_t local_angle, local_angle2;
// Set by the death of the hidden sequence: the level ends without its tally
// toward exit_next_map. Reset at every level load.
extern int32_t exit_skip_flag, exit_next_map;
// The lump-keyed hidden sequence's spawn count and sequence word; the
// sequence word is also set by start-up. Kept for the whole run.
extern int32_t bk_spawn_count, bk_sequence_word;

// Asks every machine to end the level at the same tic (the exit-level net
// text command); set with the net game's handlers at start-up (null: nothing
// asks, the level goes on).
extern void (*player_exit_request)();

// The renderer's extra field of view in degrees, from the player's speed:
// written by every player's think each tic while gr_fovchange is on under
// OpenGL, 0 otherwise. Local display only, never game state.
extern float view_fov_extra;
// 1 while the shown player is dead, for the view: set by his think each tic.
// Local display only, never game state.
extern int view_dead;
// Sets view_fov_extra from the player's relative momentum.
void P_SpeedFieldOfView(const player_t *player);

// The per-tic think of one player; the world tic calls it for each slot in use.
void P_PlayerTic(player_t *player);
// Water running: every fifth tic, while the water top lies within the height
// of his body, a splash at the water top; the caller judges his speed.
void P_WaterRunSplash(player_t *player);
// 1 when the record is the console player's.
int P_IsLocalPlayer(const player_t *player);
// The local view angle of the console player, or of the split-screen second
// player, takes the angle; any other player (or none) leaves both.
void P_SetLocalAngle(const player_t *player, angle_t angle);
// 1 when the player is moving or in a moving state (skin and colour changes
// wait while it is 1); 0 outside a level or without a living body.
int P_IsPlayerMoving(int player_number);
// The BKLUMP data the hidden sequence may read: only the lump of the base
// archive, after its digest was checked; null (size 0) otherwise.
const uint8_t *P_TrustedBklump(int lump, size_t *size);
// Decodes the sequence text at `offset` of the lump (every byte raised by one,
// ended by a zero byte) into `out`, a copy; true only when the text lies
// wholly in the lump and is one or more `cecho`-family lines.
bool P_DecodeBklumpText(const uint8_t *lump, size_t size, size_t offset, char *out,
                        size_t out_size);
void P_ResetPlayerMoveStates(player_t *player);
void P_ClearDashCharge(player_t *player);
// A live player's normal eye height above his object's bottom: the console
// variable viewheight, in units.
fixed_t P_EyeHeight();
void P_UpdatePlayerViewZ(player_t *player);
fixed_t P_AngleStepX(const mobj_t *object, angle_t angle, fixed_t length);
fixed_t P_AngleStepY(const mobj_t *object, angle_t angle, fixed_t length);
void P_SetMomentumToAngle(mobj_t *object, angle_t angle, fixed_t speed);
// As the above, but a flat level or a two-dimensional object keeps its momy.
void P_SetPlanarMomentumToAngle(mobj_t *object, angle_t angle, fixed_t speed);
void P_AddMomentumToAngle(mobj_t *object, angle_t angle, fixed_t speed);
// The jump from the ground or a wall; with_sound also plays it and enters the jump state.
void P_PlayerStartJump(player_t *player, int with_sound);
// Fills the player's state durations from the state table.
void P_CopyPlayerStateTics(int slot);
