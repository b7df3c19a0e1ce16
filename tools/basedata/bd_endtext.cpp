// Base data: ENKAUL, the 80x25 text-mode screen shown when the program ends.
// Each cell is a character byte and an attribute byte (low nibble the
// foreground colour, high nibble the background).
#include "tools/basedata/bd_local.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// Composes the closing text screen in memory and adds it to the main archive as one lump of 80 *
// 25 * 2 = 4000 bytes. The background is filled first, then the frame and the text are written
// over it, later writes replacing earlier cells.
constexpr int ENDTEXT_COLUMNS = 80;
constexpr int ENDTEXT_ROWS = 25;

// Text-mode colours.
constexpr uint8_t TC_BLUE = 1, TC_CYAN = 3, TC_LIGHTGRAY = 7, TC_YELLOW = 14, TC_WHITE = 15;

uint8_t Attribute(uint8_t fg, uint8_t bg)
{
    // Yellow on blue is 14 | 1 << 4, or 0x1E.
    return uint8_t(fg | (bg << 4));
}

void PutText(std::vector<uint8_t> &screen, int row, int column, const char *text, uint8_t attr)
{
    // Text is cut at the right edge and never wraps. Row and column are not checked, so callers
    // must keep them on the screen.
    for (int i = 0; text[i] && column + i < ENDTEXT_COLUMNS; i++) {
        // Row 3, column 36 is cell 276, at byte 552.
        size_t cell = size_t(row * ENDTEXT_COLUMNS + column + i) * 2;
        screen[cell] = uint8_t(text[i]);
        screen[cell + 1] = attr;
    }
}

void PutCentred(std::vector<uint8_t> &screen, int row, const char *text, uint8_t attr)
{
    // "V E L K" has 7 characters and starts at column 36; the odd spare column falls on the right.
    // Text must fit in 80 columns, or the start could become negative.
    PutText(screen, row, (ENDTEXT_COLUMNS - int(std::strlen(text))) / 2, text, attr);
}

} // namespace

void BD_AddEndText()
{
    const uint8_t frame = Attribute(TC_CYAN, TC_BLUE);
    const uint8_t body = Attribute(TC_LIGHTGRAY, TC_BLUE);
    std::vector<uint8_t> screen(ENDTEXT_COLUMNS * ENDTEXT_ROWS * 2);
    // Every cell needs a space and a colour, since zeroed cells would lose the blue background.
    for (size_t cell = 0; cell < screen.size(); cell += 2) {
        screen[cell] = ' ';
        screen[cell + 1] = body;
    }
    // A frame of plain ASCII, so any terminal shows it as drawn.
    std::string rule = "+" + std::string(ENDTEXT_COLUMNS - 2, '-') + "+";
    PutText(screen, 0, 0, rule.c_str(), frame);
    PutText(screen, ENDTEXT_ROWS - 1, 0, rule.c_str(), frame);
    // The first and last rows are skipped to keep the corners of the rule.
    for (int row = 1; row < ENDTEXT_ROWS - 1; row++) {
        PutText(screen, row, 0, "|", frame);
        PutText(screen, row, ENDTEXT_COLUMNS - 1, "|", frame);
    }

    PutCentred(screen, 3, "V E L K", Attribute(TC_YELLOW, TC_BLUE));
    PutCentred(screen, 5, "Racing and platform adventures on twelve boards",
               Attribute(TC_WHITE, TC_BLUE));
    PutCentred(screen, 8, "Thanks for playing!", Attribute(TC_WHITE, TC_BLUE));
    const char *credits[] = {
        "Programming ............ the VELK developers",
        "Levels and scripts ..... the VELK developers",
        "Pictures and music ..... made by the base-data generator",
        "Node building .......... zdbsp",
    };
    // The four credits take rows 11 to 14, clear of the character names at row 17. A longer list
    // must not reach that row.
    int row = 11;
    for (const char *line : credits)
        PutCentred(screen, row++, line, body);
    PutCentred(screen, 17, "Characters: Zyrel, Fenko, Thornack, Ilu, Pelli, Vun,", body);
    PutCentred(screen, 18, "Osna, Grivel, Misca, Drovak, Corva and Tamsek", body);
    PutCentred(screen, 21, "See you on the track.", Attribute(TC_CYAN, TC_BLUE));

    WW_AddLump(bd_archives[BD_MAIN], "ENKAUL", screen);
}
