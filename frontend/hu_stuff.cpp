/*
 * Runs the in-game text chat and paints what lies over the play view: the input line, the
 * crosshairs, a centred message and the scores. A typed key goes from HU_HandleChatEvent into both
 * the visible line and the character ring; Enter drains the ring into a say command, HU_SendSay
 * packs and queues the text, and HU_ReceiveSay decides whether and how the local player sees it.
 * HU_TickMessages settles scores_shown, which HU_PaintOverlay reads later. Score rows are built in
 * arrays owned by the caller, then drawn. HU_Init has to come first, as it registers the commands,
 * fills the shift table and loads the pictures.
 */
#include "frontend/hu_stuff.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/w_wad.h"
#include "frontend/menu/m_menu.h"
#include "frontend/st_stuff.h"
#include "platform/i_video.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/v_text.h"
#include "render/v_video.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int rankings_forced;
char chat_queue[HU_CHATQUEUESIZE];
uint8_t chat_queue_head, chat_queue_tail;
char chat_input[HU_CHATINPUTSIZE];
int chat_blink;
int hud_player;
// Holds bare pointers, so a text stored here has to stay valid until HU_TickMessages has printed
// it and cleared the slot.
const char *hud_messages[32];
bool scores_shown;
const int *hu_talk_keys;
const int *hu_scores_keys;
int (*hu_find_player)(const char *text);
const bool *hu_round_over;
const int *hu_view_height;
const int *hu_automap_shown;
void (*hu_repaint_top_border)(int rows);

// The net text command ids chat uses: chat itself and the kick of a sender
// who talks while the chat is muted (reason 2, as for a broken rule).
constexpr int TEXTCMD_KICK = 3, TEXTCMD_CHAT = 5, KICK_REASON_RULE = 2;
// Longest chat text: the payload is target, flags, text and its end byte.
constexpr int CHAT_TEXTMAX = 251;
// Zone tag of the pictures kept for the whole run.
constexpr int TAG_STATIC = 1;
// Key codes of the right shift and right alt keys.
constexpr int KEY_CHATSHIFT = 182, KEY_CHATALT = 184;

static bool chat_shift, chat_alt;
// Indexed by key code 0..255 and filled by BuildShiftTable; HU_HandleChatEvent checks the range
// before it looks anything up.
static char shift_table[256];
// Entry 0 is the emblem icon; 1..3 the crosshairs.
static patch_t *crosshairs[4];
// Entry n belongs to bit n of emeralds. The icons stay null on a dedicated server, since HU_Init
// returns before loading them.
static patch_t *gem_icons[8];
static patch_t *flag_icons[2]; // red, blue

static const char *const colour_names[16] = {
    "None",      "Grey", "Peach", "Dark_Red", "Silver", "Orange", "Red",  "Blue",
    "Dark_Blue", "Pink", "Beige", "Purple",   "Green",  "White",  "Gold", "Yellow"};
// Team names of the mode last built ("%s team", 22 bytes like a player name).
static char team_names[33][22];
// No team names exist at the start; the -1 differs from an ordinary teamplay value, so the first
// HU_SumTeamScores builds them even if the change callback has not run.
static int team_names_mode = -1;

// An unknown variable reads as 0, so a setting that is not registered acts as switched off.
static int VarValue(const char *name)
{
    const cvar_t *v = CVAR_Lookup(name);
    return v ? v->value : 0;
}

// A negative admin_player means nobody holds that role, so it must not be compared with a slot.
static bool ServerOrAdmin(int player)
{
    return player == serverplayer || (admin_player >= 0 && player == admin_player);
}

// The flag is reached through a pointer that may not have been set yet; until then the answer is
// false.
static bool TimeAttack()
{
    return st_time_attack_flag && *st_time_attack_flag;
}

static bool RaceType()
{
    return current_gametype == GT_RACE || current_gametype == GT_TIMERACE;
}

// Scans the sectors up to the first hit and keeps no result, so the answer follows the level now
// loaded. It decides whether a race is ranked by laps or by time.
static bool LevelHasLapSector()
{
    for (int32_t i = 0; i < num_sectors; i++)
        if (map_sectors[i].special == 994)
            return true;
    return false;
}

