// The intermission: the bonuses and best times of a finished act, the
// rankings of the multiplayer games, the count-up, and the way on.
#include "frontend/in_inter.h"

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/f_finale.h"
#include "frontend/hu_stuff.h"
#include "frontend/menu/m_menu.h"
#include "frontend/st_stuff.h"
#include "platform/i_system.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/v_video.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

intermission_t intermission;
// The clock value at which an untimed intermission ends; -1 means the count-up has not finished.
// IN_Begin does not set it and relies on IN_ReleaseGraphics having put it back.
int32_t intermission_end_tic = -1;
// Links to the rest of the game. Entries may be null, and the code here tests each one before
// calling it.
inhooks_t in_hooks;

// The best time was beaten by this tally, so its replay is the one to keep.
static bool new_best_time;

constexpr int TAG_LEVEL = 1;       // pictures kept for the screen
constexpr int TAG_PURGEABLE = 101; // released pictures
constexpr int SFX_COUNT = 1;       // a step of the count-up
constexpr int SFX_DONE = 3;        // the count-up is done
constexpr int SFX_LIFE = 127;      // the life jingle in kovar mode
constexpr int MUSIC_LIFE = 1044;
constexpr uint8_t BT_SKIP = 0x02; // the button that ends the count-up at once
constexpr int COUNT_STEP = 222;   // points a tic of the count-up

// The fallback applies only when the variable is not registered; a registered value of 0 is
// returned as 0.
static int32_t VarValue(const char *name, int32_t fallback)
{
    const cvar_t *var = CVAR_Lookup(name);
    return var ? var->value : fallback;
}

static int32_t NextMap()
{
    // Map numbers from this hook count from zero. Without the hook the answer is 0, which
    // IN_Finish treats as an ordinary next map.
    return in_hooks.next_map ? in_hooks.next_map() : 0;
}

static bool TimeAttack()
{
    return in_hooks.time_attack && in_hooks.time_attack();
}

// A picture for the screen; null when no archive holds it or the stand-in
// for missing pictures (a game without its base data).
static patch_t *Load(const char *name)
{
    // Both lookups have to fail before null is returned. The painters therefore test their
    // pictures before drawing them.
    if (W_FindLumpByName(name) == -1 && W_FindLumpByName("BRDR_MM") == -1)
        return nullptr;
    return static_cast<patch_t *>(W_LoadPatchByName(name, TAG_LEVEL));
}

// Walks the bands from the shortest time up and takes the first whose limit lies above it. The
// limits themselves are excluded: 29 seconds earn 50000, 30 earn 10000, and 300 or more earn
// nothing.
int32_t IN_TimeBonus(int32_t seconds)
{
    static const struct {
        int32_t below, bonus;
    } bands[] = {{30, 50000}, {45, 10000}, {60, 5000},  {90, 4000},
                 {120, 3000}, {180, 2000}, {240, 1000}, {300, 500}};
    for (const auto &b : bands)
        if (seconds < b.below)
            return b.bonus;
    return 0;
}

// A player without a map object counts as having no health, which also means no rings in the bonus
// and race tables.
static int32_t Health(const player_t *p)
{
    return p->mo ? p->mo->health : 0;
}

static int32_t RingBonus(const player_t *p)
{
    // Health is one more than the ring count, so health 51 means 50 rings and a bonus of 5000;
    // health 0 or 1 gives none.
    int32_t h = Health(p);
    return h > 0 ? 100 * (h - 1) : 0;
}

static void LevelText(char *out, size_t size)
{
    const levelheader_t *h = P_MapHeader(current_map);
    const char *name = h ? h->levelname : "";
    int act = h ? h->act : 0;
    // Act 0 means the level has no act number, and the name then stands between the stars alone.
    if (act)
        std::snprintf(out, size, "%.32s * %d *", name, act);
    else
        std::snprintf(out, size, "* %.32s *", name);
}

// The level's INTERSCREEN picture, when it names one.
static void LoadLevelPicture()
{
    const levelheader_t *h = P_MapHeader(current_map);
    // Cleared first, so the picture of an earlier level is not used when this one names none.
    intermission.has_level_picture = 0;
    if (h && h->interscreen[0] && h->interscreen[0] != '#') {
        char name[9];
        // The header field is cut to eight characters, the length of a lump name.
        std::snprintf(name, sizeof name, "%.8s", h->interscreen);
        intermission.level_picture = Load(name);
        intermission.has_level_picture = 1;
    }
}

// The bonuses of kind 1 (with the time bonus) and kind 5 (without) go
// straight into the scores; the record keeps the console player's for the
// count-up.
static void GiveBonuses(bool with_time)
{
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        player_t *p = &player_slots[i];
        // realtime is in tics, 35 to the second, and the fraction is dropped: 1049 tics count as
        // 29 seconds and still earn the top band.
        int32_t time_bonus = with_time ? IN_TimeBonus(p->realtime / 35) : 0;
        int32_t ring_bonus = RingBonus(p);
        if (i == consoleplayer) {
            // The shown score is taken before the bonuses are added. With 10000 points and bonuses
            // of 5000, the count-up runs from 10000 to 15000 while the real score is already
            // 15000.
            intermission.shown_score = p->score;
            intermission.time_bonus = time_bonus;
            intermission.ring_bonus = ring_bonus;
            intermission.total = 0;
        }
        int32_t old = p->score;
        p->score += time_bonus + ring_bonus;
        // No life is given for the multiples of 50000 passed here; the slot is
        // kept for the jingle of a skipped count-up.
        intermission.life_slot = p->score / 50000 - old / 50000 > 0 ? i : -1;
    }
}

