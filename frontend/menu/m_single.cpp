// The single-player pages' routines: new games with computer racers, the
// level lists, level select, the extras, time attack with replays, the
// statistics pages and the erase questions.
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/m_misc.h"
#include "core/m_random.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/menu/m_menu.h"
#include "frontend/menu/m_pages.h"
#include "platform/i_system.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_objtic.h"
#include "play/p_tick.h"
#include "play/zef_script.h"
#include "render/v_text.h"
#include "render/v_video.h"
#include "sound/s_sound.h"

// M_ChooseSkill stores the chosen entry index plus one here, and NewGame hands it to the new_game
// hook.
int menu_skill;
int menu_start_map = 1;
int menu_two_player;
// Set to 1 by M_StartSelectedLevel and cleared by M_StartNewGame; NewGame passes it on when the
// character is picked.
int menu_level_select;
// Map indexes of the statistics pages: where the page starts, the last shown.
static int stats_start, stats_last;

// Storage behind the names that M_BuildLevelList puts into nextmap_choices. It is static because
// the choice table keeps pointers into it after the build returns. Rows follow the position in the
// choice list, not the map number, and the next build overwrites them.
static char level_names[NUMMAPS][64];

// Character-page entry of each of the twelve characters' skins, in order.
static const char *const racer_skins[12] = {"ZYREL", "FENKO",  "THORNACK", "ILU",
                                            "PELLI", "VUN",    "OSNA",     "GRIVEL",
                                            "MISCA", "DROVAK", "CORVA",    "TAMSEK"};

// Difficulty page entry of "Ultimate".
constexpr int DIFFICULTY_ULTIMATE = 4;

// An unset hook counts as no session.
static bool SessionActive()
{
    return menu_hooks.session_active && menu_hooks.session_active();
}

static void SetTimeAttack()
{
    if (menu_hooks.set_time_attack)
        menu_hooks.set_time_attack(true);
}

// True when the game is modified and the mod does not keep data of its own; time attack and
// statistics are then refused.
static bool NoOwnData()
{
    return modifiedgame && !mod_keeps_data;
}

// A game on this machine must end before another starts.
static bool AskEndNetGame()
{
    // Without a session there is nothing to ask and the caller may go on.
    if (!SessionActive())
        return false;
    // The answer goes to M_EndCurrentGameResponse, not back to the caller. The function returns
    // true as soon as the question is put, so callers must give up their own start whatever the
    // player answers.
    M_ShowMessageBox("You are in a network game.\nEnd it?\n(Y/N).\n", M_EndCurrentGameResponse,
                     MB_QUESTION);
    return true;
}

// Gives null for a null name, an empty name or a lump that does not exist, so a missing picture is
// left out of the page. The lump check comes first, and W_LoadPatchByName is thus called only for
// names that are there. Callers draw with the pointer at once and look the patch up again next
// time.
static const patch_t *Picture(const char *name)
{
    if (!name || !*name || W_FindLumpByName(name) < 0)
        return nullptr;
    return static_cast<const patch_t *>(W_LoadPatchByName(name, ZT_CACHE));
}

static void DrawHalf(int x, int y, const char *name)
{
    if (const patch_t *p = Picture(name))
        V_DrawPatchHalfSize(x, y, 0, p);
}

