// Message boxes and the quit question.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/menu/m_menu.h"
#include "frontend/menu/m_pages.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "render/v_video.h"
#include "sound/s_sound.h"

// Message boxes all share one page, page_message, whose single entry holds the text, the kind and
// the answer routine. OpenBox copies and measures the text, packs the size into the page and makes
// it current; M_HandleMessageKey then passes keys to the routine and M_DrawMessageMenu unpacks the
// size to draw. The quit and end-game questions are such boxes, and their answer routines decide
// for themselves which keys mean yes. A new box replaces the old one, since there is one text
// buffer and one page.
const char *const quit_texts[15] = {
    "Drovak's tied explosives\nto your girlfriend, and\nwill activate them if\nyou press the 'Y' "
    "key!\nPress 'N' to save her!",
    "What would Fenko say if\nhe saw you quitting the game?",
    "Hey!\nWhere do ya think you're goin'?",
    "Forget your studies!\nPlay some more!",
    "The rings won't collect\nthemselves, you know!",
    "Leaving so soon?\nThe next lap is the best one!",
    "You'd rather work than play?",
    "go ahead and leave. see if i care...\n*sniffle*",
    "If you leave now,\nDrovak will take over the world!",
    "Don't quit!\nThere are animals\nto save!",
    "Aw c'mon, just bop\na few more robots!",
    "One more race!\nJust one more, promise!",
    "If you leave, I'll use\nmy tornado attack on you!",
    "Don't go!\nYou might find the hidden\nlevels!",
    "Hit the 'N' key, zyrel!\nThe 'N' key!",
};

// Sounds of a confirmed quit, chosen by (game tic & 0x1C) / 4.
static const int quit_sounds[8] = {25, 23, 37, 22, 39, 40, 41, 3};

// Tics the quit picture stays up.
constexpr uint32_t QUIT_PICTURE_TICS = 105;
// Box placement keeps inside the 320x200 screen: the longest line and the
// number of lines are clamped so that the frame fits.
constexpr int MB_MAXCOLUMNS = 38;
constexpr int MB_MAXLINES = 23;

// The shown message, sanitised; replaced by each new box.
static char message_text[MB_TEXTSIZE];
// The routine of a box of kind 2.
static void (*message_event_routine)(const event_t *event);

static uint32_t GameTic()
{
    return menu_hooks.game_tic ? menu_hooks.game_tic() : I_TicCount();
}

// Copies at most MB_TEXTSIZE - 1 bytes, dropping control bytes but the line feed.
static void CopyMessage(const char *text)
{
    size_t n = 0;
    // Testing n + 1 keeps a byte free for the terminator, so a longer text is cut, not overrun.
    for (const char *p = text; *p && n + 1 < sizeof message_text; p++) {
        // Without the unsigned cast, characters from 128 up could be negative where char is signed
        // and would be dropped as control bytes.
        uint8_t c = static_cast<uint8_t>(*p);
        if (c >= 32 || c == '\n')
            message_text[n++] = static_cast<char>(c);
    }
    message_text[n] = '\0';
}

static void OpenBox(const char *text, void (*routine)(int), int kind)
{
    CopyMessage(text ? text : "");
    if (debug_log) {
        std::fputs(message_text, debug_log);
        std::fflush(debug_log);
    }
    // Opened before current_page is read: from a closed menu, the page to return to is then the
    // main page.
    M_OpenMainPanel();
    // A box over a box returns to the page under the first one.
    if (current_page != &page_message)
        page_message.previous = current_page;
    menuentry_t &e = page_message.entries[0];
    e.text = message_text;
    e.alpha_key = static_cast<uint8_t>(kind);
    // A notice drops its routine, so closing it calls nothing. An event box also gets null here,
    // because its routine has another signature and is kept in message_event_routine.
    e.action.routine = (!routine || kind == MB_NOTICE) ? nullptr : routine;
    e.status = MS_MESSAGE;

    int lines = 1, longest = 0, length = 0, feeds = 0;
    for (const char *p = message_text; *p; p++) {
        if (*p == '\n') {
            if (length > longest)
                longest = length;
            length = 0;
            feeds++;
            lines++;
        } else {
            length++;
        }
    }
    // At 38 columns of 8 pixels x comes out as 152 - 152 = 0; a longer line would push it off the
    // left edge.
    if (longest > MB_MAXCOLUMNS)
        longest = MB_MAXCOLUMNS;
    if (lines > MB_MAXLINES)
        lines = MB_MAXLINES;
    if (feeds > MB_MAXLINES)
        feeds = MB_MAXLINES;
    int height = 8 + 8 * feeds;
    page_message.x = static_cast<int16_t>(152 - 4 * longest);
    page_message.y = static_cast<int16_t>((200 - height) / 2);
    // "You aren't in a game!\nPress a key." has a first line of 21 characters and one feed: x =
    // 152 - 84 = 68, y = (200 - 16) / 2 = 92, and the size packs to 2 * 256 + 21 = 533.
    page_message.last_entry = static_cast<int16_t>(lines * 256 + longest);
    current_page = &page_message;
    entry_on = 0;
}