// Records the console player's time in a single-player time attack. Modified games are left out
// unless mod_keeps_data is set, and so are demos.
static void KeepBestTime(int32_t t)
{
    new_best_time = false;
    if ((modifiedgame && !mod_keeps_data) || multiplayer || demo_playback || !TimeAttack())
        return;
    // Maps count from 1 and the table from 0, so map 1 uses entry 0.
    int m = current_map - 1;
    if (m < 0 || m >= NUMMAPS)
        return;
    // An entry of 0 means no time has been recorded, so it loses to any time. An equal time is not
    // a new best and leaves the stored replay alone.
    if (map_best_times[m] == 0 || uint32_t(t) < map_best_times[m]) {
        map_best_times[m] = uint32_t(t);
        new_best_time = true;
    }
    // The progress bit makes this a one-time award: once it is set, the notice does not come up
    // again.
    if (!mod_keeps_data && !(progress_flags & 0x100) && M_BestTimesWithin(1050)) {
        intermission.unlocked = 1;
        progress_flags |= 0x100;
    }
    // Written even when the time was no record, after both the table and the progress bits are up
    // to date.
    if (in_hooks.write_game_data)
        in_hooks.write_game_data();
}

static void BeginTally()
{
    GiveBonuses(true);
    const player_t *me = &player_slots[consoleplayer];
    int32_t t = me->realtime;
    // For 4000 tics the time is 114 seconds, shown as 1 minute and 54 seconds.
    intermission.minutes = (t / 35) / 60;
    intermission.seconds = (t / 35) % 60;
    intermission.level_time = t;
    // Must be cleared before KeepBestTime, which may set it.
    intermission.unlocked = 0;
    KeepBestTime(t);

    const levelheader_t *h = P_MapHeader(current_map);
    int act = h ? h->act : 0;
    char name[16];
    // Act 3 asks for TTL03. A level without an act loads TTL01, but PaintTally then leaves the
    // picture out.
    std::snprintf(name, sizeof name, "TTL%.2d", act ? act : 1);
    intermission.act_picture = Load(name);
    intermission.wide = Load("INTERSCW");
    intermission.full = Load("INTERSCR");
    LoadLevelPicture();
    // With tiling off, IN_BackgroundPicture goes on to the wide or full picture when the level
    // names none of its own.
    intermission.tiled = 0;
    intermission.total_label = Load("YTOTAL");
    intermission.time_label = Load("YTMBONUS");
    intermission.ring_label = Load("YRINGBNS");

    const char *skin = in_hooks.skin_name ? in_hooks.skin_name(me->skin) : nullptr;
    if (!skin)
        skin = "";
    // A skin name of more than 8 characters gets its line to itself, and the verb moves to the
    // second line.
    bool long_name = std::strlen(skin) > 8;
    if (long_name) {
        std::snprintf(intermission.line1, sizeof intermission.line1, "%.12s", skin);
        std::snprintf(intermission.line2, sizeof intermission.line2, "%s",
                      act ? "PASSED ACT" : "PASSED THE ACT");
    } else {
        std::snprintf(intermission.line1, sizeof intermission.line1, "%s GOT", skin);
        std::snprintf(intermission.line2, sizeof intermission.line2, "%s",
                      act ? "THROUGH ACT" : "THROUGH THE ACT");
    }
    int w1 = V_TitleTextWidth(intermission.line1);
    int w2 = V_TitleTextWidth(intermission.line2);
    // With an act number the lines are centred in the 176 pixels from x 62, ending at 238, which
    // leaves space for the act picture at 244. A text 100 wide starts at 38 + 62 = 100.
    if (act) {
        intermission.x1 = (176 - w1) / 2 + 62;
        intermission.x2 = (176 - w2) / 2 + 62;
    } else if (!long_name) {
        intermission.x1 = (320 - w1) / 2;
        intermission.x2 = (320 - w2) / 2;
    } else {
        intermission.x1 = (176 - w1) / 2 + 62;
        intermission.x2 = (240 - w2) / 2 + 62;
    }
}

static void BeginSpecialTally()
{
    // The time bonus is set to 0 here, and the count-up for this screen does not look at it.
    GiveBonuses(false);
    intermission.tile = Load("SPECTILE");
    LoadLevelPicture();
    intermission.tiled = !intermission.has_level_picture;
    // The low seven bits of emeralds must all be set; the eighth is not needed.
    if ((emeralds & 0x7F) == 0x7F) {
        intermission.gems = Load("GOTEMALL");
        intermission.gems_x = 70;
        intermission.now_super = player_slots[consoleplayer].skin == 0 ? Load("NOWSUPER") : nullptr;
    } else {
        intermission.gems = Load("GLIMGEMS");
        intermission.gems_x = 48;
        // Cleared because PaintSpecialTally decides by this pointer, and one from an earlier
        // screen must not remain.
        intermission.now_super = nullptr;
    }
    intermission.ring_label = Load("YRINGBNS");
    intermission.score_label = Load("CSCORE");
}

