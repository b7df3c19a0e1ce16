// The OpenGL driver: its entries and the set-up steps of a new OpenGL surface.
// It is the only code that talks to OpenGL 1.1 and GLU.
#include "render/opengl/gld_driver.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/opengl/hwr_texture.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

float gld_byte_to_float[256];
// Runs during static initialisation, before main; the bool exists only to carry the lambda. Byte
// 128, for example, is 0.50196078 and is stored as 0.501961.
[[maybe_unused]] static const bool byte_to_float_filled = [] {
    // Six decimal places, so every colour byte turns into the same float everywhere.
    for (int i = 0; i < 256; i++)
        gld_byte_to_float[i] = float(std::round(i / 255.0 * 1e6) / 1e6);
    return true;
}();
uint8_t gld_palette[256][4];
float gld_anisotropy_limit;
int gld_texture_format = GL_RGBA;
gldcalls_t gld_calls;

// OpenGL draws as if texturing were off while the bound texture has no image, so binding this name
// gives plain polygon colour without a glDisable.
static constexpr GLuint BLANK_TEXTURE = 1; // bound, never given an image
static constexpr double FAR_CLIP = 15360.0;
static constexpr int CONVERT_SIDE = 2048;

static void (*fatal_error)(const char *, ...);
// The name OpenGL has bound, so SetTexture can skip equal binds; -1 matches no name and forces the
// next bind.
static GLint bound_texture = -1;
// Uploaded textures in upload order, linked through next_upload. The list borrows the mipmap_t
// objects: each must stay alive until ClearMipMapCache unlinks it, because that function and
// GetTextureUsed read through these pointers.
static mipmap_t *upload_first, *upload_last;
// Names are handed out by counting instead of by glGenTextures; they start above BLANK_TEXTURE.
static GLuint next_texture_name = 2;
// The flags of the last SetBlend call, which the next call is compared with. Changing this OpenGL
// state elsewhere without going through SetBlend would make later comparisons skip calls that are
// needed.
static uint32_t last_blend = 0xFFFFFFFFu;
// Copies of OpenGL's viewport and matrices for gluProject in CoronaVisibility; whatever changes
// the real ones has to refresh them.
static GLint view_port[4];
static GLdouble projection_matrix[16], modelview_matrix[16];
// Set by GClipRect and used again by each later SetTransform projection.
static float near_clip = 0.9f;
static int screen_width, screen_height;
static int screen_bytes = 4;
// Zero means no tint; tint_rgb holds the same word split into floats.
static uint32_t tint_word;
static float tint_rgb[3];
static GLint min_filter = GL_LINEAR, mag_filter = GL_LINEAR;
static float anisotropy;
// Remembered from the last SetTransform with a view, so that a call with null keeps the same
// split-screen projection.
static bool split_projection;
static viewtransform_t kept_transform;
static uint8_t *convert_buffer; // CONVERT_SIDE x CONVERT_SIDE RGBA texels, made at first use

static void BindName(GLint name)
{
    gld_calls.bind_texture++;
    glBindTexture(GL_TEXTURE_2D, GLuint(name));
    bound_texture = name;
}

static void BlendFunc(GLenum source, GLenum dest)
{
    gld_calls.blend_func++;
    glBlendFunc(source, dest);
}

int Init(void (*fatal)(const char *, ...))
{
    fatal_error = fatal;
    return 1;
}

