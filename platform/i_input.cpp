// The SDL event pump, key translation and the mouse.
#include "platform/i_input.h"
#include "core/m_flags.h"

#include <SDL.h>

#include <cstring>

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_keys.h"
#include "game/d_event.h"
#include "platform/i_joystick.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "platform/i_video_local.h"

// Drains SDL's event queue and turns it into game events and window changes. I_PollInput posts the
// joystick state first and then runs I_PumpSdlEvents, which sends keys through I_TranslateSdlKey
// and hands keys, buttons and motion to I_PostEvent. Focus, resize and close events change the
// shared video state and call the game's hooks, each tested for null first. The mouse works by
// relative motion: MouseUsable decides whether it counts, and CentrePointer keeps the pointer away
// from the window's edges.
static const cvchoice_t mouse_choices[] = {{0, "Off"}, {1, "On"}, {2, "Force"}, {0, nullptr}};
cvar_t cv_use_mouse = {"use_mouse", "On", CVF_AUTOSAVE | CVF_ACTION, mouse_choices,
                       I_UpdateMouseGrab};
cvar_t cv_use_mouse2 = {"use_mouse2", "Off", CVF_AUTOSAVE, mouse_choices};

void (*i_focus_lost)();
void (*i_focus_gained)();
bool (*i_resize_allowed)();
void (*i_quit_requested)();

void I_RegisterMouseVariables()
{
    CVAR_Register(&cv_use_mouse);
    CVAR_Register(&cv_use_mouse2);
}

// The first I_UpdateMouseGrab that finds graphics running leaves the pointer where it is; later
// ones centre it.
static bool skip_first_centring = true;
static bool skip_first_grab = true;
// Becomes 1 at the first focus loss in fullscreen, so that the next one leaves fullscreen; a loss
// in a window sets it back to 0.
static int focus_losses;
static bool quit_seen;
static bool app_visible = true;

void I_PollMouse2() {}
void I_PollMouse() {}

void I_PollInput()
{
    if (cv_use_mouse2.value)
        I_PollMouse2();
    // Refreshes the device state that the two joystick calls below read, so it has to run before
    // them.
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_JoystickUpdate();
    I_PostJoystick1Events();
    I_PostJoystick2Events();
    I_PollMouse();
    I_PumpSdlEvents();
}

static void CentrePointer()
{
    SDL_WarpMouse(Uint16(window_size[0] / 2), Uint16(window_size[1] / 2));
}

void I_UpdateMouseGrab()
{
    // Returning here does not use up skip_first_centring, so a change of use_mouse before there is
    // a display has no effect on the later first grab.
    if (!graphics_started && !screen_surface)
        return;
    if (skip_first_centring)
        skip_first_centring = false;
    else
        CentrePointer();
    if (no_mouse || !cv_use_mouse.value) {
        I_ReleaseMouseGrab();
        return;
    }
    if (SDL_WM_GrabInput(SDL_GRAB_QUERY) != SDL_GRAB_ON && grab_allowed)
        SDL_WM_GrabInput(SDL_GRAB_ON);
}

