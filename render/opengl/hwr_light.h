// Dynamic lights and coronas of the OpenGL renderer.
#pragma once

#include "play/p_info.h" // light_t, light_types: the light records the scripts fill

struct mobj_t;
struct polyvertex_t;

constexpr int MAXDYNLIGHTS = 256;

// The lights collected for one view: emptied at the start of each view and
// by the level loader, valid until the next view.
struct dynlightlist_t {
    int32_t count;
    const light_t *type[MAXDYNLIGHTS];
    float position[MAXDYNLIGHTS][3]; // map x, height, map y in map units
    const mobj_t *object[MAXDYNLIGHTS];
};

// The current view's list (one of two, chosen by HWR_SelectLightView).
extern dynlightlist_t *hwr_dynlights;
// Lump of the corona picture, looked up at every OpenGL start-up.
extern int hwr_corona_lump;

// Per OpenGL surface: squared radii, the light texture forgotten, "corona" looked up.
void HWR_InitLights();
void HWR_SelectPlayerLight(bool lit);
void HWR_SelectLightView(int view);
void HWR_ResetDynamicLights();
// Empties both views' lists: the level loader's reset.
void HWR_ResetLevelLights();
// Adds the light of a projected object's sprite, when it throws one.
void HWR_AddObjectLight(const mobj_t *object);
// True when the light's position lies within radius of the box a-b on each axis.
bool HWR_LightTouchesBox(const polyvertex_t &a, const polyvertex_t &b, const float position[3],
                         float radius);
void HWR_MakeLightTexture();
// The alpha a light gives a surface at squared distance dist2, faded with its
// object's remaining tics; -1 when the object has no state.
int HWR_LightAlpha(int index, float dist2, bool fade_at_end_state);
// Additive light passes over a wall of four vertices, after the wall itself.
void HWR_LightWall(polyvertex_t *vertices);
// Additive light passes over a plane polygon (a floor or ceiling at the height
// of its first vertex), after the plane itself; its box is its vertices' extent.
void HWR_LightPlane(polyvertex_t *vertices, int count);
// The coronas of the current view's lights, after the world.
void HWR_DoCoronasLighting();
void HWR_LevelLightsHook();
