// The console on the screen: the dropped console with its background, text
// and input line, or the overlay lines of recent messages while it is closed.
#include "render/con_draw.h"

#include <cstring>

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "render/v_text.h"
#include "render/v_video.h"

constexpr uint32_t CON_DRAWFLAGS = 0x90000;

// Draws one ring line (or the input line) from x 8 on, following its colour
// codes; the colour holds on into the next line drawn.
static void DrawTextRow(const uint8_t *text, int length, int x, int y, int *colour)
{
    for (int i = 0; i < length && text[i]; i++) {
        uint8_t c = text[i];
        if (c >= 0x80) {
            *colour = c & 0x7F;
            continue;
        }
        if (c >= 32)
            V_DrawHudChar(x, y, uint32_t(c) | (uint32_t(*colour) << 8) | CON_DRAWFLAGS);
        x += 8;
    }
}

static void DrawOverlay(int *colour)
{
    int y = hu_chat_open ? 8 : 0;
    for (int64_t line = con_cur_line - CON_OVERLAYLINES; line < con_cur_line; line++) {
        if (line < 0 || con_overlay_timers[line % CON_OVERLAYLINES] <= 0)
            continue;
        DrawTextRow(CON_RingLine(line), con_width, 0, y, colour);
        y += 8;
    }
    hu_overlay_bottom = y;
}

static void DrawDropped(int *colour)
{
    if (cv_con_backpic.value == 1 || console_pic_forced) {
        if (con_backpic)
            V_DrawPatchWithFlags(0, 0, 0, static_cast<const patch_t *>(con_backpic));
    } else if (render_system != RENDER_NONE) {
        int kind =
            cv_con_backcolor.value >= 0 && cv_con_backcolor.value <= 5 ? cv_con_backcolor.value : 3;
        V_TintRect(0, 0, dedicated ? 0 : vidstate.width, con_cur_height, kind);
    }
    if (con_cur_height > 19 && render_system != RENDER_NONE) {
        int rows = (con_cur_height - 20) / 8;
        int64_t newest = con_cur_line - con_scroll;
        if (con_scroll == 0 && con_column == 0)
            newest--;
        // Top row first, so colours run on downwards.
        for (int row = rows - 1; row >= 0; row--) {
            int64_t line = newest - row;
            if (line < 0 || line <= con_cur_line - con_line_count)
                continue;
            DrawTextRow(CON_RingLine(line), con_width, 8, con_cur_height - 20 - 8 * (row + 1),
                        colour);
        }
    }
    if (con_cur_height == con_target_lines && con_cur_height >= 20 && !con_startup_refresh) {
        const char *input = con_input_history[con_input_index];
        int length = int(std::strlen(input));
        int shown = con_width - 11;
        int from = length > shown ? length - shown : 0;
        int y = con_cur_height - 12;
        DrawTextRow(reinterpret_cast<const uint8_t *>(input + from), length - from, 8, y, colour);
        if (con_blink <= 3)
            V_DrawHudChar(8 + 8 * (length - from), y,
                          uint32_t('_') | (uint32_t(*colour) << 8) | CON_DRAWFLAGS);
    }
}

// Start-up messages and level loading show at once.
static void DrawAndPresent()
{
    CON_Render();
    I_PresentFrame();
}

void CON_SetupDrawing()
{
    con_draw_now = DrawAndPresent;
}

void CON_Render()
{
    if (!con_ready || !graphics_started)
        return;
    if (con_relayout_needed) {
        con_relayout_needed = false;
        CON_Reformat();
    }
    // The letter I stands 2 pixels further right in the console.
    patch_t *letter_i = hud_font['I' - HU_FONTSTART];
    if (letter_i)
        V_SetPatchLeftOffset(letter_i, -2);
    int colour = 0;
    if (con_cur_height == 0) {
        if (gamestate == GS_LEVEL || gamestate == GS_INTERMISSION || gamestate == GS_CUTSCENE ||
            gamestate == GS_CREDITS)
            DrawOverlay(&colour);
    } else {
        DrawDropped(&colour);
    }
    if (letter_i)
        V_SetPatchLeftOffset(letter_i, 0);
}
