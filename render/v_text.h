// Text in the three picture fonts, the palette path and the gamma table.
#pragma once

#include "render/v_video.h"

#include <array>
#include <cstdint>

struct cvar_t;
struct patch_t;

// Glyph tables, filled at heads-up start-up; a slot without a picture is null.
constexpr int HU_FONTSTART = 33; // "!" is slot 0 of the heads-up font
constexpr int HU_FONTSIZE = 94;  // 33 .. 126
constexpr int LT_FONTSTART = 39; // the apostrophe is slot 0 of the title and credits fonts
constexpr int LT_FONTSIZE = 52;  // 39 .. 90
// The HUD, title and credit font glyphs; loaded at start-up, kept for the run.
extern patch_t *hud_font[HU_FONTSIZE];
extern patch_t *title_font[LT_FONTSIZE];
extern patch_t *credit_font[LT_FONTSIZE];

// Loads the three glyph tables ("STCFN%.3d", "LTFNT%.3d", "CRFNT%.3d").
void V_LoadFonts();

// Every palette of the last palette lump, 4 bytes a colour (red, green,
// blue, 255); palette p starts at colour 256 x p; set by each palette load.
extern uint8_t *game_palette;
extern int game_palette_count; // palettes in game_palette
// Gamma row g (0..4) brightens a colour channel.
extern const std::array<std::array<uint8_t, 256>, 5> gamma_table;
// "gamma": the gamma row in use, 0..4; set by the console and saved.
extern cvar_t cv_gamma;
// The gamma row in use (the `gamma` console variable).
int V_GammaLevel();
// Registers gamma (with the client console items).
void V_RegisterGammaVariable();

int V_HudTextWidth(const char *text);
int V_TitleTextWidth(const char *text);
int V_TitleTextHeight(const char *text);
int V_CreditTextWidth(const char *text);
void V_DrawHudText(int x, int y, uint32_t flags, const char *text);
void V_DrawHudTextRight(int x, int y, uint32_t flags, const char *text);
void V_DrawHudTextCentred(int x, int y, uint32_t flags, const char *text);
// Bits 0..6 the character, 8..15 a colour code (1..5), 16..31 flags.
void V_DrawHudChar(int x, int y, uint32_t character);
void V_DrawTitleText(int x, int y, uint32_t flags, const char *text);
void V_DrawCreditText(int x, int y, uint32_t flags, const char *text);

// Fills game_palette from a palette lump through the current gamma row.
void V_BuildGammaPalette(const char *name);
// V_BuildGammaPalette, then makes its first palette current.
void V_ApplyPaletteLump(const char *name);
// Makes palette p of game_palette current; numbers outside it are refused.
void V_SelectPalette(int palette);
void V_OnGammaChange();
void V_OnGlGammaChange();
