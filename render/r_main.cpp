// Stand-in until the module is built.
#include "render/r_main.h"

#include "render/opengl/hwr_main.h"

void R_OnViewSizeChange() {}

// stand-in until the module is built.
int view_resize_pending;
int view_width = 320;
int view_height = 200;
int view_window_x;
int view_window_y;
uint8_t **view_rows = view_rows_first;
uint8_t *view_rows_first[1200];
uint8_t *view_rows_second[1200];

void R_Init() {}
void R_RegisterVariables()
{
    CVAR_Register(&cv_splitscreen);
    CVAR_Register(&cv_gr_md2);
}
void R_RecomputeView()
{
    view_resize_pending = 0;
}
void R_DrawPlayerView(player_t *) {}
void R_PaintBackScreen() {}
void R_RestoreViewBorder() {}

cvar_t cv_splitscreen = {"splitscreen", "0",     0, cv_onoff, nullptr, 0,
                         nullptr,       nullptr, 0, 0,        nullptr};
uint8_t *background_flat;