void M_ShowMessageBox(const char *text, void (*routine)(int key), int kind)
{
    // Clears the routine of an earlier event box. MB_EVENTS is lowered to a question below, as
    // this signature can't take events.
    message_event_routine = nullptr;
    OpenBox(text, routine, kind == MB_EVENTS ? MB_QUESTION : kind);
}

void M_ShowEventBox(const char *text, void (*routine)(const event_t *event))
{
    OpenBox(text, nullptr, MB_EVENTS);
    message_event_routine = routine;
}

void M_ReturnFromMessage()
{
    if (page_message.previous)
        M_EnterPage(page_message.previous);
}

// The message box's share of the responder: the entry at hand is the box.
bool M_HandleMessageKey(const event_t *ev, int key)
{
    menuentry_t &e = page_message.entries[0];
    if (e.alpha_key == MB_EVENTS) {
        if (ev->kind == EV_KEYDOWN && message_event_routine)
            message_event_routine(ev);
        return true;
    }
    // Other keys are swallowed, so the page below never sees them. The keys let through include
    // 'n', space and ESCAPE, so a routine must test for a yes itself.
    if (key != ' ' && key != 'n' && key != 'y' && key != KEY_ESCAPE && key != KEY_ENTER)
        return true;
    // The routine runs while the box is still current; the box is left afterwards whatever the key
    // was.
    if (e.action.routine)
        e.action.routine(key);
    M_ReturnFromMessage();
    return true;
}

void M_DrawMessageMenu()
{
    int lines = page_message.last_entry >> 8;
    int width = page_message.last_entry & 0xFF;
    M_DrawFramedBox(page_message.x, page_message.y - 8, width, lines);
    const char *text = page_message.entries[0].text;
    if (!text)
        return;
    int y = page_message.y;
    const char *p = text;
    for (int line = 0; *p && line < MB_MAXLINES; line++) {
        const char *end = std::strchr(p, '\n');
        size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // The segment buffer needs room for a terminator, so 255 characters is the longest line
        // drawn.
        if (len >= 256) {
            CON_Output("M_DrawMessageMenu: too long segment in %s\n", text);
            return;
        }
        char segment[256];
        std::memcpy(segment, p, len);
        segment[len] = '\0';
        V_DrawHudText((320 - V_HudTextWidth(segment)) / 2, y + 8 * line, 0, segment);
        if (!end)
            break;
        p = end + 1;
    }
}

void M_AskQuit(int)
{
    char text[200];
    // The text may live on the stack because OpenBox copies it.
    std::snprintf(text, sizeof text, "%s\n\n(press 'y' to quit)", quit_texts[GameTic() % 15]);
    M_ShowMessageBox(text, M_QuitNow, MB_QUESTION);
}

void M_QuitNow(int key)
{
    if (key != 'y' && key != KEY_ENTER)
        return;
    if (!netgame && !devmode) {
        // The mask keeps bits 2 to 4, giving an index of 0 to 7 that changes every four tics: tic
        // 45 gives 12 / 4 = 3, sound 22.
        S_PlaySfx(nullptr, quit_sounds[(GameTic() & 0x1C) / 4]);
        uint32_t until = I_TicCount() + QUIT_PICTURE_TICS;
        // This loop blocks, so it measures time by the platform's tics rather than the game's, and
        // presents each frame itself.
        while (I_TicCount() < until) {
            V_DrawPatchWithFlags(
                0, 0, 0, static_cast<const patch_t *>(W_LoadPatchByName("DEMOQUIT", ZT_CACHE)));
            I_PresentFrame();
            I_YieldCpu();
        }
    }
    I_ExitGame();
}

void M_AskEndGame(int)
{
    if (demo_playback || demo_recording)
        return;
    M_ShowMessageBox("are you sure you want to end the game?\n\npress y or n.", M_EndGameResponse,
                     MB_QUESTION);
}

void M_EndGameResponse(int key)
{
    if (key != 'y' && key != KEY_ENTER)
        return;
    if (page_message.previous)
        page_message.previous->last_entry = entry_on;
    M_CloseMenus(true);
    // The exit is only requested for the next frame, so M_HandleMessageKey can still finish after
    // this returns.
    if (menu_hooks.request_exit_game)
        menu_hooks.request_exit_game();
}

void M_EndCurrentGameResponse(int key)
{
    if ((key == 'y' || key == KEY_ENTER) && menu_hooks.request_exit_game)
        menu_hooks.request_exit_game();
}