// One ranking: each row takes the best player not yet taken, ties going to
// the later slot.
static void Rank(bool by_time)
{
    std::memset(intermission.rows, 0, sizeof intermission.rows);
    bool taken[MAXPLAYERS] = {};
    int count = 0;
    for (int n = 0; n < MAXPLAYERS; n++) {
        // The outer loop only counts playing slots, so there is one row for each of them.
        if (!player_in_game[n])
            continue;
        inrow_t &row = intermission.rows[count];
        row.value = by_time ? 0x7FFFFFFF : 0;
        row.slot = -1;
        for (int i = 0; i < MAXPLAYERS; i++) {
            if (!player_in_game[i] || taken[i])
                continue;
            const player_t *p = &player_slots[i];
            int32_t v = by_time ? p->realtime : p->score;
            // The first free player is taken whatever the value. After that only a strictly worse
            // one is passed over, so with equal scores in slots 2 and 5, slot 5 gets the higher
            // row.
            if (row.slot != -1 && (by_time ? v > row.value : v < row.value))
                continue;
            row.value = v;
            // Colour and skin are kept as pointers into the player slot and follow later changes
            // there, while the value is a copy made at ranking time.
            row.colour = &p->skincolor;
            row.skin = &p->skin;
            row.slot = i;
            row.name = player_names[i];
        }
        if (row.slot >= 0)
            taken[row.slot] = true;
        count++;
    }
    intermission.row_count = count;
}

void IN_RankPlayers()
{
    // Repeated by IN_Tick during match, team and capture screens when the number of players
    // changes.
    Rank(false);
}

static void BeginRaceCategories()
{
    int winner[5], ties[5];
    // A time has to be below leveltime to win its category. The other four start at -1, so a value
    // of 0 can still take the lead.
    int32_t best[5] = {-1, leveltime, -1, -1, -1};
    for (int c = 0; c < 5; c++) {
        winner[c] = -1;
        ties[c] = 0;
    }
    int32_t wins[MAXPLAYERS] = {};
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        const player_t *p = &player_slots[i];
        int32_t h = Health(p);
        int32_t v[5] = {p->score, p->realtime, h > 0 ? h - 1 : 0, p->totalrings, p->boxesbroken};
        for (int c = 0; c < 5; c++) {
            // A better value starts the tie count again at 1. Scores of 500, 500 and 300 end with
            // two holders, so nobody wins that category.
            bool better = c == 1 ? v[c] < best[c] : v[c] > best[c];
            if (better) {
                best[c] = v[c];
                winner[c] = i;
                ties[c] = 1;
            } else if (v[c] == best[c]) {
                ties[c]++;
            }
        }
    }
    for (int c = 0; c < 5; c++) {
        // Reaching the starting value of a category also raises its tie count, but without naming
        // a winner, hence the second test.
        if (ties[c] == 1 && winner[c] >= 0)
            wins[winner[c]]++;
        else
            winner[c] = -1;
    }

    int *col = intermission.column_slot;
    int filled = 0;
    for (int k = 0; k < 4; k++)
        col[k] = -1;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        // The first four playing slots get the columns; a later player gets one only by having won
        // a category.
        if (filled < 4) {
            col[filled++] = i;
            continue;
        }
        if (!wins[i])
            continue;
        int drop = -1;
        // Looks from the right for a column whose player won nothing. If slots 0 to 3 are shown,
        // slot 1 has no win and slot 5 does, the columns become 0, 2, 3 and 5.
        for (int k = 3; k >= 0; k--)
            if (!wins[col[k]]) {
                drop = k;
                break;
            }
        // When all four columns hold winners, nobody else can get in.
        if (drop < 0)
            break;
        // The columns to the right move up one place, so the slots stay in rising order from left
        // to right.
        for (int k = drop; k < 3; k++)
            col[k] = col[k + 1];
        col[3] = i;
    }
    intermission.column_count = filled;
    // The limits keep the figures within the 8 characters that PaintRace has for a cell.
    auto cap = [](int32_t v, int32_t most) { return v > most ? most : v < 0 ? 0 : v; };
    for (int k = 0; k < 4; k++) {
        auto &c = intermission.columns[k];
        std::memset(&c, 0, sizeof c);
        if (col[k] < 0)
            continue;
        const player_t *p = &player_slots[col[k]];
        int32_t t = p->realtime < 0 ? 0 : p->realtime;
        int32_t h = Health(p);
        c.score = cap(p->score, 999999);
        c.minutes = cap(t / 2100, 99);
        c.seconds = (t / 35) % 60;
        c.tics = t % 35;
        c.rings = cap(h > 0 ? h - 1 : 0, 999);
        c.total_rings = cap(p->totalrings, 999);
        c.boxes = cap(p->boxesbroken, 999);
        c.wins = wins[col[k]];
    }
    for (int c = 0; c < 5; c++) {
        char *label = intermission.category_label[c];
        if (winner[c] < 0) {
            std::snprintf(label, 3, "T");
            continue;
        }
        // Stands for a winner without a column. That can happen when five different players each
        // win one of the five categories; otherwise the loop below puts in the column number.
        std::snprintf(label, 3, "5P");
        for (int k = 0; k < 4; k++)
            if (col[k] == winner[c]) {
                label[0] = char('1' + k);
                label[1] = 'P';
            }
    }
    int most = 0, holders = 0, best_slot = -1;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        if (wins[i] > most) {
            most = wins[i];
            holders = 1;
            best_slot = i;
        } else if (wins[i] == most) {
            holders++;
        }
    }
    // An overall winner needs at least one category and more of them than anyone else; -1 makes
    // PaintRace write "TIED".
    intermission.race_winner = most > 0 && holders == 1 ? best_slot : -1;
}