// The colour is four bytes in memory order red, green, blue, alpha. The depth of 1 becomes -1 in
// eye space under the flipped z axis, just beyond the default near plane of 0.9; with the 90
// degree projection, coordinates from -1 to 1 then span the viewport. Texturing is switched back
// on because the other drawing code expects it.
void Draw2DLine(const float *start, const float *end, const uint32_t *colour)
{
    const uint8_t *c = reinterpret_cast<const uint8_t *>(colour);
    glDisable(GL_TEXTURE_2D);
    glColor4f(gld_byte_to_float[c[0]], gld_byte_to_float[c[1]], gld_byte_to_float[c[2]],
              gld_byte_to_float[c[3]]);
    glBegin(GL_LINES);
    glVertex3f(start[0], -start[1], 1.0f);
    glVertex3f(end[0], -end[1], 1.0f);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void SetBlend(uint32_t flags)
{
    // Only bits that differ from the last call reach OpenGL. Going from 0x1102 to 0x1104 leaves
    // 0x6 in changed, so one blend function call is made and the depth and texture modes stay
    // untouched.
    uint32_t changed = flags ^ last_blend;
    // The mask leaves out PF_CORONA and PF_NODRAW, which DrawPolygon handles itself and which have
    // no OpenGL state.
    if (changed & 0x73F3F) {
        if (changed & PF_BLENDMASK) {
            // The blend bits are matched as one value: two of them together, such as 0x3, reach
            // the default and draw opaque, just as 0 does.
            switch (flags & PF_BLENDMASK) {
            case PF_MASKED:
                BlendFunc(GL_SRC_ALPHA, GL_ZERO);
                break;
            case PF_TRANSLUCENT:
                BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case PF_ADDITIVE:
                BlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case PF_ENVIRONMENT:
                BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case PF_SUBSTRACTIVE:
                BlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
                break;
            default:
                BlendFunc(GL_ONE, GL_ZERO);
                break;
            }
        }
        if (changed & PF_NOALPHATEST) {
            if (flags & PF_NOALPHATEST)
                glDisable(GL_ALPHA_TEST);
            else
                glEnable(GL_ALPHA_TEST);
        }
        if (changed & PF_DECAL) {
            if (flags & PF_DECAL)
                glEnable(GL_POLYGON_OFFSET_FILL);
            else
                glDisable(GL_POLYGON_OFFSET_FILL);
        }
        // GL_ALWAYS is used instead of disabling the depth test because OpenGL also stops depth
        // writes when the test is disabled, which would defeat PF_OCCLUDE.
        if (changed & PF_NODEPTHTEST)
            glDepthFunc(flags & PF_NODEPTHTEST ? GL_ALWAYS : GL_LEQUAL);
        if ((changed & PF_CLAMP_T) && (flags & PF_CLAMP_T))
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        if ((changed & PF_REPEAT_S) && (flags & PF_REPEAT_S))
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        if ((changed & PF_REPEAT_T) && (flags & PF_REPEAT_T))
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (changed & PF_MODULATED)
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                      flags & PF_MODULATED ? GL_MODULATE : GL_REPLACE);
        if (changed & PF_OCCLUDE)
            glDepthMask(flags & PF_OCCLUDE ? GL_TRUE : GL_FALSE);
        if (flags & PF_NOTEXTURE)
            BindName(BLANK_TEXTURE);
    }
    last_blend = flags;
}

