// Joysticks: both local players' devices, buttons, hats and axis pairs.
#include "platform/i_joystick.h"
#include "platform/i_input.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "game/d_event.h"

// Opens, polls and closes one joystick for each of two players. A change of a device variable runs
// Open, which first releases the old device; Poll then compares the device with its last state and
// posts button and hat changes, and the axis pairs on each poll. Both players share SDL's joystick
// subsystem: the first to open starts it, and Release stops it once neither player is ready. The
// device records are public, while the state kept between polls lives in players.
cvar_t cv_use_joystick = {"use_joystick", "0", CVF_AUTOSAVE | CVF_ACTION, nullptr, I_OpenJoystick1};
cvar_t cv_use_joystick2 = {"use_joystick2", "0", CVF_AUTOSAVE | CVF_ACTION, nullptr,
                           I_OpenJoystick2};
cvar_t cv_joyscale = {"joyscale", "1", CVF_AUTOSAVE | CVF_ACTION, nullptr, I_JoyScaleChanged};
cvar_t cv_joyscale2 = {"joyscale2", "1", CVF_AUTOSAVE | CVF_ACTION, nullptr, I_JoyScale2Changed};

void I_RegisterJoystickVariables()
{
    CVAR_Register(&cv_use_joystick);
    CVAR_Register(&cv_use_joystick2);
    CVAR_Register(&cv_joyscale);
    CVAR_Register(&cv_joyscale2);
}

joydev_t joystick1 = {nullptr, -1, 0, 1, 0, 0, 0};
joydev_t joystick2 = {nullptr, -1, 0, 1, 0, 0, 0};
bool joy_digital, joy2_digital;

// Per player: the device variable, its messages and key codes.
struct joyplayer_t {
    joydev_t *dev;
    cvar_t *devvar;
    bool *digital;
    // Set after a successful open, but also when a player asked for no usable device; dev->handle
    // is then null, so Poll tests both.
    bool ready;
    uint64_t lastbuttons, lasthats;
    // First codes of the runs: player one has buttons 264 to 295 and hats 296 to 311, player two
    // 376 to 407 and 408 to 423. axiskind is the event kind of the axis pairs.
    int buttonkeys, hatkeys, axiskind;
    const char *opened, *openfailed, *shutdown;
};
static joyplayer_t players[2] = {
    {&joystick1, &cv_use_joystick, &joy_digital, false, 0, 0, 264, 296, 4, "Joystick: %s\n",
     "Couldn't open joystick: %s\n", "I_Joystick: SDL's Joystick system has been shutdown\n"},
    {&joystick2, &cv_use_joystick2, &joy2_digital, false, 0, 0, 376, 408, 6, "Joystick2: %s\n",
     "Couldn't open joystick2: %s\n", "I_Joystick2: SDL's Joystick system has been shutdown\n"},
};

// quantum is kept, since it comes from the joyscale variable and not from the device.
void I_ResetJoystickRecord(joydev_t *record)
{
    if (record->handle)
        SDL_JoystickClose(record->handle);
    record->device = -1;
    record->handle = nullptr;
    record->axes = record->balls = record->hats = record->buttons = 0;
}

// Posts releases for all 48 codes and centres the four axis pairs whatever their last state, so
// nothing stays held when a device goes away.
static void Release(joyplayer_t &p)
{
    p.lastbuttons = p.lasthats = 0;
    for (int i = 0; i < 32; i++)
        I_PostEvent(1, p.buttonkeys + i);
    for (int i = 0; i < 16; i++)
        I_PostEvent(1, p.hatkeys + i);
    for (int pair = 0; pair < 4; pair++)
        I_PostEvent(p.axiskind, pair, 0, 0);
    p.ready = false;
    I_ResetJoystickRecord(p.dev);
    // The handle is closed before this point, and the subsystem is stopped only if the other
    // player does not need it either.
    if (!players[0].ready && !players[1].ready && SDL_WasInit(SDL_INIT_JOYSTICK)) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        if (!p.devvar->value)
            CON_Output("%s", p.shutdown);
    }
}

