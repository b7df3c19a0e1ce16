// One player's input for one tic (8 bytes on the wire and in demos).
#pragma once

#include <cstdint>

struct ticcmd_t {
    int8_t forwardmove; // -50..50, positive forward
    int8_t sidemove;    // -50..50, positive to the right
    int16_t angle;      // high half of the absolute facing angle; bit 0 marks a received command
    int16_t aiming;     // high half of the vertical aiming angle
    uint8_t buttons;    // BT_ bits
    uint8_t pad;        // 0
};

enum : uint8_t {
    BT_FIRE = 0x01,
    BT_USE = 0x02,
    BT_TAUNT = 0x04,
    BT_CAMLEFT = 0x08,
    BT_CAMRIGHT = 0x10,
    BT_LIGHTDASH = 0x20,
    BT_JUMP = 0x40,
    BT_FIRENORMAL = 0x80,
};

// The largest forward and side move a command carries.
constexpr int MAXMOVE = 50;