// Returns a static buffer that the next call overwrites, so the name must be used or copied before
// another map is looked up.
static const char *MapLumpName(int map)
{
    static char name[9];
    // Maps below 100 use two decimal digits, and a negative number becomes MAP00.
    if (map < 100) {
        std::snprintf(name, sizeof name, "MAP%02d", map < 0 ? 0 : map);
        return name;
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // From 100 on, the name is a letter and a base-36 digit: 100 gives MAPA0, 135 gives MAPAZ and
    // 136 gives MAPB0.
    int n = map - 100;
    std::snprintf(name, sizeof name, "MAP%c%c", 'A' + n / 36, digits[n % 36]);
    return name;
}

// The level picture of a map: its lump name with "P", else "BLANKLVL".
static const char *LevelPictureName(int map)
{
    // Static because the pointer is returned; the result holds only until the next call.
    static char name[10];
    std::snprintf(name, sizeof name, "%sP", MapLumpName(map));
    return W_FindLumpByName(name) >= 0 ? name : "BLANKLVL";
}

// Starts the game from the menu globals, so skill, start map, two-player and level-select values
// must be set by the earlier pages before a character is picked. Without a new_game hook nothing
// happens.
static void NewGame(int skin, int mode)
{
    if (menu_hooks.new_game)
        menu_hooks.new_game(menu_skill, MapLumpName(menu_start_map), skin, menu_two_player,
                            menu_level_select);
    (void)mode;
}

void M_StartNewGame(int)
{
    menu_level_select = 0;
    if (AskEndNetGame())
        return;
    char path[300];
    int n = std::snprintf(path, sizeof path, "%s/velkrsav0.vsg", user_folder);
    // A path cut short by the buffer is treated as no saved game, since it would name a different
    // file.
    bool saved = n > 0 && n < static_cast<int>(sizeof path) && M_PathExists(path);
    if (saved) {
        // The saved game carries on; nothing else of a new game applies.
        if (menu_hooks.queue_load_game)
            menu_hooks.queue_load_game(0);
        M_CloseMenus(true);
        return;
    }
    if (modifiedgame) {
        M_ShowMessageBox("Sorry, no external files of\nany kind allowed for this mod.\nTry "
                         "hosting instead.",
                         nullptr, MB_NOTICE);
        return;
    }
    // Mode 1 makes M_PickCharacter queue computer racers after the game is started.
    character_pick_mode = 1;
    menu_start_map = spstage_start;
    CVAR_SetInt(&cv_newgametype, GT_TIMERACE);
    M_EnterPage(&page_character);
    menu_two_player = 0;
}

void M_ChooseSkill(int index)
{
    // Entries count from 0 and skills from 1, so the "Ultimate" entry, index 4, gives skill 5.
    menu_skill = index + 1;
    // With a session running, the music is left as it is.
    if (!SessionActive())
        S_SwitchMusic(1047, true);
    M_EnterPage(&page_character);
}

// The first character of the seven racers for a random value 0..255, or -1
// for none (253..255): 0..21, then eleven blocks of 21 values.
int M_FirstRacer(int r)
{
    if (r >= 253)
        return -1;
    // The first block has 22 values and the rest 21: 21 gives 0, 22 and 42 give 1, 43 gives 2 and
    // 252 gives 11.
    return r <= 21 ? 0 : (r - 1) / 21;
}

void M_PickCharacter(int index)
{
    M_CloseMenus(true);
    charslot_t &slot = character_slots[index];
    // Lowers the name in the slot table itself, so it stays in lower case for later picks. The
    // cast to unsigned char is needed because std::tolower is undefined for negative values other
    // than EOF.
    for (char *c = slot.skinname; *c; c++)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    int skin = menu_hooks.skin_number ? menu_hooks.skin_number(slot.skinname) : 0;
    // An unknown skin falls back to skin 0. The game start is requested before any racer is
    // queued.
    NewGame(skin < 0 ? 0 : skin, character_pick_mode);
    if (character_pick_mode == 1) {
        // One random value picks the whole field of racers; when M_FirstRacer gives -1 the loop
        // below does not run and the player races without them.
        int first = M_FirstRacer(M_GameRandom());
        for (int c = 0; first >= 0 && c < 12; c++) {
            // Keeps the seven characters that follow `first` around the ring of twelve. With first
            // = 8 these are 8, 9, 10, 11, 0, 1 and 2: character 0 is at distance 4, while
            // character 3 is at distance 7 and is skipped. Adding 12 keeps the difference from
            // going negative before the remainder is taken.
            if ((c - first + 12) % 12 >= 7)
                continue;
            int s = menu_hooks.skin_number ? menu_hooks.skin_number(racer_skins[c]) : -1;
            // A racer whose skin is not loaded stays out of the race.
            if (s >= 0 && menu_hooks.queue_racer)
                menu_hooks.queue_racer(s);
        }
    }
    CMD_QueueText("dummyconsvar 1\n");
}

bool M_CharacterPageLeave()
{
    S_HaltMusic();
    return true;
}

void M_DrawDifficultyPage()
{
    // The note is drawn only when progress of this game would not be kept, and before the standard
    // page so that the entries are drawn after it.
    if (NoOwnData()) {
        M_DrawFramedBox(24, 60, 32, 3);
        M_DrawCentredText(68, "Note: Game must be reset to record");
        M_DrawCentredText(76, "statistics or unlock secrets.");
    }
    M_DrawStandardPage();
}

void M_DrawCharacterPage()
{
    M_DrawStandardPage();
    int x = current_page->x, y = current_page->y;
    static const char *const icons[12] = {"ZYRL", "FNKO", "TRNK", "ILUX", "PELL", "VUNX",
                                          "OSNA", "GRIV", "MSCA", "DROV", "CORV", "TAMS"};
    for (int i = 0; i < 12; i++) {
        // Two rows of six icons, 48 apart in each direction: icon 6 starts the second row at the
        // same x as icon 0.
        if (const patch_t *p = Picture(icons[i]))
            V_DrawPatchWithFlags(x + 4 + 48 * (i % 6), y + (i < 6 ? 8 : 56), 0, p);
    }
    V_DrawHudText(x - 16, y + 135, 0x100000, "Top Speed:\nAcceleration:\nVantor Type:");
    // The highlighted entry doubles as the index into character_slots, so it is checked against
    // the table before use.
    if (entry_on >= 0 && entry_on < NUMCHARSLOTS) {
        const charslot_t &slot = character_slots[entry_on];
        char picname[sizeof slot.picname];
        std::snprintf(picname, sizeof picname, "%s", slot.picname);
        DrawHalf(x + 180, y + 103, picname);
        char text[sizeof slot.description];
        std::snprintf(text, sizeof text, "%s", slot.description);
        // Drawn from the same origin as the three labels above, so the line breaks and spacing
        // inside the description decide where its values land beside them.
        V_DrawHudText(x - 16, y + 135, 0, text);
    }
}

// The name a level list shows: LEVELNAME, " ZONE" unless NOZONE, and the act.
void M_LevelListName(const levelheader_t &h, char *out, size_t size)
{
    // snprintf returns the length it wanted to write, not what fitted. Each later part is
    // therefore added only while n is below size; otherwise out + n would lie past the buffer and
    // size - n would wrap to a huge value. A name that is too long is simply cut.
    int n = std::snprintf(out, size, "%s", h.levelname);
    if (!h.nozone && n >= 0 && static_cast<size_t>(n) < size)
        n += std::snprintf(out + n, size - n, " ZONE");
    // Act 0 means no act number. The remainder keeps the number to three digits, so a level "FOO"
    // with act 2 becomes "FOO ZONE 2", or "FOO 2" with nozone set.
    if (h.act && n >= 0 && static_cast<size_t>(n) < size)
        std::snprintf(out + n, size - n, " %d", h.act % 1000);
}

// Tells whether a map belongs in the list for a purpose: 0 takes maps that are not hidden, 1 those
// marked for level select, and other values those marked for time attack that have been visited.
// Maps count from 1 while the tables count from 0, and the caller must have checked the range.
static bool Qualifies(int map, int purpose)
{
    const levelheader_t &h = level_headers[map - 1];
    // An empty name or one starting with '#' keeps a map out of every list.
    if (!h.levelname[0] || h.levelname[0] == '#')
        return false;
    switch (purpose) {
    case 0:
        return !h.hidden;
    case 1:
        return h.levelselect != 0;
    default:
        return h.timeattack != 0 && map_visited[map - 1];
    }
}

// Renames the entries of nextmap_choices for one purpose, keeping their values and order. Entries
// that do not qualify get a null name instead of being removed. Returns false, with cv_nextmap
// untouched, when no map qualifies; callers must then not open a page that depends on the list.
bool M_BuildLevelList(int purpose)
{
    bool any = false;
    for (int i = 0; i < NUMMAPS; i++) {
        int map = nextmap_choices[i].value;
        if (map < 1 || map > NUMMAPS || !Qualifies(map, purpose)) {
            nextmap_choices[i].name = nullptr;
            continue;
        }
        M_LevelListName(level_headers[map - 1], level_names[i], sizeof level_names[i]);
        nextmap_choices[i].name = level_names[i];
        any = true;
    }
    // The loop above never names the list's end marker.
    nextmap_choices[NUMMAPS] = {0, nullptr};
    if (!any)
        return false;
    // Sets the variable to its present value again now that the names in its choice table have
    // changed.
    CVAR_SetInt(&cv_nextmap, cv_nextmap.value);
    if (purpose == 0) {
        M_GameTypeChanged();
    } else {
        // The first entry may just have lost its name, so the variable is not left there: a step
        // back and a step forward through CVAR_Step choose the final entry.
        CVAR_SetInt(&cv_nextmap, nextmap_choices[0].value);
        CVAR_Step(&cv_nextmap, -1);
        CVAR_Step(&cv_nextmap, 1);
    }
    return true;
}

// Both extras pages share one level-select page, so its way back is set on each entry to the page
// the player came from.
static void EnterLevelSelect(menupage_t *from)
{
    page_level_select.previous = from;
    levellist_purpose = 1;
    if (M_BuildLevelList(1))
        M_EnterPage(&page_level_select);
    else
        M_ShowMessageBox("No selectable levels found.\n", nullptr, MB_NOTICE);
}

void M_EnterLevelSelect(int)
{
    EnterLevelSelect(&page_extras);
}

void M_EnterCustomLevelSelect(int)
{
    EnterLevelSelect(&page_custom_extras);
}

void M_DrawLevelSelectPage()
{
    M_DrawStandardPage();
    if (cv_nextmap.value)
        DrawHalf(160, 100, LevelPictureName(cv_nextmap.value));
}

// Opens the difficulty page for a map and turns its "Ultimate" entry on or off. The entry must be
// set each time, because the page is shared by level select, the bonus levels and the unlockables.
static void EnterDifficulty(int map, bool ultimate)
{
    page_difficulty.entries[DIFFICULTY_ULTIMATE].status = ultimate ? MS_TEXT : MS_DISABLED;
    // Read before M_EnterPage, while current_page is still the page the player is leaving.
    page_difficulty.previous = current_page;
    menu_start_map = map;
    M_EnterPage(&page_difficulty);
    menu_two_player = 0;
}

void M_StartSelectedLevel(int)
{
    if (AskEndNetGame())
        return;
    // Set only after the network question has been passed, so a refused start leaves the value
    // alone.
    menu_level_select = 1;
    EnterDifficulty(cv_nextmap.value, false);
}

// Rebuilds the extras page from progress_flags: all entries are first disabled, then opened again
// according to what has been reached, so nothing stays open after the secrets data is erased.
void M_EnterExtras(int)
{
    menuentry_t *e = page_extras.entries;
    for (int i = 1; i <= 12; i++)
        e[i].status = MS_DISABLED;
    // The low three bits are read as one number from 0 to 7, not as separate flags. Each stage
    // includes the lower ones: stage 4 opens entries 1, 2, 3, 6 and 7. At stage 0 the page is not
    // entered at all.
    int stage = progress_flags & 7;
    if (!stage)
        return;
    if (stage >= 2) {
        e[1].status = 0x20; // Ultimate Cheat
        e[2].status = 0x28; // Gravity
    }
    if (stage >= 3)
        e[3].status = 0x28; // Throw Rings
    if (stage >= 4) {
        e[6].status = 0x28; // Modify Lives
        e[7].status = 0x28; // Modify Continues
    }
    if (stage >= 6) {
        e[5].status = 0x28; // Modify Rings
        e[8].status = 0x20; // Destroy All Robots
    }
    // One set bit is enough. The mask holds the four bits that M_EnterBonusLevels tests, 0x1,
    // 0x20, 0x40 and 0x100, and also 0x400. Bit 0x1 is at the same time the lowest bit of the
    // stage, so every odd stage opens this entry.
    if (progress_flags & 0x561)
        e[10].status = 0x20;
    if (progress_flags & 0x200) {
        e[12].status = 0x20; // Easter Egg Bonus
        e[4].status = 0x20;  // Level Select
        e[11].status = 0x20; // Time Attack Bonus
    }
    M_EnterPage(&page_extras);
}

void M_EnterBonusLevels(int)
{
    static const uint32_t bits[] = {0x1, 0x100, 0x40, 0x20};
    // Entry i is tied to bits[i], so the order of the page's entries and of this array must stay
    // the same.
    for (int i = 0; i < 4 && i < page_bonus_levels.count; i++)
        page_bonus_levels.entries[i].status = (progress_flags & bits[i]) ? MS_TEXT : MS_DISABLED;
    M_EnterPage(&page_bonus_levels);
}

static void StartBonusRace(int map)
{
    if (AskEndNetGame())
        return;
    // Any mode other than 1 keeps M_PickCharacter from queueing computer racers.
    character_pick_mode = 2;
    menu_start_map = map;
    M_EnterPage(&page_character);
    menu_two_player = 0;
}

void M_StartRaceBonus(int)
{
    StartBonusRace(41);
}
void M_StartKartBonus(int)
{
    StartBonusRace(25);
}

void M_StartHuntBonus(int)
{
    // Bit 0x80 decides whether "Ultimate" is offered; the masked value turns into true when it is
    // not zero.
    if (!AskEndNetGame())
        EnterDifficulty(40, progress_flags & 0x80);
}
void M_StartAdventureBonus(int)
{
    if (!AskEndNetGame())
        EnterDifficulty(42, progress_flags & 0x80);
}

void M_EnterConceptArt1(int)
{
    M_EnterPage(&page_concept_art_1);
}
void M_EnterConceptArt2(int)
{
    M_EnterPage(&page_concept_art_2);
}
void M_DrawConceptArt1()
{
    DrawHalf(0, 0, "CONCEPT1");
}
void M_DrawConceptArt2()
{
    DrawHalf(0, 0, "CONCEPT2");
}

void M_EnterChecklist(int)
{
    if (mod_keeps_data) {
        M_ShowMessageBox("Checklist does not apply\nfor this mod.\nUse statistics screen instead.",
                         nullptr, MB_NOTICE);
        return;
    }
    M_EnterPage(&page_checklist);
}

void M_DrawChecklist()
{
    struct {
        const char *name, *objective;
        uint32_t bit;
    } rows[] = {{"Zyrel R", "Finish 1P", 0x1},
                {"Kovar Kart", "Finish 1P in\n17:30 minutes", 0x100}};
    for (int i = 0; i < 2; i++) {
        int y = 8 + 24 * i;
        V_DrawHudText(8, y, 0x20000000, rows[i].name);
        V_DrawHudText(160, y, 0x20000000, rows[i].objective);
        V_DrawHudText(308, y, 0x100000, (progress_flags & rows[i].bit) ? "Y" : "N");
    }
}

// Counts each collected emblem once, whatever non-zero value its mark has. The argument is
// ignored. Both limits are needed: numemblems leaves out unused entries and MAXEMBLEMS keeps the
// loop inside the table.
int M_EmblemsCollected(int)
{
    int n = 0;
    for (int i = 0; i < MAXEMBLEMS && i < numemblems; i++)
        n += emblem_table[i].collected != 0;
    return n;
}

// Compares the sum of the best times with a limit in seconds. Times are in tics, 35 to the second,
// and a time-attack level without a time counts as 28000 tics, or 800 seconds. With one level at
// 1750 tics and one unset, the sum is 29750 and the result 850, so a limit of 850 passes and 849
// does not. The division drops any part of a second.
bool M_BestTimesWithin(int seconds)
{
    uint64_t sum = 0;
    for (int i = 0; i < NUMMAPS; i++)
        if (level_headers[i].timeattack)
            sum += map_best_times[i] ? map_best_times[i] : 28000;
    return sum / 35 <= static_cast<uint64_t>(seconds);
}

// Takes the map number counted from 1 and returns the first match, or null when that player has no
// emblem on the map.
static const emblem_t *M_FindEmblem(int map, int player)
{
    for (int i = 0; i < MAXEMBLEMS && i < numemblems; i++)
        if (emblem_table[i].mapnum == map && emblem_table[i].player == player)
            return &emblem_table[i];
    return nullptr;
}

// Emblem and time conditions that are not zero must both be met. Where several grade bits are
// given, one of them is enough.
static bool Earned(const unlockable_t &u)
{
    if (u.neededemblems && M_EmblemsCollected(0) < u.neededemblems)
        return false;
    if (u.neededtime && !M_BestTimesWithin(u.neededtime))
        return false;
    // With neither emblems nor time asked for, the grade alone decides, and a grade of 0 is then
    // never earned. When another condition exists, a grade of 0 means that no grade is needed.
    if (!u.neededemblems && !u.neededtime)
        return (progress_flags & u.neededgrade) != 0;
    return !u.neededgrade || (progress_flags & u.neededgrade) != 0;
}

void M_EnterCustomExtras(int)
{
    // Entries are disabled first because the loop below touches only those that are earned.
    for (int i = 1; i <= NUMUNLOCKABLES && i < page_custom_extras.count; i++)
        page_custom_extras.entries[i].status = MS_DISABLED;
    for (int i = 0; i < NUMUNLOCKABLES && i + 1 < page_custom_extras.count; i++) {
        if (!Earned(unlockables[i]))
            continue;
        // Unlockable i sits at entry i + 1, as entry 0 is not an unlockable;
        // M_StartUnlockableLevel undoes this shift.
        menuentry_t &e = page_custom_extras.entries[i + 1];
        e.status = MS_TEXT;
        e.text = unlockables[i].name;
        // Type 0 leads to the level list and type 1 to a single level; for other types the entry
        // keeps the routine it already had.
        if (unlockables[i].type == 0)
            e.action.routine = M_EnterCustomLevelSelect;
        else if (unlockables[i].type == 1)
            e.action.routine = M_StartUnlockableLevel;
    }
    M_EnterPage(&page_custom_extras);
}

void M_StartUnlockableLevel(int entry)
{
    if (AskEndNetGame())
        return;
    // Back from page entry to unlockable index. Entry 0 would give -1, which the range check below
    // rejects.
    int i = entry - 1;
    if (i < 0 || i >= NUMUNLOCKABLES)
        return;
    // For this type of unlockable, var holds the number of the map to start.
    EnterDifficulty(unlockables[i].var, progress_flags & 0x80);
}

void M_DrawCustomChecklist()
{
    // The count is needed before the first row is drawn, because it decides whether earned rows
    // are shown at all.
    int earned = 0;
    for (const unlockable_t &u : unlockables)
        earned += Earned(u);
    int row = 0;
    for (const unlockable_t &u : unlockables) {
        if (row >= 7)
            break;
        bool got = Earned(u);
        // The page has room for seven rows. Once more than seven are earned, those are left out so
        // that the open ones can be seen. Skipped and nameless unlockables use up no row, since
        // `row` is advanced only below.
        if ((earned > 7 && got) || !u.name[0])
            continue;
        int y = 8 + 24 * row++;
        V_DrawHudText(8, y, 0x20000000, u.name);
        V_DrawHudText(160, y, 0x22000000, u.objective);
        V_DrawHudText(308, y, 0x100000, got ? "Y" : "N");
    }
}

void M_QuitAtOnce(int)
{
    I_ExitGame();
}

static void DestroyRobotsResponse(int key)
{
    // Any key other than 'y' or Enter counts as no and changes nothing.
    if (key != 'y' && key != KEY_ENTER)
        return;
    P_WipeOutEnemies();
    M_CloseMenus(false);
}

void M_AskDestroyRobots(int)
{
    if (!SessionActive() && gamestate != GS_LEVEL) {
        M_ShowMessageBox("You need to be playing and in\na level to do this!", nullptr, MB_NOTICE);
        return;
    }
    if (netgame || multiplayer) {
        M_ShowMessageBox("You can't do this in\na network game!", nullptr, MB_NOTICE);
        return;
    }
    M_ShowMessageBox("Do you want to destroy all\nrobots in the current level?\n(Y/N)\n",
                     DestroyRobotsResponse, MB_QUESTION);
}

static void EraseTimesResponse(int key)
{
    if (key != 'y' && key != KEY_ENTER)
        return;
    // Zero is the mark for "no time yet" in the time attack and statistics pages, so clearing the
    // bytes removes every record.
    std::memset(map_best_times, 0, sizeof map_best_times);
    M_EnterPage(&page_data_options);
}

static void EraseSecretsResponse(int key)
{
    if (key != 'y' && key != KEY_ENTER)
        return;
    // Clears the whole table, not just the first numemblems entries.
    for (emblem_t &e : emblem_table)
        e.collected = 0;
    bonus_found = 0;
    // Also resets the stage in the low three bits, so the extras page stays shut until progress is
    // made again.
    progress_flags = 0;
    M_CloseMenus(false);
}

void M_AskEraseData(int index)
{
    // Erasing is refused during a session, before either question is asked.
    if (SessionActive()) {
        M_ShowMessageBox("A game cannot be running.\nEnd it first.", nullptr, MB_NOTICE);
        return;
    }
    if (index == 0)
        M_ShowMessageBox("Are you sure you want to delete\nthe time attack data?\n(Y/N)\n",
                         EraseTimesResponse, MB_QUESTION);
    else
        M_ShowMessageBox("Are you sure you want to delete\nthe secrets data?\n(Y/N)\n",
                         EraseSecretsResponse, MB_QUESTION);
}

// The replay of the chosen level and skin under the user folder, without the
// extension when ext is empty; false when the path does not fit.
bool M_ReplayPath(char *out, size_t size, const char *ext)
{
    // Choices count skins from 1, so 1 is taken off: map 1 with the first skin and ".lmp" ends in
    // "MAP01-00.lmp". The mod's folder name is part of the path, which keeps replays of different
    // mods apart.
    int n = std::snprintf(out, size, "%s/replay/%s/%s-%02d%s", user_folder, mod_folder_name,
                          MapLumpName(cv_nextmap.value), cv_chooseskin.value - 1, ext);
    return n > 0 && static_cast<size_t>(n) < size;
}

// Index of the Time Attack page's "Replay" entry.
constexpr int TIMEATTACK_REPLAY = 2;

// Enables "Replay" only when a file exists for the chosen level and skin. It does nothing while
// another page is current, and a path that does not fit leaves the entry disabled.
void M_ReplayEntryRefresh()
{
    if (current_page != &page_time_attack || page_time_attack.count <= TIMEATTACK_REPLAY)
        return;
    menuentry_t &e = page_time_attack.entries[TIMEATTACK_REPLAY];
    e.status = MS_DISABLED;
    char path[256];
    if (M_ReplayPath(path, sizeof path, ".lmp") && M_PathExists(path))
        e.status = MS_HIGHLIGHT;
}

void M_EnterTimeAttack(int)
{
    // Names from an earlier visit are dropped, because the loop further down writes only the slots
    // of skins that have a name.
    for (int i = 0; i < 32; i++)
        chooseskin_choices[i] = {0, nullptr};
    if (SessionActive()) {
        M_ShowMessageBox("You are already playing.\nDo you wish to end the\ncurrent game? (Y/N)\n",
                         M_EndCurrentGameResponse, MB_QUESTION);
        return;
    }
    if (NoOwnData()) {
        M_ShowMessageBox("This cannot be done in a modified game.\n", nullptr, MB_NOTICE);
        return;
    }
    // Must come before the page is entered, since the page and the replay path both read the level
    // from cv_nextmap.
    if (!M_BuildLevelList(2)) {
        M_ShowMessageBox("No time-attackable levels found.\n", nullptr, MB_NOTICE);
        return;
    }
    levellist_purpose = 2;
    int skins = menu_hooks.skin_count ? menu_hooks.skin_count() : 0;
    // Values are the skin number plus one, which leaves 0 for an empty slot. Code that needs the
    // skin takes the one off again. At most 32 skins are listed, and slot 32 is kept as the end
    // marker.
    for (int i = 0; i < 32 && i < skins; i++) {
        const char *name = menu_hooks.skin_name ? menu_hooks.skin_name(i) : nullptr;
        if (name && *name)
            chooseskin_choices[i] = {i + 1, name};
    }
    chooseskin_choices[32] = {0, nullptr};
    CVAR_SetInt(&cv_chooseskin, cv_chooseskin.value);
    // Starts from the first skin; the step back and the step forward then settle the choice
    // through CVAR_Step.
    CVAR_SetInt(&cv_chooseskin, 1);
    CVAR_Step(&cv_chooseskin, -1);
    CVAR_Step(&cv_chooseskin, 1);
    M_EnterPage(&page_time_attack);
    // Done only after the page is entered: a replay refresh made earlier would find another page
    // current and return at once.
    CVAR_Step(&cv_nextmap, 1);
    CVAR_Step(&cv_nextmap, -1);
    gamestate = GS_TIMEATTACK;
    S_SwitchMusic(1053, true);
}

void M_PlayReplay(int)
{
    char path[256];
    // A path that does not fit would name another file.
    if (!M_ReplayPath(path, sizeof path, ""))
        return;
    // The path is built before the menus close, and the empty extension means that open_demo
    // receives the name without one.
    M_CloseMenus(false);
    if (menu_hooks.open_demo)
        menu_hooks.open_demo(path);
    SetTimeAttack();
}

// Starts the chosen level with skill 2, one player and no level-select mark, taking none of the
// menu globals that NewGame uses.
static void StartTimeAttack(bool record)
{
    emeralds = 0;
    M_CloseMenus(false);
    SetTimeAttack();
    if (record) {
        if (menu_hooks.prepare_demo)
            menu_hooks.prepare_demo("temp");
    } else {
        char path[280];
        // Without recording, a "temp.lmp" from an earlier run is deleted so that it cannot be
        // taken for this one. A missing file does no harm, as the result of std::remove is
        // ignored.
        int n = std::snprintf(path, sizeof path, "%s/temp.lmp", user_folder);
        if (n > 0 && n < static_cast<int>(sizeof path))
            std::remove(path);
    }
    if (menu_hooks.new_game)
        menu_hooks.new_game(2, MapLumpName(cv_nextmap.value), cv_chooseskin.value - 1, 0, 0);
    // Raised on both sides of new_game: the start itself runs with it, and it still holds
    // afterwards if the start clears it.
    SetTimeAttack();
}

void M_StartTimeAttack(int)
{
    StartTimeAttack(false);
}
void M_StartTimeAttackRecord(int)
{
    StartTimeAttack(true);
}

void M_DrawTimeAttackPage()
{
    S_SwitchMusic(1053, true);
    if (const patch_t *p = Picture("VELKBACK"))
        V_TileScreenWithPatch(p);
    int slot = cv_chooseskin.value - 1;
    // The skin number is used as the index into character_slots, so skins beyond that table show
    // no picture.
    if (slot >= 0 && slot < NUMCHARSLOTS) {
        char picname[sizeof character_slots[0].picname];
        std::snprintf(picname, sizeof picname, "%s", character_slots[slot].picname);
        DrawHalf(224, 16, picname);
    }
    if (cv_nextmap.value)
        DrawHalf(208, 128, LevelPictureName(cv_nextmap.value));
    // Levels without a time add nothing here, unlike in M_BestTimesWithin, so the total can cover
    // only part of the levels.
    uint64_t sum = 0;
    for (int i = 0; i < NUMMAPS; i++)
        if (level_headers[i].timeattack)
            sum += map_best_times[i];
    char text[64];
    V_DrawHudTextCentred(128, 36, 0, "Best Time Attack:");
    // An hour is 126000 tics, a minute 2100 and a second 35. A sum of 130382 shows as 01:02:05.07;
    // the last part is left-over tics from 0 to 34, not hundredths.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", static_cast<int>(sum / 126000),
                  static_cast<int>(sum / 2100 % 60), static_cast<int>(sum / 35 % 60),
                  static_cast<int>(sum % 35));
    V_DrawHudTextCentred(128, 48, 0, text);
    int map = cv_nextmap.value;
    if (map >= 1 && map <= NUMMAPS && map_best_times[map - 1]) {
        uint32_t t = map_best_times[map - 1];
        std::snprintf(text, sizeof text, "Best Time: %d:%02d.%02d", t / 2100 % 60, t / 35 % 60,
                      t % 35);
        V_DrawHudTextCentred(160, 116, 0, text);
    }
    M_DrawStandardPage();
}