static void BuildShiftTable()
{
    // The identity mapping goes in first, so keys without a shifted form come back unchanged; the
    // two steps below then overwrite their own entries.
    for (int i = 0; i < 256; i++)
        shift_table[i] = char(i);
    for (int c = 'a'; c <= 'z'; c++)
        shift_table[c] = char(c - 'a' + 'A');
    // The two strings run in parallel and must keep the same length and order: '2' at index 1
    // becomes '@' at index 1.
    static const char plain[] = "1234567890-=[];'`,./\\";
    static const char shifted[] = "!@#$%^&*()_+{}:\"~<>?|";
    for (size_t i = 0; plain[i]; i++)
        shift_table[uint8_t(plain[i])] = shifted[i];
}

// The command words from `first` on joined by single blanks, bounded.
static void JoinWords(int first, char *out, size_t size)
{
    // used is the length written so far and stays below size, so size - used never reaches zero
    // and snprintf has room for its end byte.
    size_t used = 0;
    out[0] = '\0';
    for (int i = first; i < CMD_ArgCount(); i++) {
        int n = std::snprintf(out + used, size - used, "%s%s", i > first ? " " : "", CMD_Arg(i));
        // snprintf returns the length it wanted, not the one it wrote. A value at or past the room
        // left means the text was cut, so used moves to the last byte and the remaining words are
        // dropped.
        if (n < 0 || size_t(n) >= size - used) {
            used = size - 1;
            break;
        }
        used += size_t(n);
    }
    out[used] = '\0';
}

// Builds the payload as target, flags, text and end byte. The mute check here only spares a player
// the trip; HU_ReceiveSay tests the sender again on arrival.
void HU_SendSay(int target, int first)
{
    if (VarValue("mute") && !is_server && consoleplayer != admin_player) {
        CON_Output("The chat is muted. You can't say anything at the moment.\n");
        return;
    }
    uint8_t payload[CHAT_TEXTMAX + 3];
    // The signed target travels as one byte and is read back through int8_t: the team of slot 3 is
    // ~3 = -4, sent as 252.
    payload[0] = uint8_t(int8_t(target));
    payload[1] = dedicated ? 1 : 0;
    char *text = reinterpret_cast<char *>(payload + 2);
    JoinWords(first, text, CHAT_TEXTMAX + 1);
    // The 3 covers the two leading bytes and the end byte, so the text "hi" gives a payload of 5.
    if (cvar_queue_text_cmd)
        cvar_queue_text_cmd(TEXTCMD_CHAT, payload, int(std::strlen(text)) + 3);
}

static void Command_Say()
{
    if (CMD_ArgCount() < 2) {
        CON_Output("say <message>: send a message\n");
        return;
    }
    HU_SendSay(0, 1);
}

static void Command_SayTo()
{
    if (CMD_ArgCount() < 3) {
        CON_Output("sayto <playername|playernum> <message>: send a message to a player\n");
        return;
    }
    // Without a lookup function the slot becomes 255, which the range test below rejects in the
    // same way as a name that was not found.
    int slot = hu_find_player ? hu_find_player(CMD_Arg(1)) : 255;
    if (slot < 0 || slot >= MAXPLAYERS)
        return;
    // One is added because target 0 already means everyone, so slot 0 has to travel as 1.
    HU_SendSay(slot + 1, 2);
}

static void Command_SayTeam()
{
    if (CMD_ArgCount() < 2) {
        CON_Output("sayteam <message>: send a message to your team\n");
        return;
    }
    if (dedicated) {
        CON_Output("Dedicated servers can't send team messages. Use \"say\".\n");
        return;
    }
    // The complement keeps team targets negative even for slot 0, which becomes -1; a plain minus
    // would turn it into 0, everyone.
    HU_SendSay(~consoleplayer, 1);
}

// The colour bytes around a name: in capture the flag red (team 1) and blue
// (team 2) with the plain colour after; nothing otherwise.
static void NameColours(int slot, const char **prefix, const char **suffix)
{
    *prefix = *suffix = "";
    // HU_ReceiveSay passes slot -1 for the server's name, which therefore stays uncoloured.
    if (current_gametype != GT_CTF || slot < 0 || slot >= MAXPLAYERS)
        return;
    if (player_slots[slot].ctfteam == 1)
        *prefix = "\x85";
    else if (player_slots[slot].ctfteam == 2)
        *prefix = "\x84";
    *suffix = "\x80";
}