void I_ReleaseJoystick1()
{
    Release(players[0]);
}
void I_ReleaseJoystick2()
{
    Release(players[1]);
}

static void ListDevices(int from)
{
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; i++)
        CON_Output("#: %d, Name: %s\n", i + from, SDL_JoystickName(i));
}

static void Open(joyplayer_t &p)
{
    Release(p);
    const char *text = p.devvar->text ? p.devvar->text : "0";
    // The text is compared, not the value: a word such as "list" passes this test, becomes 0 in
    // atoi and leads to the device list below.
    if (std::strcmp(text, "0") == 0 || M_FindArgument("-nojoy"))
        return;
    int n = std::atoi(text);
    // Release has just cleared this player's flag, so a flag still set belongs to the other player
    // and the subsystem is already running.
    if (players[0].ready || players[1].ready) {
        I_ResetJoystickRecord(p.dev);
    } else if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
        CON_Output("Couldn't initialize SDL Joystick: %s\n", SDL_GetError());
        p.devvar->value = 0;
        return;
    }
    int count = SDL_NumJoysticks();
    if (count < n) {
        CON_Output("Unable to use that joystick #%d/(%s), it doesn't exist\n", n, text);
        ListDevices(0);
        // Runs while the variable still holds its value, so the shutdown message, printed for a
        // value of 0, is not shown after the error.
        Release(p);
        p.devvar->value = 0;
        return;
    }
    if (count == 0)
        CON_Output("Hmm, I was unable to found any joysticks on this system\n");
    if (n <= 0 || count == 0) {
        if (count) {
            CON_Output("Hmmm, I was able to find %d joysticks on this system\n", count);
            ListDevices(1);
        }
        // No device is opened, yet the player counts as ready, which keeps the subsystem running.
        p.dev->device = n;
        p.ready = true;
        return;
    }
    // The variable counts devices from 1, SDL from 0.
    p.dev->handle = SDL_JoystickOpen(n - 1);
    if (!p.dev->handle) {
        CON_Output(p.openfailed, SDL_GetError());
        Release(p);
        p.devvar->value = 0;
        return;
    }
    CON_Output(p.opened, SDL_JoystickName(n - 1));
    int axes = SDL_JoystickNumAxes(p.dev->handle);
    // The limits match the events: 8 axes make four pairs, 32 buttons fill the button codes and 4
    // hats of 4 directions fill the 16 hat codes.
    p.dev->axes = axes < 8 ? axes : 8;
    int buttons = SDL_JoystickNumButtons(p.dev->handle);
    p.dev->buttons = buttons < 32 ? buttons : 32;
    int hats = SDL_JoystickNumHats(p.dev->handle);
    p.dev->hats = hats < 4 ? hats : 4;
    p.dev->balls = SDL_JoystickNumBalls(p.dev->handle);
    if (axes == -1) {
        p.devvar->value = 0;
    } else {
        p.dev->device = n;
        p.ready = true;
    }
}

void I_OpenJoystick1()
{
    Open(players[0]);
}
void I_OpenJoystick2()
{
    Open(players[1]);
}

static void ScaleChanged(joydev_t &dev, bool &digital, const cvar_t &var)
{
    digital = var.value == 0;
    // Keeps the step from being 0, because 0 stands for digital reading.
    dev.quantum = var.value ? var.value : 1;
}

void I_JoyScaleChanged()
{
    ScaleChanged(joystick1, joy_digital, cv_joyscale);
}
void I_JoyScale2Changed()
{
    ScaleChanged(joystick2, joy2_digital, cv_joyscale2);
}