// Writes minutes, seconds and tics: 4382 tics become "02:05:07". Minutes are not wrapped at 60, so
// an hour shows as 60 minutes.
void M_FormatStatTime(uint32_t t, char *out, size_t size)
{
    std::snprintf(out, size, "%02u:%02u:%02u", t / 2100, t / 35 % 60, t % 35);
}

void M_EnterStatistics(int)
{
    if (NoOwnData()) {
        M_ShowMessageBox("Statistics not available\nin modified games.", nullptr, MB_NOTICE);
        return;
    }
    M_EnterPage(&page_statistics);
}

// Takes a map index from 0. A level needs a proper name, bit 0x1000 in its type and a visit by the
// player to appear in the statistics.
static bool Listed(int i)
{
    const levelheader_t &h = level_headers[i];
    return h.levelname[0] && h.levelname[0] != '#' && (h.typeoflevel & 0x1000) && map_visited[i];
}

// Rows of listed levels from map index `from` while y stays below 192.
static void DrawStatRows(int from, int y)
{
    // Rows are 8 apart, so a start at y = 80 has room for 14 levels and a start at 16 for 22.
    // Levels that are not listed take no row.
    for (int i = from; i < NUMMAPS && y < 192; i++) {
        if (!Listed(i))
            continue;
        // One column for each of players 0 to 2, at x = 30, 42 and 54; a column stays empty when
        // the map has no emblem for that player.
        for (int p = 0; p < 3; p++)
            if (const emblem_t *e = M_FindEmblem(i + 1, p))
                if (const patch_t *pic = Picture(e->collected ? "GOTIT" : "NEEDIT"))
                    V_DrawPatchWithFlags(30 + 12 * p, y, 0, pic);
        char name[64];
        const levelheader_t &h = level_headers[i];
        if (h.act)
            std::snprintf(name, sizeof name, "%s %d", h.levelname, h.act);
        else
            std::snprintf(name, sizeof name, "%s", h.levelname);
        V_DrawHudText(68, y, 0x100000, name);
        if (map_best_times[i]) {
            char t[32];
            M_FormatStatTime(map_best_times[i], t, sizeof t);
            V_DrawHudText(252, y, 0, t);
        }
        // Remembers the last level drawn, which NextStatisticsPage uses as the start of the
        // following page. If no row is drawn, the earlier value stays.
        stats_last = i;
        y += 8;
    }
}