// Decodes one say command, then checks the sender, the mute and the target before printing. The
// cursor is moved past the command before any of those checks, so a refused message still leaves
// the caller at the next command.
void HU_ReceiveSay(const uint8_t **cursor, const uint8_t *end, int sender)
{
    const uint8_t *p = *cursor;
    // Without both leading bytes nothing can be decoded, so the rest of the buffer is given up.
    if (end - p < 2) {
        *cursor = end;
        return;
    }
    int target = int8_t(p[0]);
    uint8_t flags = p[1];
    p += 2;
    // Control bytes are dropped so a text cannot move the console's cursor
    // or switch its colours.
    char text[CHAT_TEXTMAX + 1];
    // Bytes beyond CHAT_TEXTMAX are still walked over but not stored, so the cursor reaches the
    // end byte even for an overlong text.
    size_t length = 0;
    for (; p < end && *p; p++)
        if (*p >= 32 && length < CHAT_TEXTMAX)
            text[length++] = char(*p);
    text[length] = '\0';
    // Steps over the end byte, unless the data ran out before one was found.
    if (p < end)
        p++;
    *cursor = p;
    if (sender < 0 || sender >= MAXPLAYERS)
        return;

    if (VarValue("mute") && !ServerOrAdmin(sender)) {
        CON_Output("Illegal say command received from %s while muted\n", player_names[sender]);
        // Only the server queues the kick, so one muted message does not bring a request from each
        // machine that receives it.
        if (is_server && cvar_queue_text_cmd) {
            uint8_t kick[2] = {uint8_t(sender), KICK_REASON_RULE};
            cvar_queue_text_cmd(TEXTCMD_KICK, kick, 2);
        }
        return;
    }
    // Targets: 0 everyone, 1..32 one slot, -1..-32 the team of slot ~target.
    if (target > MAXPLAYERS || target < -MAXPLAYERS)
        return;

    // Only a dedicated server's own slot (which holds no player) speaks as
    // the server; any other sender keeps its name whatever the flag says.
    bool as_server = (flags & 1) && sender == serverplayer && !player_in_game[sender];
    const char *name = as_server ? "SERVER" : player_names[sender];
    const char *prefix, *suffix;
    NameColours(as_server ? -1 : sender, &prefix, &suffix);

    // Length 5 asks for at least one character after "/me ", so the bare prefix prints as ordinary
    // chat.
    bool me_form = target == 0 && length >= 5 && !std::strncmp(text, "/me ", 4);
    // Undoes the encoding of the say commands: target 4 is slot 3, and target -4 is the team of
    // slot 3. A value of -1 marks the form that does not apply.
    int to_slot = target > 0 ? target - 1 : -1;
    int team_of = target < 0 ? ~target : -1;
    // The sender's own machine shows the message whatever the target is; otherwise it must be
    // public, for this slot, or for a team allied with this player.
    bool shown = sender == consoleplayer || target == 0 || to_slot == consoleplayer ||
                 (team_of >= 0 && ST_PlayersAllied(team_of, consoleplayer));
    if (!shown)
        return;

    if (me_form) {
        CON_Output("\x04* %.21s%s%s \x82%s\n", prefix, name, suffix, text + 4);
    } else if (target == 0) {
        CON_Output("\x03<%s%.21s%s> %s\n", prefix, name, suffix, text);
    } else if (to_slot >= 0 && sender == consoleplayer) {
        // The sender sees whom it wrote to, itself included.
        NameColours(to_slot, &prefix, &suffix);
        CON_Output("\x03->*%s%.21s%s* %s\n", prefix, player_names[to_slot], suffix, text);
    } else if (to_slot == consoleplayer) {
        CON_Output("\x03*%s%.21s%s* %s\n", prefix, name, suffix, text);
    } else {
        CON_Output("\x03>>%s%.21s%s<< (team) %s\n", prefix, name, suffix, text);
    }
}