// Special keys are matched first, then the ranges, so a symbol in the switch never reaches the
// range tests: SDLK_PLUS (43) is printable but gives 61, the same code as the equals key.
int I_TranslateSdlKey(int sym)
{
    switch (sym) {
    case SDLK_BACKSPACE:
    case SDLK_TAB:
    case SDLK_RETURN:
    case SDLK_ESCAPE:
    case SDLK_SPACE:
    case SDLK_MINUS:
        return sym;
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_PAUSE:
    case SDLK_KP_EQUALS:
        return 255;
    case SDLK_PLUS:
    case SDLK_EQUALS:
        return 61;
    case SDLK_DELETE:
        return 241;
    case SDLK_KP_PERIOD:
        return 211;
    case SDLK_KP_DIVIDE:
        return 228;
    case SDLK_KP_MULTIPLY:
        return 42;
    case SDLK_KP_MINUS:
        return 202;
    case SDLK_KP_PLUS:
        return 206;
    case SDLK_UP:
        return 230;
    case SDLK_DOWN:
        return 238;
    case SDLK_RIGHT:
        return 235;
    case SDLK_LEFT:
        return 233;
    case SDLK_INSERT:
        return 240;
    case SDLK_HOME:
        return 229;
    case SDLK_END:
        return 237;
    case SDLK_PAGEUP:
        return 231;
    case SDLK_PAGEDOWN:
        return 239;
    case SDLK_F11:
        return 215;
    case SDLK_F12:
        return 216;
    case SDLK_NUMLOCK:
        return 197;
    case SDLK_CAPSLOCK:
        return 186;
    case SDLK_SCROLLOCK:
        return 198;
    case SDLK_RSHIFT:
    case SDLK_LSHIFT:
        return 182;
    case SDLK_RCTRL:
    case SDLK_LCTRL:
        return 157;
    case SDLK_RALT:
    case SDLK_LALT:
        return 184;
    case SDLK_RMETA:
    case SDLK_RSUPER:
        return 220;
    case SDLK_LMETA:
    case SDLK_LSUPER:
        return 219;
    case SDLK_MENU:
        return 221;
    case 0:
        return 0;
    default:
        break;
    }
    if (sym >= SDLK_KP0 && sym <= SDLK_KP9) {
        static const int keypad[10] = {210, 207, 208, 209, 203, 204, 205, 199, 200, 201};
        // Indexed by digit: keypad 7 gives 199, keypad 0 gives 210.
        return keypad[sym - SDLK_KP0];
    }
    // F1 to F10 run from 187 to 196. F11 and F12 do not continue the run and are handled in the
    // switch.
    if (sym >= SDLK_F1 && sym <= SDLK_F10)
        return 187 + (sym - SDLK_F1);
    if (sym >= 32 && sym <= 126)
        return sym;
    if (verbose)
        CON_Output("\x02Unknown Keycode %i, Name: %s\n", sym, SDL_GetKeyName(SDLKey(sym)));
    // Codes from 256 up belong to mouse, joystick and wheel buttons: a key
    // the game has no code for must not pose as one of them.
    int code = sym + 128;
    // Symbol 12 becomes 140, while symbol 160 would become 288 and gives 0, which the event pump
    // does not post.
    return code < 256 ? code : 0;
}

void I_PostEvent(int kind, int data1, int data2, int data3)
{
    event_t ev;
    // Leaves any field of the event not set below at zero.
    std::memset(&ev, 0, sizeof ev);
    ev.kind = kind;
    ev.data1 = data1;
    ev.data2 = data2;
    ev.data3 = data3;
    D_QueueEvent(&ev);
}

static bool MouseUsable()
{
    return !no_mouse && cv_use_mouse.value && app_visible;
}

// One SDL event can report several kinds of focus in its state mask; gain gives the direction for
// all of them.
static void FocusEvent(const SDL_ActiveEvent &a)
{
    if (a.state & SDL_APPACTIVE)
        app_visible = a.gain != 0;
    if (a.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) {
        if (!a.gain) {
            I_ReleaseMouseGrab();
            if (i_focus_lost)
                i_focus_lost();
            // Keys let go while another window has the focus send no release here, so the codes
            // below 256 are cleared or they would stay held.
            std::memset(key_down, 0, 256);
            if (!cv_fullscreen.value) {
                focus_losses = 0;
            } else if (focus_losses == 0) {
                focus_losses = 1;
            } else if (SDL_WM_ToggleFullScreen(screen_surface)) {
                // SDL has already made the switch when this succeeds, so the value is written
                // directly and the mode number is looked up for the unchanged window size. If SDL
                // cannot toggle, the change goes through CVAR_SetInt.
                cv_fullscreen.value = 0;
                vidstate.modenum = I_FindVideoMode(window_size[0], window_size[1]);
            } else {
                CVAR_SetInt(&cv_fullscreen, 0);
            }
        } else {
            if (skip_first_grab)
                skip_first_grab = false;
            else if (cv_use_mouse.value)
                I_UpdateMouseGrab();
            if (i_focus_gained)
                i_focus_gained();
        }
    }
    // The pointer has left the window while the mouse is in use, so it is brought back to the
    // middle.
    if ((a.state & SDL_APPMOUSEFOCUS) && MouseUsable() && !a.gain)
        CentrePointer();
}

