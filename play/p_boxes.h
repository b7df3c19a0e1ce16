// Item boxes: the three box-pop actions and the random draw, the icon actions
// that give a broken box's power to its breaker, the kart item riding behind
// its holder, and the thrown and attracted rings. The actions themselves are
// declared with the action-name table (play/p_action.h).
#pragma once

struct cvar_t;
struct player_t;

// The random box types and the extra-life icon.
constexpr int MT_RANDOMBOX = 132;
constexpr int MT_RANDOMKARTBOX = 384;
constexpr int MT_RANDOMCAPSULE = 415;
constexpr int MT_EXTRALIFEICON = 136;

// Frequencies of the ordinary random box's extra life (cooperative play only)
// and of the villain's and teleporter boxes (match only); kept for the whole run.
extern cvar_t cv_1up, cv_drovaktv, cv_teleporters;

// The room a draw list needs: at most twelve items of three entries each.
constexpr int MAXBOXDRAW = 36;
// Fills list with the box types a random box of random_type may become, in
// the fixed order of the frequency variables, each as many times as its
// frequency; returns the count (0 for a type that is no random box).
int P_BoxDrawList(int random_type, int list[MAXBOXDRAW]);
// Whether a kart-mode player may take a new item: all five item slots empty,
// the star at most 697 tics and the mushroom at most 109.
bool P_KartMayTakeItem(const player_t *player);