static patch_t *Load(const char *name)
{
    return static_cast<patch_t *>(W_LoadPatchByName(name, TAG_STATIC));
}

// Must run before chat keys are handled, since the shift table is built here.
void HU_Init()
{
    CMD_Register("say", Command_Say);
    CMD_Register("sayto", Command_SayTo);
    CMD_Register("sayteam", Command_SayTeam);
    BuildShiftTable();
    // A dedicated server has its commands by now and can talk, but it draws nothing and needs
    // neither fonts nor pictures.
    if (dedicated)
        return;
    V_LoadFonts();
    char name[16];
    crosshairs[0] = Load("EMBLICON");
    for (int i = 1; i <= 3; i++) {
        std::snprintf(name, sizeof name, "CROSHAI%c", '0' + i);
        crosshairs[i] = Load(name);
    }
    for (int i = 0; i < 8; i++) {
        std::snprintf(name, sizeof name, "GLINT%c", '1' + i);
        gem_icons[i] = Load(name);
    }
    flag_icons[0] = Load("RFLAGICO");
    flag_icons[1] = Load("BFLAGICO");
}

void HU_BeginLevel()
{
    hud_player = consoleplayer;
    HU_FlushChat();
}

// Feeds one character into the ring. Backspace takes back the last queued one, and Enter sends the
// line. One cell stays free to tell full from empty, so 127 characters fit.
void HU_PushChatChar(char c)
{
    if (uint8_t((chat_queue_tail + 1) & 0x7F) == chat_queue_head) {
        if (hud_player >= 0 && hud_player < MAXPLAYERS)
            hud_messages[hud_player] = "[Message unsent]";
        return;
    }
    if (c == KEY_BACKSPACE) {
        if (chat_queue_tail != chat_queue_head)
            chat_queue_tail = uint8_t((chat_queue_tail - 1) & 0x7F);
        return;
    }
    chat_queue[chat_queue_tail] = c;
    chat_queue_tail = uint8_t((chat_queue_tail + 1) & 0x7F);
    if (c != KEY_ENTER)
        return;
    // Enter itself is already in the ring, so it is filtered out here. At most 126 characters
    // remain, which fits line with its end byte.
    char line[HU_CHATQUEUESIZE];
    size_t length = 0;
    for (char ch; (ch = HU_PopChatChar()) != 0;)
        if (ch != KEY_ENTER)
            line[length++] = ch;
    line[length] = '\0';
    // Enter on an empty line sends nothing; the ring has been drained all the same.
    if (!length)
        return;
    // Going through the say command gives typed chat the same mute check and packing as a message
    // entered at the console. The 16 spare bytes hold the command word, the quotes and the end
    // byte.
    char command[HU_CHATQUEUESIZE + 16];
    std::snprintf(command, sizeof command, "say \"%s\"", line);
    CMD_RunNow(command);
}

// Zero doubles as the empty signal, so a queued zero would end the reader's loop early.
char HU_PopChatChar()
{
    if (chat_queue_head == chat_queue_tail)
        return 0;
    char c = chat_queue[chat_queue_head];
    chat_queue_head = uint8_t((chat_queue_head + 1) & 0x7F);
    return c;
}

void HU_FlushChat()
{
    // Moving the write index onto the read index empties the ring; the old characters stay in the
    // array but are no longer reachable.
    chat_queue_tail = chat_queue_head;
    hu_chat_open = false;
}

static bool IsBoundKey(const int *keys, int key)
{
    // Key 0 stands for an unbound control, so it must not match an empty binding.
    return keys && key && (keys[0] == key || keys[1] == key);
}

