// STAND-IN(render/r_draw): empty drawers and empty slots.
#include "render/r_draw.h"

drawfunc_t colfunc, basecolfunc, wallcolfunc, basewallcolfunc, spanfunc, basespanfunc,
    transcolfunc, fuzzcolfunc, transtransfunc, darkencolfunc;
uint8_t *transtables;

void R_Column8() {}
void R_Column16() {}
void R_WallColumn8() {}
void R_WallColumn16() {}
void R_Span8() {}
void R_Span16() {}
void R_TranslatedColumn8() {}
void R_TranslatedColumn16() {}
void R_BlendColumn8() {}
void R_BlendColumn16() {}
void R_BlendTranslatedColumn8() {}
void R_DarkenColumn8() {}