static void ResizeEvent(const SDL_ResizeEvent &r)
{
    // The number is stored plus one, so mode 0 is held as 1. The new size waits in this variable;
    // the code below rebuilds the display at the old size.
    if (i_resize_allowed && i_resize_allowed())
        pending_video_mode = I_FindVideoMode(r.w, r.h) + 1;
    if (render_system == RENDER_OPENGL) {
        // The software mode set below would take the OpenGL context away:
        // the window goes back to its size with a new OpenGL surface.
        if (!I_CreateGlSurface(window_size[0], window_size[1], 0))
            I_FatalError("Could not reset vidmode: %s\n", SDL_GetError());
        return;
    }
    int remembered = cv_filter.value;
    if (active_filter)
        CVAR_SetInt(&cv_filter, 1);
    // Cleared first so that the test at the end sees whether a new surface was made and cannot
    // mistake the old one for it.
    screen_surface = nullptr;
    I_SetSoftwareVideoMode(window_size[0], window_size[1], vidstate.bpp * 8,
                           SDL_HWPALETTE | SDL_RESIZABLE);
    I_ApplyPaletteToSurface(screen_surface);
    CVAR_SetInt(&cv_filter, remembered);
    if (!screen_surface)
        I_FatalError("Could not reset vidmode: %s\n", SDL_GetError());
}

void I_PumpSdlEvents()
{
    // SDL's queue is left untouched until graphics have started.
    if (!graphics_started)
        return;
    SDL_Event e;
    int cx = window_size[0] / 2, cy = window_size[1] / 2;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_ACTIVEEVENT:
            FocusEvent(e.active);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int key = I_TranslateSdlKey(e.key.keysym.sym);
            if (key)
                I_PostEvent(e.type == SDL_KEYDOWN ? 0 : 1, key);
            break;
        }
        case SDL_MOUSEMOTION:
            // A position exactly at the centre is taken as the echo of CentrePointer's own warp;
            // posting it would undo the player's movement.
            if (!MouseUsable() || (e.motion.x == cx && e.motion.y == cy))
                break;
            // SDL counts y downwards, so the sign is turned to make an upward movement positive.
            I_PostEvent(3, 0, e.motion.xrel, -e.motion.yrel);
            // In a 640 by 480 window the pointer may roam x 160 to 480 and y 120 to 360 before it
            // is centred again. At the window's edge it could move no further and motion would
            // stop.
            if (e.motion.x < cx - window_size[0] / 4 || e.motion.x > cx + window_size[0] / 4 ||
                e.motion.y < cy - window_size[1] / 4 || e.motion.y > cy + window_size[1] / 4)
                CentrePointer();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (!MouseUsable())
                break;
            int b = e.button.button;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (b == SDL_BUTTON_WHEELUP || b == SDL_BUTTON_WHEELDOWN) {
                // A wheel notch posts a press without a release; the two codes are cleared once
                // the queue is empty.
                if (down)
                    I_PostEvent(0, b == SDL_BUTTON_WHEELUP ? 480 : 481);
            } else if ((b >= 1 && b <= 3) || (b >= 6 && b <= 8)) {
                // Buttons 1 to 3 give 256 to 258, and 6 to 8 give 261 to 263, just below the first
                // joystick code, 264. Numbers 4 and 5 are the wheel.
                I_PostEvent(down ? 0 : 1, 256 + b - 1);
            }
            break;
        }
        case SDL_QUIT:
            if (!quit_seen) {
                quit_seen = true;
                if (i_quit_requested)
                    i_quit_requested();
            }
            break;
        case SDL_VIDEORESIZE:
            ResizeEvent(e.resize);
            break;
        case SDL_VIDEOEXPOSE:
            pending_update = true;
            break;
        default:
            break;
        }
    }
    // Stands in for the release that the wheel never posts, so a notch does not stay held after
    // this pump.
    key_down[480] = 0;
    key_down[481] = 0;
}