void IN_Begin()
{
    // IN_Tick adds one before it looks at the clock, so the first tic sees 0 and starts the music.
    intermission.clock = -1;
    new_best_time = false;
    // A dedicated server counts nothing up: its tally ends 105 tics after 35.
    intermission.ring_bonus = intermission.time_bonus = 0;
    int kind = IK_NONE;
    if (!multiplayer) {
        // A timer of 0 hands the ending over to the count-up through intermission_end_tic.
        intermission.timer = 0;
        kind = current_map >= sstage_start && current_map <= sstage_end ? IK_SPECIAL : IK_TALLY;
    } else {
        int32_t seconds = VarValue("inttime", 15);
        intermission.timer = seconds * 35;
        // With inttime 0 a coop game waits for its count-up, while the other types get a timer of
        // 1 and end on the next tic.
        if (seconds == 0)
            intermission.timer = current_gametype == GT_COOP ? 0 : 1;
        // A racetype other than 0 ranks by time alone; 0 compares the five categories.
        if (current_gametype == GT_RACE || TimeAttack())
            kind = VarValue("racetype", 1) ? IK_TIMED : IK_RACE;
        else if (current_gametype == GT_COOP)
            kind = current_map >= sstage_start && current_map <= sstage_end ? IK_SPECIAL : IK_TALLY;
        else if (current_gametype == GT_MATCH)
            kind = VarValue("teamplay", 0) ? IK_TEAM : IK_MATCH;
        else if (current_gametype == GT_TAG)
            kind = IK_MATCH;
        else if (current_gametype == GT_CTF)
            kind = IK_CTF;
        else
            kind = IK_MATCH; // any other game type shows the scores, so it ends by its timer
    }
    // Stored before the dedicated return, because IN_Tick needs the kind to run the screen's time
    // out on a server too.
    intermission.kind = kind;
    if (dedicated || kind == IK_NONE)
        return;

    switch (kind) {
    case IK_TALLY:
        BeginTally();
        // The two tallies return here because they have chosen their own background; the ranking
        // screens go on to the shared tile below the switch.
        return;
    case IK_SPECIAL:
        BeginSpecialTally();
        return;
    case IK_MATCH:
    case IK_TEAM:
        IN_RankPlayers();
        LevelText(intermission.level_text, sizeof intermission.level_text);
        intermission.result = Load("RESULT");
        break;
    case IK_CTF:
        IN_RankPlayers();
        LevelText(intermission.level_text, sizeof intermission.level_text);
        intermission.red_flag = Load("RFLAGICO");
        intermission.blue_flag = Load("BFLAGICO");
        break;
    case IK_TIMED:
        Rank(true);
        LevelText(intermission.level_text, sizeof intermission.level_text);
        intermission.result = Load("RESULT");
        break;
    case IK_RACE:
        BeginRaceCategories();
        LevelText(intermission.level_text, sizeof intermission.level_text);
        intermission.result = Load("RESULT");
        break;
    }
    intermission.tile = Load("VELKBACK");
    intermission.has_level_picture = 0;
    intermission.tiled = 1;
}

static void LifeJingle()
{
    // In kovar mode the jingle is a sound and the music plays on; otherwise it takes the place of
    // the music.
    if (kovar_mode) {
        S_PlaySfx(nullptr, SFX_LIFE);
        return;
    }
    S_HaltMusic();
    S_SwitchMusic(MUSIC_LIFE, 0);
}

static bool SkipPressed()
{
    // The button of any playing slot counts, so one player can end the count-up for the rest.
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && (player_slots[i].cmd.buttons & BT_SKIP))
            return true;
    return false;
}

// One step of a bonus into the shown score (and the total when there is
// one); the last step or a skip adds the whole remainder.
static void StepBonus(int32_t *bonus, int32_t *total, bool skip)
{
    if (!*bonus)
        return;
    int32_t add = COUNT_STEP;
    *bonus -= COUNT_STEP;
    // Below zero means less than a full step was left. With 100 left, 100 - 222 = -122, and adding
    // 222 back gives the 100 to pay out. A skip pays out all of the remainder in the same way.
    if (*bonus < 0 || skip) {
        add = *bonus + COUNT_STEP;
        *bonus = 0;
    }
    intermission.shown_score += add;
    if (total)
        *total += add;
}

static bool LocalLifeSlot()
{
    // The test for a negative slot comes first, so that -1 for no life cannot match a display
    // player that is itself -1.
    return intermission.life_slot >= 0 && (intermission.life_slot == consoleplayer ||
                                           intermission.life_slot == secondarydisplayplayer);
}

// Pays one step of each remaining bonus per tic until nothing is left, then sets the end tic. From
// then on IN_Tick returns before it gets here.
static void CountUp(bool with_time)
{
    // Nothing to count, as on a dedicated server: the wait of 105 tics, 3 seconds, begins at once.
    if (!intermission.ring_bonus && (!with_time || !intermission.time_bonus)) {
        intermission_end_tic = intermission.clock + 105;
        S_PlaySfx(nullptr, SFX_DONE);
        return;
    }
    // The counting sound plays on even clock values only, every other tic.
    if (!(intermission.clock & 1))
        S_PlaySfx(nullptr, SFX_COUNT);
    bool skip = SkipPressed();
    // Noted before the step, since the step may bring the ring bonus to 0.
    bool had_rings = intermission.ring_bonus != 0;
    StepBonus(&intermission.ring_bonus, with_time ? &intermission.total : nullptr, skip);
    if (had_rings && skip && LocalLifeSlot())
        LifeJingle();
    if (with_time)
        StepBonus(&intermission.time_bonus, &intermission.total, skip);
    // Tested again after the step, so the last payment and the closing sound fall on the same tic.
    if (!intermission.ring_bonus && (!with_time || !intermission.time_bonus)) {
        intermission_end_tic = intermission.clock + 105;
        S_PlaySfx(nullptr, SFX_DONE);
    }
    if ((with_time || !skip) && intermission.shown_score % 50000 <= COUNT_STEP - 1)
        LifeJingle();
}

