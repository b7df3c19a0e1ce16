// Column and span drawers, their slots, translation and translucency tables.
#pragma once

#include <cstdint>

typedef void (*drawfunc_t)();

// Drawer slots, chosen per video mode by the screen set-up.
extern drawfunc_t colfunc, basecolfunc, wallcolfunc, basewallcolfunc, spanfunc, basespanfunc,
    transcolfunc, fuzzcolfunc, transtransfunc, darkencolfunc;

void R_Column8();
void R_Column16();
void R_WallColumn8();
void R_WallColumn16();
void R_Span8();
void R_Span16();
void R_TranslatedColumn8();
void R_TranslatedColumn16();
void R_BlendColumn8();
void R_BlendColumn16();
void R_BlendTranslatedColumn8();
void R_DarkenColumn8();

// 5 x 65536 bytes: TRANSMED, TRANSMOR, TRANSHI, TRANSFIR, TRANSFX1; entry
// [a x 256 + b] is source colour a drawn over screen colour b. Null until loaded.
extern uint8_t *transtables;
