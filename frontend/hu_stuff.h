// The heads-up display: chat with its queue and input line, the crosshairs,
// the centred message, the emblem and gem read-outs and the scores screen.
#pragma once

#include "core/con_console.h" // hu_chat_open, hu_overlay_bottom, hu_border_repaint

#include <cstddef>
#include <cstdint>

struct event_t;

// The scores screen is held open; cleared on each return to the title screens,
// nothing sets it yet.
extern int rankings_forced;

// Ring of typed characters: a read and a write index advanced modulo 128;
// empty when equal, full when write + 1 is read. Emptied at each level start.
constexpr int HU_CHATQUEUESIZE = 128;
extern char chat_queue[HU_CHATQUEUESIZE];
extern uint8_t chat_queue_head, chat_queue_tail; // read, write
// The visible input line (at most 79 characters); hu_chat_open says it is open.
constexpr int HU_CHATINPUTSIZE = 80;
extern char chat_input[HU_CHATINPUTSIZE];
extern int chat_blink; // stepped modulo 8 every tic
// The slot shown "[Message unsent]"; bound to consoleplayer at each level start.
extern int hud_player;
// Each slot's message waiting for the ticker to print it (null: none).
extern const char *hud_messages[32];
// Decided every tic by HU_TickMessages.
extern bool scores_shown;

// The two keys bound to the talk and the scores controls of the first
// player (0: none); pointed at the bindings by the game at start-up (null: none).
extern const int *hu_talk_keys;
extern const int *hu_scores_keys;
// A player slot from a number or a name, printing the lookup's message and
// giving 255 when none matches; set by the net game at start-up (null: none).
extern int (*hu_find_player)(const char *text);
// The round has been decided (the match, tag or capture game is over); set by
// the game at start-up (null: never).
extern const bool *hu_round_over;
// The renderer's view window height in pixels and its automap flag; set by
// the game at start-up (null: no view, no automap).
extern const int *hu_view_height;
extern const int *hu_automap_shown;
// Repaints that many top rows (pixels) of the view border from the back
// screen; set by the game at start-up (null: nothing is repainted).
extern void (*hu_repaint_top_border)(int rows);

void HU_Init();
// At level start: binds hud_player and empties the chat.
void HU_BeginLevel();
// Repaints the view border under shrinking message lines.
void HU_RestoreBorder();
void HU_PaintOverlay();
void HU_TickMessages();
// The chat responder: true when the event was used.
bool HU_HandleChatEvent(const event_t *event);

void HU_PushChatChar(char c);
// The next queued character, 0 when the queue is empty.
char HU_PopChatChar();
// Empties the chat queue and closes the chat input.
void HU_FlushChat();
// Sends the command words from `first` on to `target` (0 everyone, slot + 1
// one player, ~slot that player's team) as net text command 5.
void HU_SendSay(int target, int first);
// Handler of net text command 5 from `sender`; reads nothing at or past end.
void HU_ReceiveSay(const uint8_t **cursor, const uint8_t *end, int sender);

// The scores screen: one row per player or team.
constexpr int HU_MAXROWS = 32;
constexpr int HU_SHOWNROWS = 10; // rows the screen draws at most
struct rankrow_t {
    int32_t score;
    int key; // the player slot, or the team key (colour or skin)
    int colour;
    const char *name;
};
// Change callback of `teamplay`: rebuilds the team names.
void HU_TeamplayChanged();
// Team rows of the playing slots; totals[key], when given, receives each
// team's sum (room for 33 keys). Returns the row count.
int HU_SumTeamScores(rankrow_t *rows, int32_t *totals);
// Player rows best first (ties: the later slot first); returns the count.
int HU_RankPlayers(rankrow_t *rows);
// "%d:%02d.%02d" of a time in tics: minutes, seconds, tics 0..34.
void HU_FormatRaceTime(char *out, size_t size, int32_t tics);
void HU_DrawRankingList(int x, int y, const rankrow_t *rows, int count, int highlight);
// The rows the scores screen shows (teams with `teamplay` on, else players),
// at most HU_SHOWNROWS; rows needs room for HU_MAXROWS.
int HU_ScoreRows(rankrow_t *rows);
void HU_PaintTeamScores();