// Moves the clock, tests for the end, and only then does the work of the screen. Pausing stops
// both the clock and the timer.
void IN_Tick()
{
    if (intermission.kind == IK_NONE || paused)
        return;
    intermission.clock++;
    bool end;
    // A running timer alone decides the end, whatever the count-up does: 15 seconds are 525 tics.
    if (intermission.timer) {
        intermission.timer--;
        end = intermission.timer == 0;
    } else {
        // The clock is 0 or more by now, so an end tic of -1 cannot match it.
        end = intermission.clock == intermission_end_tic;
    }
    if (end) {
        // The release also resets the kind and the end tic, so it has to come before IN_Finish,
        // which may start the next screen.
        IN_ReleaseGraphics();
        IN_Finish();
        return;
    }
    // The count-up is over and only the wait is left.
    if (intermission_end_tic != -1)
        return;

    int kind = intermission.kind;
    if (intermission.clock == 0) {
        int music = 1049;
        if (kind == IK_TALLY || kind == IK_SPECIAL || kind == IK_RACE || kind == IK_TIMED)
            music = kart_mode ? 1050 : plorns_mode ? 1051 : 1049;
        S_SwitchMusic(music, 1);
    }
    if (kind == IK_MATCH || kind == IK_TEAM || kind == IK_CTF) {
        // Someone joined or left since the last ranking, so the rows are built again.
        if (in_hooks.count_players && intermission.row_count != in_hooks.count_players())
            IN_RankPlayers();
        return;
    }
    // The figures stand still for the first 35 tics, one second, before they begin to move.
    if ((kind == IK_TALLY || kind == IK_SPECIAL) && intermission.clock >= 35)
        CountUp(kind == IK_TALLY);
}

