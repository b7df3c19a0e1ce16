/*
 * Gathers the helpers for paths, text, whole files and the configuration file. Files are replaced
 * through a rewrite: data goes to a temporary file beside the target, which is renamed over it
 * only once everything has been written, so a failure leaves the old file as it was. The
 * configuration code builds on that and on the console: loading runs an "exec" line, saving writes
 * the variables and then the controls. config_file_name is the state shared by loading and saving,
 * and config_loaded holds back saving until the start-up load has run.
 */
#include "core/m_misc.h"
#include "core/m_flags.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_screenshot.h"
#include "core/z_zone.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

char config_file_name[128];
// Set once the start-up load has run. Until then M_WriteConfigFile refuses, since it would replace
// the user's saved settings with defaults.
bool config_loaded;
void (*config_default_controls)();
void (*config_write_controls)(FILE *file);

char data_folder[256];
char user_folder[256] = ".";
int use_home = 1;

// The result lies in one static buffer that the next call overwrites, so use or copy it before
// formatting again. Text beyond 1023 bytes is cut.
char *M_FormatTemp(const char *format, ...)
{
    static char buffer[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    return buffer;
}

void M_PrependPath(char *path, size_t size, const char *prefix, char separator)
{
    // The old text is copied first because snprintf may not read from the buffer it writes.
    char old[1024];
    std::snprintf(old, sizeof old, "%s", path);
    std::snprintf(path, size, "%s%c%s", prefix, separator, old);
}

void M_ReplaceExtension(char *name, size_t size, const char *ext)
{
    size_t length = std::strlen(name);
    size_t cut = length;
    // The scan runs backwards without stopping at a dot, so cut ends on the first dot of the last
    // path component: "dir/a.b.c" with ".cfg" becomes "dir/a.cfg". Without a dot the extension is
    // appended.
    for (size_t i = length; i-- > 0 && name[i] != '/';)
        if (name[i] == '.')
            cut = i;
    if (cut < size)
        std::snprintf(name + cut, size - cut, "%s", ext);
}

void M_AddMissingExtension(char *name, size_t size, const char *ext)
{
    size_t length = std::strlen(name);
    // Index 0 is not examined, so a dot that opens the whole text does not count as an extension.
    for (size_t i = length; i-- > 1 && name[i] != '/';)
        if (name[i] == '.')
            return;
    if (length < size)
        std::snprintf(name + length, size - length, "%s", ext);
}

bool M_PathReadWritable(const char *path)
{
    return access(path, R_OK | W_OK) == 0;
}

bool M_PathReadable(const char *path)
{
    return access(path, R_OK) == 0;
}

bool M_PathWritable(const char *path)
{
    return access(path, W_OK) == 0;
}

bool M_PathExists(const char *path)
{
    return access(path, F_OK) == 0;
}

// Returns -1 when the file cannot be opened or its size is unusable, and 0 with a null block when
// the read comes up short. An empty file also returns 0, but with a block, so the block tells the
// two apart. On success the caller owns the block.
int M_ReadWholeFile(const char *path, uint8_t **block)
{
    *block = nullptr;
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0 || st.st_size >= INT32_MAX) {
        close(fd);
        return -1;
    }
    size_t size = size_t(st.st_size);
    // The extra byte holds a closing zero, so text files can be used as C strings; it is not part
    // of the returned size.
    uint8_t *data = static_cast<uint8_t *>(Z_AllocBlock(size + 1, ZT_STATIC, nullptr, 0));
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, data + done, size - done);
        // A read interrupted by a signal is tried again; another error or an early end of file
        // leaves done below size.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(fd);
    if (done < size) {
        Z_ReleaseBlock(data);
        return 0;
    }
    data[size] = 0;
    *block = data;
    return int(size);
}