// Shift is followed even while the chat is closed, so its state is right when the line opens.
// Other key releases are passed on, which lets the rest of the game see them while the player
// types.
bool HU_HandleChatEvent(const event_t *event)
{
    if (event->kind != EV_KEYDOWN && event->kind != EV_KEYUP)
        return false;
    bool down = event->kind == EV_KEYDOWN;
    int key = event->data1;
    if (key == KEY_CHATSHIFT) {
        chat_shift = down;
        return hu_chat_open;
    }
    if (key == KEY_CHATALT) {
        chat_alt = down;
        return false;
    }
    if (!down)
        return false;
    if (!hu_chat_open) {
        if (!IsBoundKey(hu_talk_keys, key) || !netgame)
            return false;
        if (VarValue("mute") && !is_server && consoleplayer != admin_player)
            return false;
        // The key that opens the line is used up here and is not typed into it.
        hu_chat_open = true;
        chat_input[0] = '\0';
        return true;
    }
    int c = key;
    // Lower-case letters are raised even without shift; other keys change only while shift is
    // held.
    if (c >= 0 && c < 256 && (chat_shift || (c >= 'a' && c <= 'z')))
        c = uint8_t(shift_table[c]);
    size_t length = std::strlen(chat_input);
    // Backspace and typed text go to the visible line and the ring alike, so that what is sent
    // matches what is shown.
    if (c == KEY_BACKSPACE) {
        if (length)
            chat_input[length - 1] = '\0';
        HU_PushChatChar(char(KEY_BACKSPACE));
    } else if (c == KEY_ENTER) {
        HU_PushChatChar(char(KEY_ENTER));
    } else {
        // The finished line is placed between double quotes in the say command, so a typed one
        // becomes an apostrophe.
        if (c == '"')
            c = '\'';
        if ((c >= 32 && c <= 96) || c == 126) {
            // Length 78 still accepts one more: the character lands at index 78 and the end byte
            // at 79, the last cell of the buffer.
            if (length <= 78) {
                chat_input[length] = char(c);
                chat_input[length + 1] = '\0';
                HU_PushChatChar(char(c));
            }
        }
    }
    if (c == KEY_ENTER || c == KEY_ESCAPE)
        hu_chat_open = false;
    // An open line uses up each key press that reaches this point, even one that adds no
    // character, so typing does not trigger game controls.
    return true;
}

void HU_TickMessages()
{
    if (dedicated)
        return;
    chat_blink = (chat_blink + 1) & 7;
    // With showmessages off the pointers are left in place, and the messages wait until it is
    // switched on again.
    if (VarValue("showmessages")) {
        if (shown_player >= 0 && shown_player < MAXPLAYERS && hud_messages[shown_player]) {
            CON_Output("%s\n", hud_messages[shown_player]);
            hud_messages[shown_player] = nullptr;
        }
        int second = secondarydisplayplayer;
        if (VarValue("splitscreen") && second >= 0 && second < MAXPLAYERS && hud_messages[second]) {
            CON_Output("\x02%s\n", hud_messages[second]);
            hud_messages[second] = nullptr;
        }
    }
    bool held = false;
    if (hu_scores_keys)
        for (int i = 0; i < 2; i++) {
            int k = hu_scores_keys[i];
            if (k > 0 && k < NUM_KEYCODES && key_down[k])
                held = true;
        }
    // The scores key works in any game type but not while typing. Without it, match, tag and
    // capture show the scores once the round is decided.
    if (held)
        scores_shown = !hu_chat_open;
    else if (current_gametype == GT_MATCH || current_gametype == GT_TAG ||
             current_gametype == GT_CTF)
        scores_shown = hu_round_over && *hu_round_over;
    else
        scores_shown = false;
}

// The height of the message lines at the last repaint; kept for the run.
static int border_rows;

void HU_RestoreBorder()
{
    // Nothing to do while the message height is unchanged, the chat line is closed and no repaint
    // was asked for.
    if (hu_overlay_bottom == border_rows && !hu_chat_open && !hu_border_repaint)
        return;
    // The rows the old lines covered go; the chat line takes at least 8.
    int rows = hu_chat_open ? std::max(border_rows, 8) : border_rows;
    // The old height has to be read above before it is replaced: when the lines shrink from 24 to
    // 8, it is 24 rows that need repainting.
    border_rows = hu_overlay_bottom;
    // Under the automap no border is painted, and the repaint request stays set for a later call.
    if (hu_automap_shown && *hu_automap_shown)
        return;
    if (hu_repaint_top_border)
        hu_repaint_top_border(rows);
    hu_border_repaint = false;
}