bool M_TimeAttackTotal(uint64_t *sum)
{
    *sum = 0;
    // Becomes false as soon as one time-attack level has no time, though the sum still goes on
    // over the rest. With no time-attack levels at all the result is true and the sum 0.
    bool all = true;
    for (int i = 0; i < NUMMAPS; i++) {
        if (!level_headers[i].timeattack)
            continue;
        *sum += map_best_times[i];
        all = all && map_best_times[i];
    }
    return all;
}

int M_EggsFound()
{
    // Each of the low twelve bits stands for one egg, which matches the total of 12 shown on the
    // statistics page; higher bits are masked off.
    return std::popcount(static_cast<unsigned>(bonus_found & 0xFFF));
}

void M_DrawStatistics()
{
    stats_start = 0;
    char text[64];
    std::snprintf(text, sizeof text, "x %d/%d", M_EmblemsCollected(0),
                  numemblems > 2 ? numemblems - 2 : 0);
    V_DrawHudText(64, 32, 0, text);
    if (const patch_t *p = Picture("EMBLICON"))
        V_DrawPatchWithFlags(32, 28, 0, p);
    V_DrawHudTextCentred(224, 8, 0, "Total Play Time:");
    // Hours, minutes and seconds, unlike the level rows, whose last part is tics.
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", total_play_time / 126000,
                  total_play_time / 2100 % 60, total_play_time / 35 % 60);
    V_DrawHudTextCentred(224, 20, 0, text);
    uint64_t sum = 0;
    // The total is shown only when every time-attack level has a time, so a partial sum never
    // appears here.
    if (M_TimeAttackTotal(&sum)) {
        V_DrawHudTextCentred(224, 36, 0, "Best Time Attack:");
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(sum / 126000),
                      unsigned(sum / 2100 % 60), unsigned(sum / 35 % 60));
        V_DrawHudTextCentred(224, 48, 0, text);
    }
    if (menu_hooks.april && menu_hooks.april()) {
        std::snprintf(text, sizeof text, "Eggs Found: %d/%d", M_EggsFound(), 12);
        V_DrawHudTextCentred(160, 16, 0x100000, text);
    }
    V_DrawHudText(68, 64, 0, "LEVEL NAME");
    V_DrawHudText(252, 64, 0, "BEST TIME");
    // Headings for the three emblem columns, taken from the names of skins 0 to 2. A missing skin
    // or an empty name leaves a blank, which keeps the other letters in place.
    char initials[3] = {' ', ' ', ' '};
    for (int i = 0; i < 3; i++)
        if (const char *name = menu_hooks.skin_name ? menu_hooks.skin_name(i) : nullptr)
            initials[i] = name[0] ? name[0] : ' ';
    std::snprintf(text, sizeof text, "%c %c %c", initials[0], initials[1], initials[2]);
    V_DrawHudText(32, 64, 0, text);
    DrawStatRows(0, 80);
}