// The permission bits a newly created file gets: 0666 less the umask.
static mode_t NewFileMode()
{
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Starts a replacement that must end in M_FinishRewrite or M_AbandonRewrite. The temporary file
// shares the target's folder because rename cannot cross file systems.
FILE *M_BeginRewrite(const char *path, rewrite_t *rewrite)
{
    rewrite->file = nullptr;
    rewrite->path = path;
    rewrite->temp_path = rewrite->path + ".XXXXXX";
    // mkstemp writes the chosen name over the X's in temp_path itself, which the later rename and
    // unlink rely on.
    int fd = mkstemp(rewrite->temp_path.data());
    if (fd < 0)
        return nullptr;
    // The replacement keeps the old file's permissions, or those of a new file.
    struct stat st;
    mode_t mode = stat(path, &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    // mkstemp creates the file for its owner alone, so the mode has to be set explicitly.
    fchmod(fd, mode);
    rewrite->file = fdopen(fd, "wb");
    if (!rewrite->file) {
        close(fd);
        unlink(rewrite->temp_path.c_str());
    }
    return rewrite->file;
}

bool M_FinishRewrite(rewrite_t *rewrite)
{
    FILE *file = rewrite->file;
    // Cleared first, so a later M_AbandonRewrite does nothing.
    rewrite->file = nullptr;
    if (!file)
        return false;
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    // The data is forced to disk before the rename, so a crash cannot leave the new name on
    // missing contents. EINVAL means the file does not support syncing and is not counted as a
    // failure.
    if (ok && fsync(fileno(file)) != 0 && errno != EINVAL)
        ok = false;
    // The file is closed even after an earlier error, and a late write error reported here also
    // prevents the rename.
    if (std::fclose(file) != 0)
        ok = false;
    if (ok && std::rename(rewrite->temp_path.c_str(), rewrite->path.c_str()) != 0)
        ok = false;
    if (!ok)
        unlink(rewrite->temp_path.c_str());
    return ok;
}

void M_AbandonRewrite(rewrite_t *rewrite)
{
    if (rewrite->file) {
        std::fclose(rewrite->file);
        rewrite->file = nullptr;
        unlink(rewrite->temp_path.c_str());
    }
}

bool M_WriteWholeFile(const char *path, const void *data, size_t length)
{
    rewrite_t rewrite;
    FILE *file = M_BeginRewrite(path, &rewrite);
    if (!file)
        return false;
    // A zero length skips fwrite, so data may be null for an empty file.
    if (length && std::fwrite(data, 1, length, file) != length) {
        M_AbandonRewrite(&rewrite);
        return false;
    }
    return M_FinishRewrite(&rewrite);
}

// Any other character gives 0, the same as '0', so a caller that must tell them apart has to check
// first.
int M_HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Value of one map-code character: digits 0..9, letters (either case) 10..35; -1 otherwise.
static int MapCodeSymbol(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return -1;
}

// Two digits give 0 to 99 and a leading letter continues from 100: "07" is 7, "A0" is 100, "ZZ" is
// 100 + 36 * 25 + 35 = 1035. A digit followed by a letter is invalid and gives 0, as "00" does.
int M_ParseMapCode(char c1, char c2)
{
    int first = MapCodeSymbol(c1), second = MapCodeSymbol(c2);
    if (first < 0 || second < 0)
        return 0;
    if (first < 10)
        return second < 10 ? first * 10 + second : 0;
    return 100 + 36 * (first - 10) + second;
}

int M_UpperCaseInPlace(char *text)
{
    for (; *text; text++)
        *text = char(std::toupper(static_cast<unsigned char>(*text)));
    return 1;
}

int M_LowerCaseInPlace(char *text)
{
    for (; *text; text++)
        *text = char(std::tolower(static_cast<unsigned char>(*text)));
    return 1;
}

void M_LoadStartupConfig()
{
    if (M_FindArgument("-config") && M_HasNextArgument()) {
        const char *name = M_TakeNextArgument();
        if (std::strlen(name) < sizeof config_file_name) {
            std::snprintf(config_file_name, sizeof config_file_name, "%s", name);
            CON_Output("config file: %s\n", config_file_name);
        } else {
            CON_Output("config file name too long: %s\n", name);
        }
    }
    if (config_default_controls)
        config_default_controls();
    CON_Output("\n");
    char line[sizeof config_file_name + 16];
    std::snprintf(line, sizeof line, "exec \"%s\"\n", config_file_name);
    CMD_RunNow(line);
    config_loaded = true;
}

bool M_WriteConfigFile(const char *path)
{
    if (!config_loaded)
        return false;
    const char *target = path ? path : config_file_name;
    if (std::strlen(target) >= sizeof config_file_name) {
        CON_Output("Couldn't save game config file %s\n", target);
        return false;
    }
    rewrite_t rewrite;
    FILE *file = M_BeginRewrite(target, &rewrite);
    if (!file) {
        CON_Output("Couldn't save game config file %s\n", target);
        return false;
    }
    if (target != config_file_name)
        std::memmove(config_file_name, target, std::strlen(target) + 1);
    std::fputs("// VELK configuration file.\n", file);
    CVAR_WriteConfigLines(file);
    if (!dedicated && config_write_controls)
        config_write_controls(file);
    if (!M_FinishRewrite(&rewrite)) {
        CON_Output("Couldn't save game config file %s\n", rewrite.path.c_str());
        return false;
    }
    return true;
}

// A command's file name with ".cfg" as its extension; false, with a message,
// when the result does not fit the configuration name's buffer.
static bool ConfigName(const char *command, const char *word, char (&name)[sizeof config_file_name])
{
    char full[sizeof config_file_name + 8];
    if (std::strlen(word) < sizeof name) {
        std::snprintf(full, sizeof full, "%s", word);
        M_ReplaceExtension(full, sizeof full, ".cfg");
        if (std::strlen(full) < sizeof name) {
            std::memcpy(name, full, std::strlen(full) + 1);
            return true;
        }
    }
    CON_Output("%s: file name too long\n", command);
    return false;
}

void M_CmdSaveConfig()
{
    if (CMD_ArgCount() < 2) {
        CON_Output("saveconfig <filename[.cfg]> [-silent] : save config to a file\n");
        return;
    }
    char name[sizeof config_file_name];
    if (!ConfigName("saveconfig", CMD_Arg(1), name))
        return;
    if (!M_WriteConfigFile(name))
        return;
    if (strcasecmp(CMD_Arg(2), "-silent") != 0)
        CON_Output("config saved as %s\n", config_file_name);
}

void M_CmdLoadConfig()
{
    if (CMD_ArgCount() != 2) {
        CON_Output("loadconfig <filename[.cfg]> : load config from a file\n");
        return;
    }
    char name[sizeof config_file_name];
    if (!ConfigName("loadconfig", CMD_Arg(1), name))
        return;
    std::memcpy(config_file_name, name, sizeof name);
    char line[sizeof config_file_name + 16];
    std::snprintf(line, sizeof line, "exec \"%s\"\n", config_file_name);
    CMD_RunNow(line);
}

void M_CmdChangeConfig()
{
    if (CMD_ArgCount() != 2) {
        CON_Output("changeconfig <filename[.cfg]> : save current config and load another\n");
        return;
    }
    std::string line = std::string("saveconfig \"") + config_file_name + "\"\n";
    CMD_QueueText(line.c_str());
    line = std::string("loadconfig \"") + CMD_Arg(1) + "\"\n";
    CMD_QueueText(line.c_str());
}

// They write and run files: text from data may not call them.
void M_RegisterConfigCommands()
{
    CMD_Register("saveconfig", M_CmdSaveConfig, CMDF_TRUSTED);
    CMD_Register("loadconfig", M_CmdLoadConfig, CMDF_TRUSTED);
    CMD_Register("changeconfig", M_CmdChangeConfig, CMDF_TRUSTED);
}

void M_RegisterScreenshotCommand()
{
    CMD_Register("screenshot", M_CmdScreenshot, CMDF_TRUSTED);
}

int32_t M_DecimalValue(const char *text)
{
    long long v = std::strtoll(text, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

const char *M_PathFileName(const char *path)
{
    const char *p = path;
    for (const char *s = path; *s; s++)
        if (*s == '/' || *s == ':' || *s == '\\')
            p = s + 1;
    return p;
}