int I_JoystickAxisValue(int raw, bool digital, int quantum)
{
    // Brings -32768..32767 to -1024..1023. In digital reading a raw 16384 gives 512 and counts as
    // 1, while 16383 gives 511 and counts as 0.
    int v = raw / 32; // C++ division rounds toward zero
    if (digital)
        return v < -511 ? -1 : (v > 511 ? 1 : 0);
    // The cut comes before the dead zone and can push a value into it: raw 5000 gives 156, which a
    // step of 10 cuts to 150 and so to 0, while a step of 1 keeps 156.
    if (quantum > 1)
        v = v / quantum * quantum;
    if (v >= -153 && v <= 153)
        v = 0;
    return v;
}

// Each hat owns four bits, so left on hat 1 sets bit 6; a diagonal sets two bits.
uint64_t I_JoystickHatBits(int hat, unsigned position)
{
    uint64_t bits = 0;
    if (position & SDL_HAT_UP)
        bits |= uint64_t(1) << (4 * hat);
    if (position & SDL_HAT_DOWN)
        bits |= uint64_t(1) << (4 * hat + 1);
    if (position & SDL_HAT_LEFT)
        bits |= uint64_t(1) << (4 * hat + 2);
    if (position & SDL_HAT_RIGHT)
        bits |= uint64_t(1) << (4 * hat + 3);
    return bits;
}

static void Poll(joyplayer_t &p)
{
    if (!p.ready || !p.dev->handle)
        return;
    joydev_t &d = *p.dev;
    uint64_t buttons = 0, hats = 0;
    for (int i = 0; i < d.buttons; i++)
        if (SDL_JoystickGetButton(d.handle, i))
            buttons |= uint64_t(1) << i;
    for (int h = 0; h < d.hats; h++)
        hats |= I_JoystickHatBits(h, SDL_JoystickGetHat(d.handle, h));
    for (int i = 0; i < 32; i++) {
        uint64_t bit = uint64_t(1) << i;
        // The exclusive-or leaves the bits that changed since the last poll, so a held button is
        // posted once and not on each poll.
        if ((buttons ^ p.lastbuttons) & bit)
            I_PostEvent((buttons & bit) ? 0 : 1, p.buttonkeys + i);
    }
    for (int j = 0; j < 16; j++) {
        uint64_t bit = uint64_t(1) << j;
        if ((hats ^ p.lasthats) & bit)
            I_PostEvent((hats & bit) ? 0 : 1, p.hatkeys + j);
    }
    p.lastbuttons = buttons;
    p.lasthats = hats;
    for (int pair = 3; pair >= 0; pair--) {
        // Axes the device lacks read as 0: with three axes, pair 1 takes x from axis 2 and has y
        // at 0.
        int x = d.axes > 2 * pair ? SDL_JoystickGetAxis(d.handle, 2 * pair) : 0;
        int y = d.axes > 2 * pair + 1 ? SDL_JoystickGetAxis(d.handle, 2 * pair + 1) : 0;
        I_PostEvent(p.axiskind, pair, I_JoystickAxisValue(x, *p.digital, d.quantum),
                    I_JoystickAxisValue(y, *p.digital, d.quantum));
    }
}

void I_PostJoystick1Events()
{
    Poll(players[0]);
}
void I_PostJoystick2Events()
{
    Poll(players[1]);
}

// Starts SDL's joystick part for the question when it is not running.
static bool BeginQuery(bool &started)
{
    // Tells the caller whether it must stop the subsystem again; stopping one that was already
    // running would close the players' devices.
    started = false;
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        return true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0)
        return false;
    started = true;
    return true;
}

int I_JoystickDeviceCount()
{
    bool started;
    if (!BeginQuery(started))
        return 0;
    int n = SDL_NumJoysticks();
    if (started)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return n;
}

const char *I_JoystickDeviceName(int n)
{
    bool started;
    if (!BeginQuery(started))
        return "NA";
    // The name is copied because the subsystem may be stopped before returning. The next call
    // overwrites it.
    static char name[128];
    const char *s = SDL_JoystickName(n - 1);
    std::strncpy(name, s ? s : "", sizeof name - 1);
    // strncpy adds no terminator when the name fills the space.
    name[sizeof name - 1] = 0;
    if (started)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return name;
}
