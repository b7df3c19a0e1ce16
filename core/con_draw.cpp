// The console on screen: the dropped panel (tinted screen or the CONSBACK
// picture), its text rows and input line, and, while it is closed, the
// overlay of recent lines. Everything is drawn through the 2D interface in
// the heads-up font at real pixel positions.
#include "core/con_console.h"

#include "core/cvar_vars.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/hu_stuff.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "render/v_video.h"

#include <cstring>

int con_overlay_bottom;

namespace {

// Real position, no scaling: the console's cells are 8 pixels.
constexpr uint32_t CON_CHARFLAGS = VF_REALPOS | VF_NOSCALE;

// The colour code in effect; a colour byte holds into the following lines
// of the same call.
int colour;

const uint8_t *RingLine(int64_t index)
{
    int64_t line = index % con_line_count;
    if (line < 0)
        line += con_line_count;
    return con_ring + line * con_width;
}

// One ring line at (x, y), characters 8 pixels apart; colour bytes take no width.
void DrawLine(const uint8_t *line, int x, int y)
{
    for (int i = 0; i < con_width; i++) {
        uint8_t c = line[i];
        if (c == 0)
            break;
        if (c >= 0x80) {
            colour = c & 0x7F;
            continue;
        }
        V_DrawHudChar(x, y, uint32_t(c) | uint32_t(colour) << 8 | CON_CHARFLAGS);
        x += 8;
    }
}

void DrawOverlay()
{
    int y = hu_chat_open ? 8 : 0;
    // The five finished lines before the current one, oldest first.
    for (int64_t i = con_cur_line - CON_OVERLAYLINES; i < con_cur_line; i++) {
        if (i < 0)
            continue;
        int slot = int(((i % CON_OVERLAYLINES) + CON_OVERLAYLINES) % CON_OVERLAYLINES);
        if (con_overlay_timers[slot] <= 0)
            continue;
        DrawLine(RingLine(i), 0, y);
        y += 8;
    }
    con_overlay_bottom = y;
}

void DrawPanel()
{
    bool mode5 = render_system == 5;
    if (cv_con_backpic.value == 1 || console_pic_forced) {
        V_DrawPatchWithFlags(0, 0, 0,
                             static_cast<const patch_t *>(W_LoadPatchByName("CONSBACK", ZT_STATIC)));
    } else if (!mode5) {
        V_TintRect(0, 0, vidstate.width, con_cur_height, cv_con_backcolor.value);
    }
    if (con_cur_height <= 19 || mode5)
        return;

    // Text rows above the bottom 20 pixels, the newest visible line lowest;
    // drawn from the top so colour codes carry on into the lines below.
    int64_t newest = con_cur_line - con_scroll;
    if (con_scroll == 0 && con_column == 0)
        newest--;
    int bottom = con_cur_height - 28;
    int rows = (bottom + 8 + 7) / 8;  // rows at least partly on screen
    for (int j = 0; j < rows; j++) {
        int64_t line = newest - (rows - 1 - j);
        if (line < 0 || line <= con_cur_line - con_line_count)
            continue;
        DrawLine(RingLine(line), 8, bottom - 8 * (rows - 1 - j));
    }

    if (con_cur_height == con_target_lines && con_cur_height >= 20 && !con_startup_refresh) {
        const char *input = con_input_history[con_input_index];
        int len = int(strnlen(input, CON_INPUTSIZE));
        int visible = con_width - 11;
        const char *from = len > visible && visible > 0 ? input + (len - visible) : input;
        int x = 8, y = con_cur_height - 12;
        for (const char *p = from; *p; p++, x += 8)
            V_DrawHudChar(x, y, uint8_t(*p) | CON_CHARFLAGS);
        if (con_blink <= 3)
            V_DrawHudChar(x, y, '_' | CON_CHARFLAGS);
    }
}

}  // namespace

void CON_Render()
{
    if (!con_ready || !graphics_started || dedicated)
        return;
    if (con_relayout_needed) {
        con_relayout_needed = false;
        CON_Reformat();
    }
    if (con_width <= 0 || con_line_count <= 0)
        return;
    colour = 0;
    // The 'I' glyph stands 2 pixels further right in the console's cells.
    patch_t *letter_i = hud_font['I' - HU_FONTSTART];
    if (letter_i)
        V_SetPatchLeftOffset(letter_i, -2);
    if (con_cur_height == 0) {
        if (gamestate == 1 || gamestate == 2 || gamestate == 8 || gamestate == 13)
            DrawOverlay();
    } else {
        DrawPanel();
    }
    if (letter_i)
        V_SetPatchLeftOffset(letter_i, 0);
}