static void DrawStatisticsPage(int n)
{
    V_DrawHudTextCentred(160, 0, 0x100000, "BEST TIMES");
    char text[16];
    std::snprintf(text, sizeof text, "Page %d", n);
    V_DrawHudTextCentred(160, 8, 0, text);
    // Starts one past the last level of the page before: if that page ended at index 19, this one
    // looks from index 20 on.
    DrawStatRows(stats_start + 1, 16);
}

void M_DrawStatisticsPage2()
{
    DrawStatisticsPage(2);
}
void M_DrawStatisticsPage3()
{
    DrawStatisticsPage(3);
}
void M_DrawStatisticsPage4()
{
    DrawStatisticsPage(4);
}
void M_DrawStatisticsPage5()
{
    DrawStatisticsPage(5);
}

static void NextStatisticsPage(menupage_t *page)
{
    // Takes over the last level drawn, so the page being left must have been drawn first. It is
    // copied before the new page is entered, because drawing that page changes stats_last again.
    stats_start = stats_last;
    M_EnterPage(page);
}

void M_EnterStatisticsPage2(int)
{
    NextStatisticsPage(&page_statistics_2);
}
void M_EnterStatisticsPage3(int)
{
    NextStatisticsPage(&page_statistics_3);
}
void M_EnterStatisticsPage4(int)
{
    NextStatisticsPage(&page_statistics_4);
}
void M_EnterStatisticsPage5(int)
{
    NextStatisticsPage(&page_statistics_5);
}

void M_EnterCustomChecklist(int)
{
    M_EnterPage(&page_custom_checklist);
}