// Share of an 8x8 depth block around the projected centre that the corona
// is in front of, 0..1; negative when it is off the view.
static float CoronaVisibility(const polyvertex_t *v)
{
    // Corners 0 and 2 must be opposite each other for their midpoint to be the centre. The depth
    // of corner 0 stands for the whole polygon.
    GLdouble cx = (v[0].x + v[2].x) * 0.5, cy = (v[0].y + v[2].y) * 0.5, cz = v[0].z;
    GLdouble px, py, pz;
    gluProject(cx, cy, cz, modelview_matrix, projection_matrix, view_port, &px, &py, &pz);
    if (pz < 0.0 || px < -8.0 || py < view_port[1] - 8.0 || px > view_port[2] + 8.0 ||
        py > view_port[1] + view_port[3] + 8.0)
        return -1.0f;
    // Prefilled with the far depth, so a sample that the read leaves unwritten counts as visible
    // until the edge corrections take it off.
    GLfloat depth[64];
    for (float &d : depth)
        d = 1.0f;
    glReadPixels(int(px) - 4, int(py), 8, 8, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
    int count = 0;
    for (float d : depth)
        if (pz <= d + 0.00005)
            count++;
    // Samples beyond the viewport edges do not count.
    if (px < 4)
        count -= int((4 - px) * 8);
    if (py < view_port[1] + 4)
        count -= int((view_port[1] + 4 - py) * 8);
    if (px > view_port[2] - 4)
        count -= int((4 - (view_port[2] - px)) * 8);
    if (py > view_port[1] + view_port[3] - 4)
        count -= int((4 - (view_port[1] + view_port[3] - py)) * 8);
    // With px at 1 and all 64 samples passing, the left edge takes off (4 - 1) * 8 = 24, leaving
    // 40 / 64 = 0.625. Near a corner two edges can remove the same samples twice, so the result
    // may be negative; DrawPolygon then drops the corona.
    return float(count) / 64.0f;
}

// State comes first, then colour, then the optional corona test and the triangle fan. A null
// surface leaves OpenGL's current colour in force, and a count of 0 draws nothing but still
// applies the flags, which DrawMD2 relies on.
void DrawPolygon(polysurface_t *surface, polyvertex_t *vertices, int count, uint32_t flags)
{
    float colour[4] = {0, 0, 0, 0};
    SetBlend(flags);
    if ((last_blend & PF_MODULATED) && surface) {
        for (int i = 0; i < 4; i++)
            colour[i] = gld_byte_to_float[surface->rgba[i]];
        // The tint is averaged with the polygon colour and alpha is left alone: red 1.0 under a
        // tint of red 0 becomes 0.5.
        if (tint_word)
            for (int i = 0; i < 3; i++)
                colour[i] = (tint_rgb[i] + colour[i]) * 0.5f;
        glColor4fv(colour);
    }
    if ((flags & PF_CORONA) && vertices && count >= 3) {
        float visible = CoronaVisibility(vertices);
        // Also catches the negative result for a corona off the view. The blend state set above
        // stays in force after this return.
        if (visible < 0.05f)
            return;
        colour[3] *= visible;
        glColor4fv(colour);
    }
    if (flags & PF_NODRAW)
        return;
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i < count; i++) {
        glTexCoord2f(vertices[i].s, vertices[i].t);
        glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
    }
    glEnd();
    if (flags & PF_CLAMP_T)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (flags & PF_REPEAT_S)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    if (flags & PF_REPEAT_T)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

// A null clearcolour keeps the clear colour set earlier. The depth write state is changed through
// SetBlend so that last_blend stays true, and it remains changed after the clear.
void ClearBuffer(int colour, int depth, const float *clearcolour)
{
    GLbitfield mask = 0;
    if (colour) {
        if (clearcolour)
            glClearColor(clearcolour[0], clearcolour[1], clearcolour[2], clearcolour[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        mask |= GL_DEPTH_BUFFER_BIT;
        // Depth writes must be on for the depth clear to take effect.
        SetBlend(last_blend | PF_OCCLUDE);
    } else {
        SetBlend(last_blend & ~PF_OCCLUDE);
    }
    glClear(mask);
}

// Converts a texture's texels to RGBA; returns what to upload.
static const void *ConvertTexels(const mipmap_t *m)
{
    // Format 6 goes to OpenGL untouched, so its texels must already be RGBA bytes.
    if (m->format == 6)
        return m->texels;
    if (!convert_buffer) {
        convert_buffer =
            static_cast<uint8_t *>(std::calloc(size_t(CONVERT_SIDE) * CONVERT_SIDE, 4));
        if (!convert_buffer)
            return nullptr;
    }
    const uint8_t *src = static_cast<const uint8_t *>(m->texels);
    uint8_t *dst = convert_buffer;
    size_t n = size_t(m->width) * m->height;
    if (!src || n > size_t(CONVERT_SIDE) * CONVERT_SIDE)
        return convert_buffer;
    bool clear247 = m->flags & TF_TRANSPARENT;
    switch (m->format) {
    case 5:
    case 14: {
        // Format 14 follows each palette index with an alpha byte. The pair (10, 128) takes colour
        // 10 with alpha 128, but under TF_TRANSPARENT the palette's own alpha is kept.
        int step = m->format == 14 ? 2 : 1;
        for (size_t i = 0; i < n; i++, src += step, dst += 4) {
            uint8_t index = src[0];
            if (index == 247 && clear247) {
                std::memset(dst, 0, 4);
                continue;
            }
            // The palette is baked into the texels here, so a texture already uploaded shows a new
            // gld_palette only after ClearMipMapCache and another SetTexture.
            std::memcpy(dst, gld_palette[index], 4);
            if (step == 2 && !clear247)
                dst[3] = src[1];
        }
        break;
    }
    case 13:
        // Format 13 is a brightness and alpha pair; the grey is repeated because OpenGL takes
        // luminance from the red component.
        for (size_t i = 0; i < n; i++, src += 2, dst += 4) {
            dst[0] = dst[1] = dst[2] = src[0];
            dst[3] = src[1];
        }
        break;
    default:
        break;
    }
    return convert_buffer;
}

// Null selects the blank texture, a texture with a name is merely bound, and one without is
// converted, uploaded and added to the upload list.
void SetTexture(mipmap_t *m)
{
    if (!m) {
        if (bound_texture != GLint(BLANK_TEXTURE))
            BindName(BLANK_TEXTURE);
        return;
    }
    if (m->gl_name) {
        if (GLint(m->gl_name) != bound_texture)
            BindName(GLint(m->gl_name));
        return;
    }
    const void *pixels = ConvertTexels(m);
    m->gl_name = next_texture_name++;
    // The image and parameter calls below act on the bound texture, so the bind has to come before
    // them.
    BindName(GLint(m->gl_name));
    GLint internal = m->format == 13 ? GL_LUMINANCE_ALPHA : gld_texture_format;
    if (pixels) {
        // A mipmapping filter needs the full chain of levels; with only level 0 OpenGL would treat
        // the texture as incomplete and not apply it.
        if (min_filter == GL_LINEAR_MIPMAP_LINEAR)
            gluBuild2DMipmaps(GL_TEXTURE_2D, internal, m->width, m->height, GL_RGBA,
                              GL_UNSIGNED_BYTE, pixels);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, internal, m->width, m->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m->flags & TF_WRAPX ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m->flags & TF_WRAPY ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    if (gld_anisotropy_limit != 0.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    m->next_upload = nullptr;
    if (upload_last)
        upload_last->next_upload = m;
    else
        upload_first = m;
    upload_last = m;
}

void ReadRect(int x, int y, int width, int height, int pitch, uint16_t *destination)
{
    if (width <= 0 || height <= 0 || !destination)
        return;
    uint8_t *rgb = static_cast<uint8_t *>(std::malloc(size_t(width) * height * 3));
    if (!rgb)
        return;
    // Rows are packed tightly to match the buffer. At width 5 a row is 15 bytes, and the default
    // alignment of 4 would write 16 and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    // A pitch below a packed row would overlap the rows: take the packed row.
    if (pitch < width * 2)
        pitch = width * 2;
    uint8_t *out = reinterpret_cast<uint8_t *>(destination);
    for (int row = 0; row < height; row++) {
        // OpenGL delivers the bottom row first, so rows are taken from the end.
        const uint8_t *s = rgb + size_t(height - 1 - row) * width * 3;
        uint16_t *d = reinterpret_cast<uint16_t *>(out + size_t(row) * pitch);
        // Red 255, green 128, blue 0 becomes 31 << 11 | 32 << 5 | 0, which is 0xFC00.
        for (int i = 0; i < width; i++, s += 3)
            d[i] = uint16_t((s[0] >> 3) << 11 | (s[1] >> 2) << 5 | s[2] >> 3);
    }
    std::free(rgb);
}

static void ReadBack()
{
    glGetIntegerv(GL_VIEWPORT, view_port);
    glGetDoublev(GL_PROJECTION_MATRIX, projection_matrix);
}

void GClipRect(int minx, int miny, int maxx, int maxy, float nearclip)
{
    // The rectangle counts y from the top, OpenGL from the bottom. On a 480 line screen, miny 0
    // and maxy 240 give a viewport starting at 240: the upper half. GLD_SetupModelView must have
    // set screen_height before.
    glViewport(minx, screen_height - maxy, maxx - minx, maxy - miny);
    near_clip = nearclip;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, near_clip, FAR_CLIP);
    glMatrixMode(GL_MODELVIEW);
    ReadBack();
}

void ClearMipMapCache()
{
    for (mipmap_t *m = upload_first; m;) {
        // The link is saved before it is cleared. Zeroing gl_name is what makes the next
        // SetTexture upload the texture again.
        mipmap_t *next = m->next_upload;
        GLuint name = m->gl_name;
        glDeleteTextures(1, &name);
        m->gl_name = 0;
        m->next_upload = nullptr;
        m = next;
    }
    upload_first = upload_last = nullptr;
    // OpenGL falls back to texture 0 when the bound one is deleted. The names can restart at 2
    // because every listed texture is gone and the blank one is kept.
    bound_texture = 0;
    next_texture_name = 2;
}

void SetSpecialState(int id, int value)
{
    switch (id) {
    case 2:
        if (value)
            glEnable(GL_FOG);
        else
            glDisable(GL_FOG);
        break;
    case 3: {
        GLfloat c[4] = {gld_byte_to_float[(value >> 16) & 0xFF],
                        gld_byte_to_float[(value >> 8) & 0xFF], gld_byte_to_float[value & 0xFF],
                        0.0f};
        glFogfv(GL_FOG_COLOR, c);
        break;
    }
    case 4:
        // A density of 1.8 million would overflow a 32-bit product.
        glFogf(GL_FOG_DENSITY, float(int64_t(value) * 1200 / 500000000.0));
        break;
    case 6:
        if (value)
            glEnable(GL_POLYGON_SMOOTH);
        else
            glDisable(GL_POLYGON_SMOOTH);
        break;
    case 7:
        tint_word = uint32_t(value);
        // The tint word has red in its low byte, whereas the fog colour above has red in bits 16
        // to 23.
        tint_rgb[0] = gld_byte_to_float[value & 0xFF];
        tint_rgb[1] = gld_byte_to_float[(value >> 8) & 0xFF];
        tint_rgb[2] = gld_byte_to_float[(value >> 16) & 0xFF];
        break;
    case 8:
        switch (value) {
        case 0:
            min_filter = mag_filter = GL_NEAREST;
            break;
        case 1:
            min_filter = mag_filter = GL_LINEAR;
            break;
        case 2:
            min_filter = GL_LINEAR_MIPMAP_LINEAR;
            mag_filter = GL_LINEAR;
            break;
        case 3:
            min_filter = GL_NEAREST;
            mag_filter = GL_LINEAR;
            break;
        case 4:
            min_filter = GL_LINEAR;
            mag_filter = GL_NEAREST;
            break;
        default:
            break;
        }
        // Filters are applied and mipmaps built at upload only, so a new filter takes effect by
        // having every texture uploaded again.
        ClearMipMapCache();
        break;
    case 9:
        anisotropy = std::fmin(float(value), gld_anisotropy_limit);
        if (gld_anisotropy_limit != 0.0f)
            ClearMipMapCache();
        break;
    case 77:
        if (value == 0)
            ClearBuffer(0, 1, nullptr);
        break;
    default:
        break;
    }
}

void DrawMD2(int *commands, void *frame, void *position, float scale)
{
    // Draws nothing: it sets masked blending, depth writes and modulation. With no surface, the
    // model takes OpenGL's current colour.
    DrawPolygon(nullptr, nullptr, 0, 0x40001101);
    const float *pos = static_cast<const float *>(position);
    // The frame holds a pointer to its vertices 16 bytes in. Each vertex is six floats, of which
    // the first three are the position used below.
    const float *verts =
        *reinterpret_cast<float *const *>(static_cast<char *>(frame) + 4 * sizeof(int32_t));
    glPushMatrix();
    glTranslatef(pos[0], pos[1], pos[2]);
    // OpenGL applies these to a vertex in reverse: scaling, the turn by pos[3] about x, the turn
    // by pos[4] about y, then the move to the position.
    glRotatef(pos[4], 0.0f, -1.0f, 0.0f);
    glRotatef(pos[3], -1.0f, 0.0f, 0.0f);
    glScalef(scale, scale, scale);
    // Each command is a signed count, negative for a fan and positive for a strip, followed by
    // that many triples of s, t and vertex index; a count of 0 ends the list. A lone triangle is
    // 3, nine words, 0.
    for (int n = *commands++; n != 0; n = *commands++) {
        glBegin(n < 0 ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP);
        for (int i = std::abs(n); i > 0; i--, commands += 3) {
            float st[2];
            // The words hold the bit patterns of floats, so they are copied rather than converted.
            std::memcpy(st, commands, sizeof st);
            const float *v = verts + size_t(commands[2]) * 6;
            glTexCoord2f(st[0], st[1]);
            glVertex3f(v[0] * 0.5f, v[1] * 0.5f, v[2] * 0.5f);
        }
        glEnd();
    }
    glPopMatrix();
}

void SetTransform(viewtransform_t *t)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (t) {
        kept_transform = *t;
        glScalef(t->scalex, t->scaley, -t->scalez);
        glRotatef(t->anglex, 1.0f, 0.0f, 0.0f);
        glRotatef(t->angley + 270.0f, 0.0f, 1.0f, 0.0f);
        // The map's z is height and becomes OpenGL's y, so the last two coordinates change places.
        glTranslatef(-t->x, -t->z, -t->y);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A split view is twice as wide as high. Half of 53.13 degrees has a tangent of 0.5, and
        // the aspect of 2 brings the horizontal tangent to 1, which keeps 90 degrees across.
        split_projection = t->splitscreen && t->fovxangle == 90.0f;
        if (split_projection)
            gluPerspective(53.13, 2.0, near_clip, FAR_CLIP);
        else
            gluPerspective(t->fovxangle, 1.0, near_clip, FAR_CLIP);
    } else {
        glScalef(1.0f, 1.0f, -1.0f);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (split_projection)
            gluPerspective(53.13, 2.0, near_clip, FAR_CLIP);
        else
            gluPerspective(90.0, 1.0, near_clip, FAR_CLIP);
    }
    // CoronaVisibility projects with these copies, so they are taken after both matrices are
    // complete. Modelview mode is left selected for the drawing calls that follow.
    glGetDoublev(GL_PROJECTION_MATRIX, projection_matrix);
    glMatrixMode(GL_MODELVIEW);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview_matrix);
}

// An estimate at the screen's bytes per pixel, without mipmap levels: a 64 x 64 texture counts
// 16384 bytes at 4 bytes per pixel.
int GetTextureUsed()
{
    int bytes = 0;
    for (const mipmap_t *m = upload_first; m; m = m->next_upload)
        bytes += int(m->width) * m->height * screen_bytes;
    return bytes;
}

int GetRenderVersion()
{
    return 146;
}

int GLD_HasExtension(const char *name, const char *extensions)
{
    // An empty name would match anywhere, and one with a space could span two entries.
    if (!name || !extensions || !*name || std::strchr(name, ' '))
        return 0;
    size_t n = std::strlen(name);
    // A hit counts only as a whole word: GL_EXT_texture is not found inside GL_EXT_texture3D, and
    // the search moves on one character.
    for (const char *p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name))
        if ((p == extensions || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0))
            return 1;
    return 0;
}

void GLD_SetupModelView(int width, int height)
{
    screen_width = width;
    screen_height = height;
    // The defaults stand if a query writes nothing. A 5-6-5 surface totals 16 and counts as 2
    // bytes, while 8-8-8 without alpha totals 24 and counts as 4.
    GLint bits[4] = {8, 8, 8, 8};
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
    int total = bits[0] + bits[1] + bits[2] + bits[3];
    screen_bytes = total > 16 ? 4 : 2;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, near_clip, FAR_CLIP);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ReadBack();
}

void GLD_SetInitialState()
{
    glShadeModel(GL_FLAT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // With the alpha test on, only texels of alpha exactly 0 are dropped.
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    // With every bit marked as set, SetBlend(0) sees them all as changed and brings the blend,
    // alpha test, depth and texture modes to a known state.
    last_blend = 0xFFFFFFFFu;
    SetBlend(0);
    bound_texture = -1;
    BindName(BLANK_TEXTURE);
    // Negative offsets pull PF_DECAL polygons towards the viewer, so they win against the surface
    // they lie on.
    glPolygonOffset(-1.0f, -1.0f);
    // Acts on whichever matrix is selected, so modelview mode must be current, as
    // GLD_SetupModelView leaves it.
    glLoadIdentity();
    glScalef(1.0f, 1.0f, -1.0f);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview_matrix);
}