static void PaintChatInput()
{
    // Characters are 8 wide in unscaled pixels, so 640 pixels at a scale of 2 give 40 columns. The
    // lower limit of 1 keeps the divisions below valid.
    int columns = std::max(1, vidstate.width / std::max(1, vidstate.dupx) / 8);
    size_t length = std::strlen(chat_input);
    size_t i = 0;
    for (; i < length; i++)
        V_DrawHudChar(int(i % size_t(columns)) * 8, int(i / size_t(columns)) * 8,
                      uint8_t(chat_input[i]) | 0x90000u);
    // The cursor is an underscore at the position after the last character, lit for four of the
    // eight blink steps.
    if (chat_blink <= 3)
        V_DrawHudChar(int(i % size_t(columns)) * 8, int(i / size_t(columns)) * 8, 0x9005Fu);
}

static void PaintEmblemsAndGems()
{
    int collected = 0;
    for (const emblem_t &e : emblem_table)
        if (e.collected)
            collected++;
    char text[32];
    std::snprintf(text, sizeof text, "- %d/%d", collected, std::max(0, numemblems - 2));
    V_DrawHudText(160, 96, 0, text);
    if (crosshairs[0])
        V_DrawPatchWithFlags(128, 96 - V_PatchHeight(crosshairs[0]) / 4, 0, crosshairs[0]);
    for (int bit = 0; bit < 8; bit++) {
        if (!(emeralds & (1u << bit)) || !gem_icons[bit])
            continue;
        // The first seven icons form a row from x 64 to 256; the eighth stands alone below it.
        if (bit < 7)
            V_DrawPatchWithFlags(64 + 32 * bit, 128, VF_TRANS, gem_icons[bit]);
        else
            V_DrawPatchWithFlags(160, 144, VF_TRANS, gem_icons[bit]);
    }
}

static void PaintCrosshairs()
{
    if ((hu_automap_shown && *hu_automap_shown) || demo_playback)
        return;
    int value = VarValue("crosshair");
    // In capture a player without a team gets no crosshair of their own.
    bool team_ok =
        current_gametype != GT_CTF ||
        (consoleplayer >= 0 && consoleplayer < MAXPLAYERS && player_slots[consoleplayer].ctfteam);
    int height = hu_view_height ? *hu_view_height : 0;
    int middle = view_window_y + height / 2;
    if (value && !VarValue("chasecam") && team_ok && crosshairs[value & 3])
        V_DrawPatchBlended(vidstate.width / 2, middle, VF_REALPOS, crosshairs[value & 3]);
    // The second view lies one view height further down: with a height of 100 and view_window_y at
    // 0, the centres are at 50 and 150.
    int value2 = VarValue("crosshair2");
    if (value2 && !VarValue("chasecam2") && VarValue("splitscreen") && crosshairs[value2 & 3])
        V_DrawPatchBlended(vidstate.width / 2, middle + height, VF_REALPOS, crosshairs[value2 & 3]);
}

static void PaintCentredMessage()
{
    if (cecho_timer <= 0)
        return;
    // The countdown moves on painting, once per call that gets here, not on the game tic.
    cecho_timer--;
    int pieces = 0;
    for (const char *c = cecho_text; *c; c++)
        if (*c == '\\')
            pieces++;
    // Each backslash ends one line of 12 pixels, so half of that per line keeps the block centred
    // on 102: two lines are drawn at 90 and 102.
    int y = 102 - 6 * pieces;
    const char *start = cecho_text;
    for (const char *c = cecho_text; *c; c++) {
        if (*c != '\\')
            continue;
        char line[sizeof cecho_text];
        // A line is drawn when its closing backslash is met, so text after the last backslash is
        // not shown.
        size_t n = size_t(c - start);
        std::memcpy(line, start, n);
        line[n] = '\0';
        V_DrawHudTextCentred(160, y, uint32_t(cecho_flags), line);
        y += 12;
        start = c + 1;
    }
}

void HU_PaintOverlay()
{
    if (render_system == RENDER_NONE)
        return;
    if (hu_chat_open)
        PaintChatInput();
    // The chat line above is still painted on these screens; the rest belongs to the level view.
    if (gamestate == GS_INTERMISSION || gamestate == GS_CUTSCENE || gamestate == GS_CREDITS)
        return;
    if (scores_shown) {
        bool single = !multiplayer && !netgame;
        if (RaceType() && !netgame && !modifiedgame)
            PaintEmblemsAndGems();
        if (!single)
            HU_PaintTeamScores();
    }
    PaintCrosshairs();
    PaintCentredMessage();
}

