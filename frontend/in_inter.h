// The intermission: the end-of-act tally, the rankings, and the way on.
#pragma once

#include <cstddef>
#include <cstdint>

struct patch_t;

// The intermission kinds (IK_ values).
enum : int32_t {
    IK_NONE,
    IK_TALLY,   // single play or cooperative bonuses
    IK_MATCH,   // match or tag ranking by score
    IK_TEAM,    // team match ranking
    IK_CTF,     // capture the flag
    IK_SPECIAL, // special-stage tally
    IK_RACE,    // race, five categories
    IK_TIMED,   // race by time
};

// Ranking rows kept; the screen has room for 18 of them (two columns of 9).
constexpr int IN_MAXROWS = 32;
constexpr int IN_SHOWNROWS = 18;

struct inrow_t {
    int32_t value; // the score; the level time in tics in a race by time
    const int32_t *colour, *skin;
    int32_t slot;
    const char *name; // the player's name in player_names
};

// The intermission's record: filled by IN_Begin, stepped by IN_Tick, read by
// IN_Paint; cleared to kind 0 by IN_ReleaseGraphics.
struct intermission_t {
    patch_t *full, *wide, *tile, *level_picture;
    int32_t kind;
    // Kinds 1 and 5: the tally.
    int32_t shown_score, time_bonus, ring_bonus, total;
    int32_t minutes, seconds, level_time;
    patch_t *act_picture, *time_label, *ring_label, *total_label;
    char line1[13], line2[19];
    int32_t x1, x2;
    int32_t life_slot; // the slot whose score passed a multiple of 50000, -1 none
    int32_t gems_x;
    patch_t *gems, *now_super, *score_label;
    // Kinds 2, 3, 4 and 7: the ranking.
    inrow_t rows[IN_MAXROWS];
    patch_t *result, *blue_flag, *red_flag;
    int32_t row_count;
    char level_text[40];
    // Kind 6: the race columns.
    struct {
        int32_t score, minutes, seconds, tics, rings, total_rings, boxes, wins;
    } columns[4];
    int32_t column_count;
    int32_t column_slot[4]; // -1 when empty
    char category_label[5][3];
    int32_t race_winner; // the overall winner's slot, -1 none
    int32_t clock;       // tics since the start; the first tic sees 0
    int32_t timer;       // tics left in a multiplayer intermission, 0 none
    int32_t unlocked;    // "TIME BONUS UNLOCKED!"
    int32_t has_level_picture, tiled;
};
extern intermission_t intermission;
// -1 while the count-up runs, then the clock value at which the screen ends.
extern int32_t intermission_end_tic;

// What the intermission asks of the game flow, installed at start-up by
// D_InstallHooks; every one may be null (then it is skipped).
struct inhooks_t {
    void (*continue_after_tally)(); // the next map, cutscene or special route
    int32_t (*next_map)();          // the next map's number minus one
    bool (*time_attack)();          // a time-attack run is recorded
    void (*set_time_attack)(bool on);
    void (*write_game_data)();
    bool (*finish_demo)(); // ends the recording into "temp.lmp" of the user folder
    void (*exit_game)();
    void (*open_banner_title)();
    void (*ask_map_change)(int map, int gametype, int skill);
    int (*count_players)();                // players in the game
    const char *(*map_lump_name)(int map); // "MAPxx" of a map number
    const char *(*skin_name)(int skin);    // null outside the loaded skins
};
extern inhooks_t in_hooks;

void IN_Begin();
void IN_Tick();
void IN_Finish();
void IN_FinishSpecialRoute();
void IN_ReleaseGraphics();
// Builds the ranking of kinds 2 to 4: highest score first, ties to the later slot.
void IN_RankPlayers();
// The time bonus of a level time in seconds.
int32_t IN_TimeBonus(int32_t seconds);
// Moves the finished time-attack replay "temp" over the best-time replay
// "target" in one rename; false when there is none or the rename fails.
bool IN_KeepReplay(const char *temp, const char *target);
void IN_Paint();
// Draws a non-negative number whose last digit ends at x.
void IN_DrawNumber(int x, int y, uint32_t flags, int32_t value);
// The full-screen picture the screen is painted on: the level's own, the
// tiled one (then tiled), the wide one on a 400-wide software screen, else
// the plain one; null when none is loaded.
const patch_t *IN_BackgroundPicture();
// A ranking row's value as drawn: the score, or the time "m:ss.tt" (in one
// column "TIME OVER" or "GAME OVER" in their place).
void IN_FormatRankValue(const inrow_t &row, int kind, bool one_column, char *out, size_t size);