// Puts the new replay in place of the old one. If temp is missing or is not a regular file, false
// is returned and the target is left as it was.
bool IN_KeepReplay(const char *temp, const char *target)
{
    struct stat st;
    if (stat(temp, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // One rename replaces the old replay: there is never a moment without one.
    return std::rename(temp, target) == 0;
}

static void FinishTimeAttack()
{
    // The paths are built before the hooks below run, so they name the map and mod folder as the
    // tally left them.
    char folder[256], modfolder[256], target[256], temp[256];
    const char *lump = in_hooks.map_lump_name ? in_hooks.map_lump_name(current_map) : "MAP01";
    int n1 = std::snprintf(folder, sizeof folder, "%s/replay", user_folder);
    int n2 =
        std::snprintf(modfolder, sizeof modfolder, "%s/replay/%s", user_folder, mod_folder_name);
    // The skin number in the file name counts from 0, so chooseskin 1 gives a name ending in
    // "-00.lmp".
    int n3 = std::snprintf(target, sizeof target, "%s/replay/%s/%s-%02d.lmp", user_folder,
                           mod_folder_name, lump, VarValue("chooseskin", 1) - 1);
    int n4 = std::snprintf(temp, sizeof temp, "%s/temp.lmp", user_folder);
    // snprintf returns the full length needed, so a result of 256 or more means a path was cut.
    // The replay is then not kept, but the way back to the menu goes on.
    bool fits = n1 > 0 && n1 < int(sizeof folder) && n2 > 0 && n2 < int(sizeof modfolder) &&
                n3 > 0 && n3 < int(sizeof target) && n4 > 0 && n4 < int(sizeof temp);

    // Comes before the rename below, so that the recording is finished when temp.lmp is moved.
    if (in_hooks.finish_demo)
        in_hooks.finish_demo();
    if (in_hooks.exit_game)
        in_hooks.exit_game();
    if (in_hooks.set_time_attack)
        in_hooks.set_time_attack(true);
    M_OpenMainPanel();

    if (fits) {
        // The outer folder is made first, as the inner one needs it to exist.
        I_MakeDirectory(folder, 0755);
        I_MakeDirectory(modfolder, 0755);
        if (new_best_time)
            IN_KeepReplay(temp, target);
    }
    // Cleared after use, so that a later finish cannot keep a slower run's replay.
    new_best_time = false;
    if (cvar_t *var = CVAR_Lookup("nextmap")) {
        CVAR_Step(var, 1);
        CVAR_Step(var, -1);
    }
}

// Picks the way on: time attack returns to the menu, an ordinary next map goes to the game, and
// higher numbers lead to a cutscene or straight to the special route.
void IN_Finish()
{
    if (TimeAttack()) {
        FinishTimeAttack();
        return;
    }
    // The number counts from zero, so the first special destination, 1100, arrives here as 1099.
    if (NextMap() <= 1098) {
        if (in_hooks.continue_after_tally)
            in_hooks.continue_after_tally();
        return;
    }
    const levelheader_t *h = P_MapHeader(current_map);
    // The header counts cutscenes from 1 and uses 0 for none, while the call counts from 0.
    if (h && h->cutscenenum)
        F_BeginCutscene(h->cutscenenum - 1, 0, 0);
    else
        IN_FinishSpecialRoute();
}

static void DeleteRouteSave()
{
    char path[256];
    int n = std::snprintf(path, sizeof path, "%s/velkrsav0.vsg", user_folder);
    // A path that was cut could name a different file, so nothing is removed then. The result is
    // ignored, since a save that does not exist needs no action.
    if (n > 0 && n < int(sizeof path))
        std::remove(path);
}

static void OpenBannerTitle()
{
    if (in_hooks.open_banner_title)
        in_hooks.open_banner_title();
}

// Takes the destinations past the normal maps. Only GT_RACE games follow them; other types go to
// the title.
void IN_FinishSpecialRoute()
{
    if (current_gametype != GT_RACE) {
        OpenBannerTitle();
        return;
    }
    // The map number NEXTLEVEL named; the hook gives it minus one.
    int next = NextMap() + 1;
    switch (next) {
    case 1100:
        DeleteRouteSave();
        F_BeginEvaluation();
        break;
    case 1101:
        DeleteRouteSave();
        // The progress bit asks for skill 4 and either an unmodified game or one that keeps its
        // data. It is set before the credits start.
        if ((!modifiedgame || mod_keeps_data) && game_skill == 4)
            progress_flags |= 0x80;
        F_BeginCredits();
        break;
    case 1102:
    case 1103:
        // A multiplayer game goes on to map 41 or 25 through the hook. Alone, or without the hook,
        // the evaluation starts, and here the route save is kept.
        if ((netgame || multiplayer) && in_hooks.ask_map_change)
            in_hooks.ask_map_change(next == 1102 ? 41 : 25, GT_RACE, game_skill);
        else
            F_BeginEvaluation();
        break;
    default:
        OpenBannerTitle();
        break;
    }
}

static void Release(patch_t **picture)
{
    // The block is not freed but marked as purgeable, so its memory may be taken back at any time;
    // that is why the pointer is cleared afterwards.
    if (*picture)
        Z_RetagBlock(*picture, TAG_PURGEABLE);
    *picture = nullptr;
}

void IN_ReleaseGraphics()
{
    if (render_system == RENDER_SOFTWARE) {
        patch_t **all[] = {
            &intermission.full,          &intermission.wide,        &intermission.tile,
            &intermission.level_picture, &intermission.act_picture, &intermission.time_label,
            &intermission.ring_label,    &intermission.total_label, &intermission.gems,
            &intermission.now_super,     &intermission.score_label, &intermission.result,
            &intermission.blue_flag,     &intermission.red_flag};
        for (patch_t **p : all)
            Release(p);
    }
    // Done for all renderers. Kind IK_NONE makes IN_Tick and IN_Paint return at once, and -1
    // prepares the end tic for the next intermission.
    intermission_end_tic = -1;
    intermission.kind = IK_NONE;
}

static const patch_t *Digit(int d)
{
    char name[16];
    // Only the last decimal digit is used, so the name ends in one digit for any value that is not
    // negative.
    std::snprintf(name, sizeof name, "STTNUM%d", d % 10);
    return static_cast<const patch_t *>(W_LoadPatchByName(name, TAG_PURGEABLE));
}

static const patch_t *Picture(const char *name)
{
    // Looked up again for each drawing, so these pictures need not be held or released with the
    // rest.
    return static_cast<const patch_t *>(W_LoadPatchByName(name, TAG_PURGEABLE));
}

// Writes right-aligned, with x as the right edge, one digit at a time from the last: 105 draws 5,
// then 0, then 1 further left. Each digit takes the width of the zero.
void IN_DrawNumber(int x, int y, uint32_t flags, int32_t value)
{
    int w = V_PatchWidth(Digit(0));
    // The loop below would draw nothing for 0, so one zero is drawn here; negative values are
    // shown as 0 too.
    if (value <= 0) {
        V_DrawPatchWithFlags(x - w, y, flags, Digit(0));
        return;
    }
    while (value) {
        x -= w;
        V_DrawPatchWithFlags(x, y, flags, Digit(value % 10));
        value /= 10;
    }
}

// The level's own picture comes before the tile, and the tile before the full-screen ones. The
// result may be null, and then IN_Paint leaves the plain fill.
const patch_t *IN_BackgroundPicture()
{
    if (intermission.has_level_picture)
        return intermission.level_picture;
    if (intermission.tiled)
        return intermission.tile;
    // The wide picture needs the software renderer and an unscaled width of exactly 400, such as
    // 800 pixels at a scale of 2.
    if (render_system == RENDER_SOFTWARE && intermission.wide && vidstate.dupx > 0 &&
        vidstate.width / vidstate.dupx == 400)
        return intermission.wide;
    return intermission.full;
}

static void HudNumber(int item, int32_t value)
{
    const huditem_t &h = hud_item_table[item];
    IN_DrawNumber(h.x, h.y, VF_SNAPLEFT, value);
}

static void HudPicture(int item, const char *name)
{
    const huditem_t &h = hud_item_table[item];
    V_DrawPatchWithFlags(h.x, h.y, VF_SNAPLEFT, Picture(name));
}

static void PaintTally()
{
    HudNumber(9, intermission.shown_score);
    HudPicture(15, "SBOTIME");
    if (VarValue("timetic", 0)) {
        HudNumber(17, intermission.level_time);
    } else {
        // The number drawer does not pad, so a zero is put in front of single digits: 7 seconds
        // show as 07.
        if (intermission.seconds < 10)
            HudNumber(16, 0);
        HudNumber(17, intermission.seconds);
        HudNumber(18, intermission.minutes);
        HudPicture(19, "SBOCOLON");
    }
    V_DrawTitleText(intermission.x1, 49, 0, intermission.line1);
    V_DrawTitleText(intermission.x2, 51 + V_TitleTextHeight(intermission.line2), 0,
                    intermission.line2);
    const levelheader_t *hd = P_MapHeader(current_map);
    if (hd && hd->act && intermission.act_picture)
        V_DrawPatchWithFlags(244, 57, 0, intermission.act_picture);
    // The rows are spaced by the digit height. With a height of 12 they lie 18, 36 and 72 pixels
    // below the base line.
    int h = V_PatchHeight(Digit(0));
    int h15 = (3 * h) / 2;
    if (intermission.time_label)
        V_DrawPatchWithFlags(68, 84 + h15, 0, intermission.time_label);
    IN_DrawNumber(252, 85 + h15, 0, intermission.time_bonus);
    if (intermission.ring_label)
        V_DrawPatchWithFlags(68, 84 + 3 * h, 0, intermission.ring_label);
    IN_DrawNumber(252, 85 + 3 * h, 0, intermission.ring_bonus);
    if (intermission.total_label)
        V_DrawPatchWithFlags(88, 84 + 6 * h, 0, intermission.total_label);
    IN_DrawNumber(252, 85 + 6 * h, 0, intermission.total);
    // Held back until the count-up has ended.
    if (intermission.unlocked && intermission_end_tic != -1)
        V_DrawHudTextCentred(160, 136, VF_REMAP, "TIME BONUS UNLOCKED!");
}

static void PaintSpecialTally()
{
    // The second message replaces the gem heading only after the count-up has ended and with all
    // seven gems held.
    if (intermission_end_tic != -1 && (emeralds & 0x7F) == 0x7F && intermission.now_super)
        V_DrawPatchWithFlags(48, 32, 0, intermission.now_super);
    else if (intermission.gems)
        V_DrawPatchWithFlags(intermission.gems_x, 26, 0, intermission.gems);
    // The gems are drawn on odd clock values only, which makes them flicker. Each keeps its own
    // place, so a missing one leaves a gap.
    if (intermission.clock & 1) {
        char name[16];
        for (int b = 0; b < 8; b++) {
            if (!(emeralds & (1u << b)))
                continue;
            std::snprintf(name, sizeof name, "GLINT%d", b + 1);
            V_DrawPatchWithFlags(80 + 24 * b, 92, 0, Picture(name));
        }
    }
    if (intermission.ring_label)
        V_DrawPatchWithFlags(80, 132, 0, intermission.ring_label);
    IN_DrawNumber(232, 133, 0, intermission.ring_bonus);
    if (intermission.score_label)
        V_DrawPatchWithFlags(80, 148, 0, intermission.score_label);
    IN_DrawNumber(232, 149, 0, intermission.shown_score);
}

void IN_FormatRankValue(const inrow_t &row, int kind, bool one_column, char *out, size_t size)
{
    if (kind != IK_TIMED) {
        std::snprintf(out, size, "%d", row.value);
        return;
    }
    const player_t *p = row.slot >= 0 && row.slot < MAXPLAYERS ? &player_slots[row.slot] : nullptr;
    // The words appear in the one-column layout only; with two columns the time is shown instead.
    // "TIME OVER" needs 10 bytes with its end byte, which is what PaintRanking provides.
    if (one_column && p && p->outoftime)
        std::snprintf(out, size, "TIME OVER");
    else if (one_column && p && p->lives <= 0)
        std::snprintf(out, size, "GAME OVER");
    else {
        int32_t t = row.value < 0 ? 0 : row.value;
        std::snprintf(out, size, "%d:%02d.%02d", t / 2100, (t / 35) % 60, t % 35);
    }
}

static void PaintRanking(int kind)
{
    char text[16];
    if (kind == IK_CTF) {
        int32_t blue = blue_score, red = red_score;
        if (intermission.blue_flag) {
            // At half size, a quarter of the full width is half of what is drawn: a picture 32
            // wide covers 16 pixels and starts 8 left of x 128.
            V_DrawPatchHalfSize(128 - V_PatchWidth(intermission.blue_flag) / 4, 2, 0,
                                intermission.blue_flag);
        }
        std::snprintf(text, sizeof text, "%d", blue);
        V_DrawHudTextCentred(128, 16, 0, text);
        if (intermission.red_flag) {
            V_DrawPatchHalfSize(192 - V_PatchWidth(intermission.red_flag) / 4, 2, 0,
                                intermission.red_flag);
        }
        std::snprintf(text, sizeof text, "%d", red);
        V_DrawHudTextCentred(192, 16, 0, text);
    } else if (intermission.result) {
        V_DrawPatchWithFlags(112, 2, 0, intermission.result);
    }
    V_DrawHudTextCentred(160, kind == IK_CTF ? 24 : 20, 0, intermission.level_text);
    V_FillBox(4, 42, 312, 1, 4);

    int rows = intermission.row_count;
    if (rows > IN_SHOWNROWS)
        rows = IN_SHOWNROWS;
    if (rows < 0)
        rows = 0;
    // Nine rows fit in a column; a tenth switches to two columns with shorter names and a second
    // heading.
    bool two = rows > 9;
    const char *heading = kind == IK_TIMED ? "TIME" : "SCORE";
    if (two) {
        V_FillBox(160, 32, 1, 152, 4);
        V_DrawHudTextRight(156, 32, VF_REMAP, heading);
        V_DrawHudTextCentred(170, 32, VF_REMAP, "#");
        V_DrawHudText(200, 32, VF_REMAP, "NAME");
    }
    V_DrawHudTextCentred(10, 32, VF_REMAP, "#");
    V_DrawHudText(40, 32, VF_REMAP, "NAME");
    V_DrawHudTextRight(316, 32, VF_REMAP, heading);

    int x = 4, y = 48;
    // Time values are wider than scores, so names lose one more character beside them. The 21 of
    // the single column fills name[22] with its end byte.
    int cut = two ? (kind == IK_TIMED ? 8 : 9) : 21;
    for (int i = 0; i < rows; i++) {
        const inrow_t &row = intermission.rows[i];
        std::snprintf(text, sizeof text, "%d", i + 1);
        V_DrawHudTextCentred(x + 6, y, 0, text);
        // A player who has left keeps the row number and an empty line until the ranking is built
        // again.
        if (row.slot >= 0 && row.slot < MAXPLAYERS && player_in_game[row.slot] && row.name) {
            const player_t &pl = player_slots[row.slot];
            int skin = pl.skin >= 0 && pl.skin < ST_SKINSLOTS ? pl.skin : 0;
            if (const patch_t *face = st_skin_faces[skin]) {
                // Only colours 1 to 15 have a remap table looked up; for others the pointer stays
                // null.
                const uint8_t *remap = pl.skincolor >= 1 && pl.skincolor <= 15 && st_colour_table
                                           ? st_colour_table(pl.skincolor)
                                           : nullptr;
                V_DrawPatchHalfSizeRemapped(x + 16, y - 4, 0, face, remap);
            }
            char name[22];
            std::snprintf(name, sizeof name, "%.*s", cut, row.name);
            V_DrawHudText(x + 36, y, 0, name);
            char value[10];
            IN_FormatRankValue(row, kind, !two, value, sizeof value);
            V_DrawHudTextRight(two ? x + 152 : x + 312, y, 0, value);
        }
        y += 16;
        // The ninth row is at 48 + 8 * 16 = 176. The next would be at 192, so it goes to the top
        // of the right column, 160 pixels over.
        if (y > 176) {
            x += 160;
            y = 48;
        }
    }
}

static void PaintRace()
{
    if (intermission.result)
        V_DrawPatchWithFlags(112, 8, 0, intermission.result);
    V_DrawHudTextCentred(160, 28, 0, intermission.level_text);
    static const char *const labels[] = {"SCORE", "TIME", "RING", "TOT. RING", "ITEM BOX"};
    for (int c = 0; c < 5; c++) {
        V_DrawHudText(8, 66 + 12 * c, 0, labels[c]);
        V_DrawHudTextCentred(308, 66 + 12 * c, VF_REMAP, intermission.category_label[c]);
    }
    V_DrawHudText(0, 138, 0, "* TOTAL *");
    V_DrawHudChar(304, 50, 'W');
    int w = intermission.race_winner;
    // IN_Begin leaves -1 here when the categories give no single winner.
    if (w < 0 || w >= MAXPLAYERS) {
        V_DrawHudTextCentred(160, 163, VF_REMAP, "TIED");
    } else {
        V_DrawHudTextCentred(160, 159, VF_REMAP, player_names[w]);
        V_DrawHudTextCentred(160, 167, VF_REMAP, "WINS");
    }
    char text[9];
    for (int i = 0; i < 4; i++) {
        int slot = intermission.column_slot[i];
        if (slot < 0 || slot >= MAXPLAYERS)
            continue;
        const auto &c = intermission.columns[i];
        // These are right edges, at 104, 168, 232 and 296, because the figures are drawn
        // right-aligned.
        int x = 104 + 64 * i;
        std::snprintf(text, sizeof text, "%.8s", player_names[slot]);
        V_DrawHudTextRight(x, 46, 0, text);
        const char column[3] = {char('1' + i), 'P', 0};
        V_DrawHudTextRight(x, 54, 0, column);
        const int32_t values[] = {c.score, c.rings, c.total_rings, c.boxes};
        // The gap between 66 and 90 belongs to the time at 78, which has its own format and is
        // drawn after the loop.
        const int ys[] = {66, 90, 102, 114};
        for (int k = 0; k < 4; k++) {
            std::snprintf(text, sizeof text, "%d", values[k]);
            V_DrawHudTextRight(x, ys[k], 0, text);
        }
        // The longest result, "99:59.34", takes 8 characters and the end byte, which fills text;
        // the minute limit in BeginRaceCategories keeps it to that.
        std::snprintf(text, sizeof text, "%d:%02d.%02d", c.minutes, c.seconds, c.tics);
        V_DrawHudTextRight(x, 78, 0, text);
        std::snprintf(text, sizeof text, "%d", c.wins);
        V_DrawHudTextRight(x, 138, 0, text);
    }
}

void IN_Paint()
{
    if (intermission.kind == IK_NONE || render_system == RENDER_NONE)
        return;
    // The whole screen is filled first, so nothing of the last frame shows when a background is
    // missing or does not cover it.
    V_FillBox(0, 0, 320, 200, 0);
    const patch_t *back = IN_BackgroundPicture();
    if (back) {
        // The same order as in IN_BackgroundPicture: a level picture is drawn once, and only the
        // tile is repeated.
        if (!intermission.has_level_picture && intermission.tiled)
            V_TileScreenWithPatch(back);
        else
            V_DrawPatchWithFlags(0, 0, back == intermission.wide ? VF_SNAPLEFT : 0u, back);
    }
    switch (intermission.kind) {
    case IK_TALLY:
        PaintTally();
        break;
    case IK_SPECIAL:
        PaintSpecialTally();
        break;
    case IK_TEAM: {
        if (intermission.result)
            V_DrawPatchWithFlags(112, 2, 0, intermission.result);
        V_DrawHudTextCentred(160, 24, 0, intermission.level_text);
        V_FillBox(4, 42, 312, 1, 4);
        // Needs room for all possible rows, since the limit of nine is applied after
        // HU_SumTeamScores has filled them. The sums are made anew on each paint.
        rankrow_t rows[HU_MAXROWS];
        int count = std::min(HU_SumTeamScores(rows, nullptr), 9); // nine rows fit under the rule
        HU_DrawRankingList(40, 48, rows, count, demo_playback ? shown_player : consoleplayer);
        break;
    }
    case IK_MATCH:
    case IK_CTF:
    case IK_TIMED:
        PaintRanking(intermission.kind);
        break;
    case IK_RACE:
        PaintRace();
        break;
    }
    if (intermission.timer) {
        char text[40];
        // Whole seconds, rounded down: 525 tics show 15, and the last 34 tics show 0.
        std::snprintf(text, sizeof text, "start in %d seconds", intermission.timer / 35);
        V_DrawHudTextCentred(160, 188, VF_REMAP, text);
    }
}
