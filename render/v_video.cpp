// 2D drawing into the software screens. Every routine clips against the four
// edges of its target: positions come from add-on scripts, net text and
// object coordinates, and none may write outside a screen. In 16-bit screens
// the drawers write the 15-bit colour of each palette index.
#include "render/v_video.h"
#include "core/m_flags.h"

#include "core/con_console.h"
#include "core/m_bytes.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_video.h"
#include "render/opengl/hwr_draw.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/v_text.h"

#include <cstring>
#include <vector>

uint16_t v_highcolor[256];

// Outside the software modes the loader hands out hardware patch records.
static const hwrpatch_t *Hardware(const patch_t *picture)
{
    return reinterpret_cast<const hwrpatch_t *>(picture);
}

static const uint8_t *PatchBytes(const patch_t *picture)
{
    return reinterpret_cast<const uint8_t *>(picture);
}

// The drawers draw in modes 1 (software) and 5 (none); everything else is
// the OpenGL renderer's, whose 2D routines take the same arguments.
static bool SoftwareMode()
{
    return render_system == RENDER_SOFTWARE || render_system == RENDER_NONE;
}

static int PatchField(const patch_t *picture, int index)
{
    const uint8_t *p = PatchBytes(picture) + 2 * index;
    if (SoftwareMode())
        return READ_LES16(p);
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int V_PatchWidth(const patch_t *picture)
{
    return PatchField(picture, 0);
}
int V_PatchHeight(const patch_t *picture)
{
    return PatchField(picture, 1);
}
int V_PatchLeftOffset(const patch_t *picture)
{
    return PatchField(picture, 2);
}
int V_PatchTopOffset(const patch_t *picture)
{
    return PatchField(picture, 3);
}

void V_SetPatchLeftOffset(patch_t *picture, int offset)
{
    uint8_t *p = reinterpret_cast<uint8_t *>(picture) + 4;
    if (SoftwareMode()) {
        WRITE_LE16(p, uint16_t(int16_t(offset)));
    } else {
        int16_t v = int16_t(offset);
        std::memcpy(p, &v, sizeof v);
    }
}

bool V_CheckPatch(const uint8_t *lump, size_t size)
{
    if (!lump || size < PATCH_HEADER_BYTES)
        return false;
    int width = READ_LES16(lump);
    int height = READ_LES16(lump + 2);
    if (width <= 0 || height < 0 || size < PATCH_HEADER_BYTES + 4 * size_t(width))
        return false;
    // A column holds at most one post a row and one more; a longer chain
    // (empty posts) would only make every drawer walk it for each column.
    size_t maxposts = size_t(height) + 1;
    // Columns may share posts, and a chain only runs forward: known[pos] is 1
    // + the number of posts from pos to its column's end once checked, so
    // each byte is walked at most once and the check stays linear.
    std::vector<uint16_t> known(size, 0);
    std::vector<size_t> path;
    for (int c = 0; c < width; c++) {
        size_t pos = READ_LE32(lump + PATCH_HEADER_BYTES + 4 * c);
        path.clear();
        size_t posts;
        for (;;) {
            if (pos >= size)
                return false;
            if (known[pos]) {
                posts = known[pos] - 1;
                break;
            }
            if (lump[pos] == 255) {
                posts = 0;
                break;
            }
            if (pos + 1 >= size)
                return false;
            size_t length = lump[pos + 1];
            // top delta, length, pad, pixels, pad
            if (size - pos < length + 4)
                return false;
            path.push_back(pos);
            if (path.size() > maxposts)
                return false;
            pos += length + 4;
        }
        if (path.size() + posts > maxposts)
            return false;
        known[pos] = uint16_t(posts + 1);
        for (size_t i = path.size(); i-- > 0;)
            known[path[i]] = uint16_t(++posts + 1);
    }
    return true;
}

// A software screen and its size; base is null when there is nothing to draw on.
struct target_t {
    uint8_t *base;
    int width, height, bpp;
};

static target_t Target(int screen)
{
    target_t t{nullptr, vidstate.width, vidstate.height, vidstate.bpp};
    // A screen number outside the four draws nothing.
    if (screen >= 0 && screen < NUMSCREENS)
        t.base = screen_buffers[screen];
    if (t.width <= 0 || t.height <= 0 || (t.bpp != 1 && t.bpp != 2))
        t.base = nullptr;
    return t;
}

static inline void PutPixel(const target_t &t, int col, int row, uint8_t index)
{
    size_t at = size_t(row) * size_t(t.width) + size_t(col);
    if (t.bpp == 1)
        t.base[at] = index;
    else
        std::memcpy(t.base + 2 * at, &v_highcolor[index], 2);
}

// 16.16 quotient 1.0 / n, the per-pixel source step at scale n.
static int32_t StepFor(int n)
{
    return n > 0 ? 65536 / n : 65536;
}

// Scale factors of the current screen, never below 1 so a screen smaller
// than 320x200 still draws.
static int DupX()
{
    return vidstate.dupx > 0 ? vidstate.dupx : 1;
}
static int DupY()
{
    return vidstate.dupy > 0 ? vidstate.dupy : 1;
}
static bool InexactX()
{
    return vidstate.fdupx != float(vidstate.dupx);
}
static bool InexactY()
{
    return vidstate.fdupy != float(vidstate.dupy);
}

// The centring of the virtual screen on a screen that is no exact multiple
// of 320x200, by the snapping bits of a flags word.
static void Centre(uint32_t flags, int64_t &col, int64_t &row)
{
    if (InexactX()) {
        int spare = vidstate.width - DupX() * 320;
        if (flags & VF_SNAPRIGHT)
            col += spare;
        else if (!(flags & VF_SNAPLEFT))
            col += spare / 2;
    }
    if (InexactY()) {
        int spare = vidstate.height - DupY() * 200;
        if (flags & VF_SNAPBOTTOM)
            row += spare;
        else if (!(flags & VF_SNAPTOP))
            row += spare / 2;
    }
}

static void ClearScreen0()
{
    target_t t = Target(0);
    if (t.base)
        std::memset(t.base, 0, size_t(t.width) * size_t(t.height) * size_t(t.bpp));
}

enum drawmode_t { DM_COPY, DM_REMAP, DM_BLEND };

// How a picture maps onto the screen: its first pixel, the number of
// destination columns, the 16.16 source steps, and how post tops and
// lengths scale (value x num / den rows).
struct drawjob_t {
    int64_t col0, row0; // 64 bits: positions from scripts may be anything
    int destcols;
    int32_t colstep, rowstep;
    int postnum, postden;
    drawmode_t mode;
    const uint8_t *map; // remap (256 bytes) or translucency table (65536)
    bool pow2rule;      // a post not a power of two long may end early
};

// The common case of text and most pictures, 1:1 and copied (or remapped)
// onto an 8-bit screen with every column inside it: the same pixels as the
// general loop below, without its per-pixel checks.
static bool DrawColumnsPlain(const target_t &t, const uint8_t *bytes, int width,
                             const drawjob_t &job)
{
    if (t.bpp != 1 || job.colstep != 65536 || job.rowstep != 65536 || job.postnum != job.postden ||
        (job.mode != DM_COPY && job.mode != DM_REMAP) || job.col0 < 0 || job.row0 < 0 ||
        job.destcols > width || job.col0 + job.destcols > t.width || job.row0 >= t.height)
        return false;
    const uint8_t *map = job.mode == DM_REMAP ? job.map : nullptr;
    size_t pitch = size_t(t.width);
    for (int dc = 0; dc < job.destcols; dc++) {
        uint8_t *column = t.base + size_t(job.col0) + size_t(dc);
        const uint8_t *post = bytes + READ_LE32(bytes + PATCH_HEADER_BYTES + 4 * size_t(dc));
        while (post[0] != 255) {
            int length = post[1];
            const uint8_t *source = post + 3;
            int64_t rowstart = job.row0 + post[0];
            int64_t count = length;
            if (rowstart + count > t.height)
                count = t.height - rowstart;
            uint8_t *dest = column + size_t(rowstart) * pitch;
            if (map)
                for (int64_t k = 0; k < count; k++, dest += pitch)
                    *dest = map[source[k]];
            else
                for (int64_t k = 0; k < count; k++, dest += pitch)
                    *dest = source[k];
            post += length + 4;
        }
    }
    return true;
}

static void DrawColumns(const target_t &t, const patch_t *picture, const drawjob_t &job)
{
    const uint8_t *bytes = PatchBytes(picture);
    int width = READ_LES16(bytes);
    if (job.col0 >= t.width || job.col0 + job.destcols <= 0 || job.row0 >= t.height)
        return;
    if (DrawColumnsPlain(t, bytes, width, job))
        return;
    int64_t colfrac = 0;
    for (int dc = 0; dc < job.destcols; dc++, colfrac += job.colstep) {
        int64_t col = job.col0 + dc;
        int64_t srccol = colfrac >> 16;
        if (col < 0)
            continue;
        if (col >= t.width || srccol >= width)
            break;
        const uint8_t *post = bytes + READ_LE32(bytes + PATCH_HEADER_BYTES + 4 * srccol);
        while (post[0] != 255) {
            int length = post[1];
            const uint8_t *source = post + 3;
            int64_t rowstart = job.row0 + post[0] * job.postnum / job.postden;
            int count = length * job.postnum / job.postden;
            bool pow2 = length && !(length & (length - 1));
            for (int k = 0; k < count; k++) {
                int64_t row = rowstart + k;
                if (row >= t.height)
                    break;
                int64_t index = (int64_t(k) * job.rowstep) >> 16;
                if (index >= length)
                    break;
                if (row >= 0) {
                    uint8_t pixel = source[index];
                    if (job.mode == DM_REMAP && job.map) {
                        PutPixel(t, int(col), int(row), job.map[pixel]);
                    } else if (job.mode == DM_BLEND) {
                        size_t at = size_t(row) * size_t(t.width) + size_t(col);
                        if (t.bpp == 1) {
                            t.base[at] = job.map[pixel * 256 + t.base[at]];
                        } else {
                            // 15-bit screens have no palette index to look
                            // up: the two colours are averaged.
                            uint16_t under;
                            std::memcpy(&under, t.base + 2 * at, 2);
                            uint16_t over = v_highcolor[pixel];
                            uint16_t mix = uint16_t(((under & 0x7BDE) + (over & 0x7BDE)) >> 1);
                            std::memcpy(t.base + 2 * at, &mix, 2);
                        }
                    } else {
                        PutPixel(t, int(col), int(row), pixel);
                    }
                }
                if (job.pow2rule && !pow2 &&
                    (int64_t(k) + 2) * job.rowstep > int64_t(length) * 65536)
                    break;
            }
            post += length + 4;
        }
    }
}

// The shared placement of the main, blended and remapped drawers: fills the
// first pixel of job from the virtual (or real) position of the picture's
// top left corner.
static void Place(int64_t x0, int64_t y0, uint32_t flags, const patch_t *picture, int dupx,
                  int dupy, drawjob_t &job)
{
    if (flags & VF_REALPOS) {
        job.col0 = x0;
        job.row0 = y0;
        return;
    }
    job.col0 = x0 * dupx;
    job.row0 = y0 * dupy;
    if (flags & VF_NOSCALE)
        return;
    Centre(flags, job.col0, job.row0);
    // A full-screen picture on a screen of inexact factors gets black bars.
    if (x0 == 0 && y0 == 0 && V_PatchWidth(picture) == 320 && V_PatchHeight(picture) == 200 &&
        (InexactX() || InexactY()))
        ClearScreen0();
}

static void FillScale(drawjob_t &job, const patch_t *picture, int dupx, int dupy)
{
    job.destcols = V_PatchWidth(picture) * dupx;
    job.colstep = StepFor(dupx);
    job.rowstep = StepFor(dupy);
    job.postnum = dupy;
    job.postden = 1;
}

// The software form of the main and remapped drawers: job brings the mode and
// map, the picture's offsets and the flags place and scale it.
static void DrawPlaced(int x, int y, uint32_t flags, const patch_t *picture, drawjob_t job)
{
    target_t t = Target(int(flags & VF_SCREENMASK));
    if (!t.base)
        return;
    int dupx = (flags & VF_NOSCALE) ? 1 : DupX();
    int dupy = (flags & VF_NOSCALE) ? 1 : DupY();
    FillScale(job, picture, dupx, dupy);
    Place(int64_t(x) - V_PatchLeftOffset(picture), int64_t(y) - V_PatchTopOffset(picture), flags,
          picture, dupx, dupy, job);
    DrawColumns(t, picture, job);
}

void V_DrawPatchWithFlags(int x, int y, uint32_t flags, const patch_t *picture)
{
    if (!picture)
        return;
    if (!SoftwareMode()) {
        HWR_DrawPatch2D(Hardware(picture), x, y, flags);
        return;
    }
    drawjob_t job{};
    job.mode = DM_COPY;
    job.pow2rule = true;
    DrawPlaced(x, y, flags, picture, job);
}

void V_DrawRawPatch(int x, int y, int screen, const patch_t *picture)
{
    if (!picture)
        return;
    if (!SoftwareMode()) {
        HWR_DrawPatch2D(Hardware(picture), x, y, VF_REALPOS | VF_NOSCALE);
        return;
    }
    target_t t = Target(screen);
    if (!t.base)
        return;
    drawjob_t job{};
    FillScale(job, picture, 1, 1);
    job.col0 = int64_t(x) - V_PatchLeftOffset(picture);
    job.row0 = int64_t(y) - V_PatchTopOffset(picture);
    job.mode = DM_COPY;
    DrawColumns(t, picture, job);
}

void V_DrawPatchBlended(int x, int y, uint32_t flags, const patch_t *picture)
{
    if (!picture)
        return;
    if (!SoftwareMode()) {
        HWR_DrawPatchBlended(Hardware(picture), x, y, flags);
        return;
    }
    if (!transtables)
        return;
    target_t t = Target(int(flags & VF_SCREENMASK));
    if (!t.base)
        return;
    int dupx = DupX(), dupy = DupY();
    const uint8_t *table = transtables;
    if (flags & VF_TRANS2)
        table += 65536;
    else if (flags & VF_TRANS3)
        table += 2 * 65536;
    int left = V_PatchLeftOffset(picture), top = V_PatchTopOffset(picture);
    if (!(flags & VF_RAWOFFSETS)) {
        left *= dupx;
        top *= dupy;
    }
    drawjob_t job{};
    FillScale(job, picture, dupx, dupy);
    Place(int64_t(x) - left, int64_t(y) - top, flags, picture, dupx, dupy, job);
    job.mode = DM_BLEND;
    job.map = table;
    DrawColumns(t, picture, job);
}

void V_DrawPatchThroughMap(int x, int y, uint32_t flags, const patch_t *picture,
                           const uint8_t *remap)
{
    if (!picture)
        return;
    if (!SoftwareMode()) {
        HWR_DrawPatchRemapped(Hardware(picture), x, y, flags, remap);
        return;
    }
    drawjob_t job{};
    job.mode = DM_REMAP;
    job.map = remap;
    DrawPlaced(x, y, flags, picture, job);
}

static void DrawHalfSize(int x, int y, uint32_t flags, const patch_t *picture, const uint8_t *remap)
{
    if (!picture)
        return;
    if (!SoftwareMode()) {
        if (!(flags & VF_REALPOS)) {
            x = int(vidstate.fdupx * float(x));
            y = int(vidstate.fdupy * float(y));
            flags |= VF_REALPOS;
        }
        HWR_DrawPatchHalfSizeRemapped(Hardware(picture), x, y, flags, remap);
        return;
    }
    target_t t = Target(int(flags & VF_SCREENMASK));
    if (!t.base)
        return;
    int dupx = DupX(), dupy = DupY();
    drawjob_t job{};
    if (dupx < 2 || dupy < 2) {
        // Every other column at scale 1; vertically half of dupy, so a
        // post covers length x dupy / 2 rows (every other row at dupy 1).
        int rows = dupy < 2 ? 1 : dupy;
        job.destcols = V_PatchWidth(picture) / 2;
        job.colstep = 2 * 65536;
        job.rowstep = 2 * 65536 / rows;
        job.postnum = rows;
        job.postden = 2;
    } else {
        FillScale(job, picture, dupx / 2, dupy / 2);
    }
    job.col0 = (int64_t(x) - V_PatchLeftOffset(picture)) * dupx;
    job.row0 = (int64_t(y) - V_PatchTopOffset(picture)) * dupy;
    Centre(flags, job.col0, job.row0);
    job.mode = remap ? DM_REMAP : DM_COPY;
    job.map = remap;
    DrawColumns(t, picture, job);
}

void V_DrawPatchHalfSize(int x, int y, uint32_t flags, const patch_t *picture)
{
    // The OpenGL form takes the base colormap as its (identity) remap.
    DrawHalfSize(x, y, flags, picture, SoftwareMode() ? nullptr : colormaps);
}

void V_DrawPatchHalfSizeRemapped(int x, int y, uint32_t flags, const patch_t *picture,
                                 const uint8_t *remap)
{
    DrawHalfSize(x, y, flags, picture, remap);
}

void V_TileScreenWithPatch(const patch_t *picture)
{
    if (!picture)
        return;
    bool software = SoftwareMode();
    target_t t = Target(0);
    if (software && !t.base)
        return;
    int stepx = V_PatchWidth(picture) * DupX();
    int stepy = V_PatchHeight(picture) * DupY();
    if (stepx <= 0 || stepy <= 0)
        return;
    int left = V_PatchLeftOffset(picture), top = V_PatchTopOffset(picture);
    for (int x = 0; x < t.width; x += stepx) {
        for (int y = 0; y < t.height; y += stepy) {
            bool whole = x + stepx < t.width && y + stepy < t.height;
            if (!whole && !software) {
                HWR_DrawTilePatch(Hardware(picture), x, y, VF_REALPOS);
                continue;
            }
            if (!whole &&
                (x - left < 0 || y - top < 0 || x - left >= t.width || y - top >= t.height))
                continue;
            // Partial tiles rely on the drawer's clipping at the far edges.
            V_DrawPatchWithFlags(x, y, VF_REALPOS, picture);
        }
    }
}

// Clips a rectangle of real pixels to the target; false when nothing is
// left, else the rectangle as plain ints inside the screen.
static bool ClipRect(const target_t &t, int64_t x, int64_t y, int64_t w, int64_t h, int &cx,
                     int &cy, int &cw, int &ch)
{
    int64_t x2 = x + w, y2 = y + h;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (x2 > t.width)
        x2 = t.width;
    if (y2 > t.height)
        y2 = t.height;
    if (x2 <= x || y2 <= y)
        return false;
    cx = int(x);
    cy = int(y);
    cw = int(x2 - x);
    ch = int(y2 - y);
    return true;
}

void V_FillBox(int x, int y, int w, int h, uint32_t colour)
{
    if (!SoftwareMode()) {
        HWR_FillBox(x, y, w, h, colour);
        return;
    }
    target_t t = Target(0);
    if (!t.base || w <= 0 || h <= 0)
        return;
    int dupx = DupX(), dupy = DupY();
    int64_t bx = int64_t(x) * dupx, by = int64_t(y) * dupy;
    int64_t bw = int64_t(w) * dupx, bh = int64_t(h) * dupy;
    // Boxes touching the virtual top or left edge are not moved.
    if (x && y && x + bw < t.width && y + bh < t.height)
        Centre(colour, bx, by);
    int col, row, cw, ch;
    if (!ClipRect(t, bx, by, bw, bh, col, row, cw, ch))
        return;
    uint8_t index = uint8_t(colour & 255);
    for (int r = row; r < row + ch; r++) {
        if (t.bpp == 1)
            std::memset(t.base + size_t(r) * size_t(t.width) + size_t(col), index, size_t(cw));
        else
            for (int c = col; c < col + cw; c++)
                PutPixel(t, c, r, index);
    }
}

void V_TileFlat(int x, int y, int w, int h, int flatlump)
{
    if (!SoftwareMode()) {
        HWR_TileFlat(x, y, w, h, flatlump);
        return;
    }
    target_t t = Target(0);
    if (!t.base || w <= 0 || h <= 0 || flatlump < 0)
        return;
    size_t size = W_LumpSize(flatlump);
    int side;
    switch (size) {
    case 1024:
        side = 32;
        break;
    case 16384:
        side = 128;
        break;
    case 65536:
        side = 256;
        break;
    case 262144:
        side = 512;
        break;
    case 1048576:
        side = 1024;
        break;
    case 4194304:
        side = 2048;
        break;
    default:
        side = 64;
        break;
    }
    // Any other size is read as 64x64, so a shorter lump is refused.
    if (size < size_t(side) * size_t(side)) {
        CON_Output("V_TileFlat: flat lump of %zu bytes is too short\n", size);
        return;
    }
    const uint8_t *flat = static_cast<const uint8_t *>(W_LoadLumpTagged(flatlump, ZT_CACHE));
    if (!flat)
        return;
    int dupx = DupX(), dupy = DupY();
    int64_t bx = int64_t(x) * dupx, by = int64_t(y) * dupy;
    Centre(0, bx, by);
    int col, row, cw, ch;
    if (!ClipRect(t, bx, by, int64_t(w) * dupx, int64_t(h) * dupy, col, row, cw, ch))
        return;
    // Texel steps count from the rectangle's own corner, on screen or not.
    int64_t i0 = row - by, j0 = col - bx;
    int32_t colstep = StepFor(dupx), rowstep = StepFor(dupy);
    int mask = side - 1;
    for (int r = 0; r < ch; r++) {
        int64_t i = i0 + r;
        const uint8_t *texrow = flat + ((((i * rowstep) >> 16) & mask) * side);
        for (int c = 0; c < cw; c++)
            PutPixel(t, col + c, row + r, texrow[(((j0 + c) * colstep) >> 16) & mask]);
    }
}

void V_TintRect(int x1, int y1, int x2, int y2, int kind)
{
    if (!SoftwareMode()) {
        // RGBA words by kind: White, Orange, Blue, Green (and any other), Gray, Red.
        static const uint32_t fades[6] = {0xFFFFFF00, 0xFF800000, 0x0000FF00,
                                          0x00800000, 0x80808000, 0xFF000000};
        HWR_FadeArea(fades[kind >= 0 && kind <= 5 ? kind : 3], y2);
        return;
    }
    target_t t = Target(0);
    if (!t.base)
        return;
    if (y1 < 0)
        y1 = 0;
    if (y2 > t.height)
        y2 = t.height;
    if (t.bpp == 2) {
        if (x1 < 0)
            x1 = 0;
        if (x2 > t.width)
            x2 = t.width;
        for (int r = y1; r < y2; r++)
            for (int c = x1; c < x2; c++) {
                uint8_t *p = t.base + 2 * (size_t(r) * size_t(t.width) + size_t(c));
                uint16_t v;
                std::memcpy(&v, p, 2);
                v = uint16_t(((v & 0x7BDE) + 0x1E0) >> 1);
                std::memcpy(p, &v, 2);
            }
        return;
    }
    if (kind < 0 || kind > 5)
        kind = 3;
    const uint8_t *tint = console_tints[kind];
    if (!tint)
        return;
    // Whole 4-pixel groups, as the 32-bit word loop of the table tint.
    int c1 = x1 & ~3, c2 = x2 & ~3;
    if (c1 < 0)
        c1 = 0;
    if (c2 > t.width)
        c2 = t.width;
    for (int r = y1; r < y2; r++) {
        uint8_t *p = t.base + size_t(r) * size_t(t.width);
        for (int c = c1; c < c2; c++)
            p[c] = tint[p[c]];
    }
}

static void DarkenScreen()
{
    target_t t = Target(0);
    if (!t.base)
        return;
    size_t count = size_t(t.width) * size_t(t.height);
    if (t.bpp == 2) {
        for (size_t i = 0; i < count; i++) {
            uint16_t v;
            std::memcpy(&v, t.base + 2 * i, 2);
            v = uint16_t((v & 0x7BDE) >> 1);
            std::memcpy(t.base + 2 * i, &v, 2);
        }
        return;
    }
    if (!colormaps)
        return;
    const uint8_t *row16 = colormaps + 16 * 256;
    for (size_t i = 0; i < count; i++)
        t.base[i] = row16[t.base[i]];
}

void V_DarkenScreenTitle()
{
    if (SoftwareMode())
        DarkenScreen();
    else
        HWR_FadeArea(0x22222220, 0);
}

void V_DarkenScreenMenu()
{
    if (SoftwareMode())
        DarkenScreen();
    else
        HWR_FadeArea(0x01010160, 0);
}

void V_CopyScreenRect(int x, int y, int screen, int rowbytes, int rows, const uint8_t *source)
{
    target_t t = Target(screen);
    if (!t.base || !source || rowbytes <= 0 || rows <= 0)
        return;
    // x counts bytes of a screen row; the block is clipped to the screen.
    int64_t pitch = int64_t(t.width) * t.bpp;
    int64_t skipbytes = x < 0 ? -int64_t(x) : 0, skiprows = y < 0 ? -int64_t(y) : 0;
    int64_t dx = x < 0 ? 0 : x, dy = y < 0 ? 0 : y;
    int64_t n = rowbytes - skipbytes;
    if (dx + n > pitch)
        n = pitch - dx;
    if (n <= 0)
        return;
    for (int64_t r = skiprows; r < rows; r++) {
        int64_t row = dy + r - skiprows;
        if (row >= t.height)
            break;
        std::memcpy(t.base + row * pitch + dx, source + r * rowbytes + skipbytes, size_t(n));
    }
}

void V_CarveScreens()
{
    V_BuildGammaPalette("PLAYPAL");
    for (int i = 0; i < NUMSCREENS; i++)
        screen_buffers[i] = nullptr;
    if (!SoftwareMode() || !vidstate.buffer)
        return;
    size_t bytes = size_t(vidstate.width) * size_t(vidstate.height) * size_t(vidstate.bpp);
    for (int i = 0; i < NUMSCREENS; i++)
        screen_buffers[i] = vidstate.buffer + size_t(i) * bytes;
}