// Also called by HU_SumTeamScores when the mode differs. The table is cleared first, so names of
// the former mode do not linger.
void HU_TeamplayChanged()
{
    int mode = VarValue("teamplay");
    team_names_mode = mode;
    std::memset(team_names, 0, sizeof team_names);
    if (mode == 1) {
        for (int c = 0; c < 16; c++)
            std::snprintf(team_names[c], sizeof team_names[c], "%s team", colour_names[c]);
    } else if (mode == 2) {
        int count = menu_hooks.skin_count ? std::min(menu_hooks.skin_count(), 33) : 0;
        for (int s = 0; s < count; s++) {
            const char *skin = menu_hooks.skin_name ? menu_hooks.skin_name(s) : nullptr;
            // 16 characters of skin name, the 5 of " team" and the end byte fill the 22 bytes
            // exactly.
            std::snprintf(team_names[s], sizeof team_names[s], "%.16s team", skin ? skin : "");
        }
    }
}

// Adds up the scores by team key, with rows in the order in which the teams' first players are
// met, not by score. Entries of totals for keys without a playing slot are not written, so the
// caller has to clear them.
int HU_SumTeamScores(rankrow_t *rows, int32_t *totals)
{
    int mode = VarValue("teamplay");
    if (mode != team_names_mode)
        HU_TeamplayChanged();
    int count = 0;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        const player_t *p = &player_slots[i];
        int key = mode == 1 ? p->skincolor : p->skin;
        // team_names and totals have room for keys 0..32 only.
        if (key < 0 || key > 32)
            continue;
        int r = 0;
        while (r < count && rows[r].key != key)
            r++;
        if (r == count) {
            if (count == HU_MAXROWS)
                continue;
            rows[count++] = {0, key, p->skincolor, team_names[key]};
        }
        rows[r].score += p->score;
        if (totals)
            totals[key] = rows[r].score;
    }
    return count;
}

// The value a player is ranked by, and whether higher ranks first.
static int32_t RankValue(const player_t *p, bool *highest)
{
    *highest = true;
    if (current_gametype == GT_TAG)
        return p->tagtimer;
    // Laps rank a race when the level has a lap sector or time attack is on; otherwise the
    // shortest time leads.
    if (RaceType() && (LevelHasLapSector() || TimeAttack()))
        return p->laps + 1;
    if (RaceType()) {
        *highest = false;
        return p->realtime;
    }
    return p->score;
}

int HU_RankPlayers(rankrow_t *rows)
{
    bool taken[MAXPLAYERS] = {};
    int count = 0;
    // The outer loop merely counts playing slots, one pick for each; the inner loop makes the
    // choice among those not yet taken.
    for (int n = 0; n < MAXPLAYERS; n++) {
        if (!player_in_game[n])
            continue;
        int best = -1;
        int32_t best_value = 0;
        for (int i = 0; i < MAXPLAYERS; i++) {
            if (!player_in_game[i] || taken[i])
                continue;
            bool highest;
            int32_t v = RankValue(&player_slots[i], &highest);
            // Equal values go to the later slot.
            if (best < 0 || (highest ? v >= best_value : v <= best_value)) {
                best = i;
                best_value = v;
            }
        }
        if (best < 0)
            break;
        taken[best] = true;
        rows[count++] = {best_value, best, player_slots[best].skincolor, player_names[best]};
    }
    return count;
}

void HU_FormatRaceTime(char *out, size_t size, int32_t tics)
{
    if (tics < 0)
        tics = 0;
    // There are 35 tics in a second and 2100 in a minute: 4000 tics give 1 minute, 114 % 60 = 54
    // seconds and 10 tics, written "1:54.10".
    std::snprintf(out, size, "%d:%02d.%02d", tics / 2100, (tics / 35) % 60, tics % 35);
}

void HU_DrawRankingList(int x, int y, const rankrow_t *rows, int count, int highlight)
{
    bool teams = VarValue("teamplay") != 0;
    bool laps = RaceType() && (LevelHasLapSector() || TimeAttack());
    for (int i = 0; i < count; i++) {
        const rankrow_t &row = rows[i];
        int ry = y + 16 * i;
        if (teams) {
            V_DrawHudText(x, ry, 0, row.name ? row.name : "");
        } else {
            V_DrawHudText(x + 24, ry, row.key == highlight ? VF_REMAP : 0u,
                          row.name ? row.name : "");
            int skin = row.key >= 0 && row.key < MAXPLAYERS ? player_slots[row.key].skin : 0;
            if (skin >= 0 && skin < ST_SKINSLOTS && st_skin_faces[skin]) {
                const uint8_t *map =
                    row.colour && st_colour_table ? st_colour_table(row.colour) : nullptr;
                if (map)
                    V_DrawPatchHalfSizeRemapped(x, ry - 4, 0, st_skin_faces[skin], map);
                else
                    V_DrawPatchHalfSize(x, ry - 4, 0, st_skin_faces[skin]);
            }
            if (current_gametype == GT_CTF && row.key >= 0 && row.key < MAXPLAYERS) {
                int carried = player_slots[row.key].gotflag;
                if ((carried & 1) && flag_icons[0])
                    V_DrawPatchHalfSize(x - 32, ry - 4, 0, flag_icons[0]);
                if ((carried & 2) && flag_icons[1])
                    V_DrawPatchHalfSize(x - 32, ry - 4, 0, flag_icons[1]);
            }
        }
        char text[32];
        // In team rows the key is a colour or skin, not a slot, so it must not be used to look up
        // a player.
        const player_t *p =
            row.key >= 0 && row.key < MAXPLAYERS && !teams ? &player_slots[row.key] : nullptr;
        // In a lap race a player who has finished shows the time instead of the lap count.
        if (!RaceType())
            std::snprintf(text, sizeof text, "%d", row.score);
        else if (laps && p && p->exitcountdown)
            HU_FormatRaceTime(text, sizeof text, p->realtime);
        else if (laps)
            std::snprintf(text, sizeof text, "%d", row.score);
        else
            HU_FormatRaceTime(text, sizeof text, row.score);
        V_DrawHudTextRight(x + 240, ry, 0, text);
    }
}

void HU_PaintTeamScores()
{
    if (current_gametype == GT_CTF) {
        char text[16];
        if (flag_icons[1])
            V_DrawPatchWithFlags(128, 0, 0, flag_icons[1]);
        std::snprintf(text, sizeof text, "%d", blue_score);
        V_DrawHudTextCentred(128, 16, 0, text);
        if (flag_icons[0])
            V_DrawPatchWithFlags(192, 0, 0, flag_icons[0]);
        std::snprintf(text, sizeof text, "%d", red_score);
        V_DrawHudTextCentred(192, 16, 0, text);
    }
    if (!RaceType() || TimeAttack()) {
        char text[16];
        if (VarValue("timelimit") && timelimit_tics) {
            V_DrawHudTextCentred(64, 8, 0, "TIME LEFT");
            // The added tic holds the full figure at the start: with a limit of 2100 tics,
            // leveltime 1 still gives 2100 / 35 = 60.
            std::snprintf(text, sizeof text, "%d", (timelimit_tics - leveltime + 1) / 35);
            V_DrawHudTextCentred(64, 16, 0, text);
        }
        int limit = VarValue("pointlimit");
        if (limit > 0) {
            V_DrawHudTextCentred(256, 8, 0, "POINT LIMIT");
            std::snprintf(text, sizeof text, "%d", limit);
            V_DrawHudTextCentred(256, 16, 0, text);
        }
    }
    // While a demo plays, the row to mark is that of the watched player, not the local one.
    int highlight = demo_playback ? shown_player : consoleplayer;
    // Sized for all rows, because HU_ScoreRows fills the whole ranking before it limits the count.
    rankrow_t rows[HU_MAXROWS];
    int count = HU_ScoreRows(rows);
    HU_DrawRankingList(40, 32, rows, count, highlight);
}

int HU_ScoreRows(rankrow_t *rows)
{
    int count = VarValue("teamplay") ? HU_SumTeamScores(rows, nullptr) : HU_RankPlayers(rows);
    return std::min(count, HU_SHOWNROWS);
}
