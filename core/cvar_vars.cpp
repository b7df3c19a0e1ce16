// Console variables: one list of the owners' static records, values checked
// against their possible values, network variables changed through net text
// command 4.
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_misc.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/z_zone.h"
#include "platform/i_system.h"

// The entry with a null name ends the table; each loop over choices stops there. CVAR_ApplyValue
// recognises this table and cv_yesno by address, so a copy with the same entries would not get the
// on/yes and off/no synonyms.
const cvchoice_t cv_onoff[] = {{0, "Off"}, {1, "On"}, {0, nullptr}};
const cvchoice_t cv_yesno[] = {{0, "No"}, {1, "Yes"}, {0, nullptr}};

cvar_t *cvar_list;
bool reading_netvars;
// This hook and the three below may stay null: each is tested before its call. A true result here
// means the hook has handled the step itself, and CVAR_Step then does nothing more.
bool (*cvar_list_step)(cvar_t *var, int32_t amount);
bool (*cvar_refuses_change)(const cvar_t *var);
int64_t (*cvar_scale_step)(const cvar_t *var, int64_t step);
void (*cvar_queue_text_cmd)(int id, const uint8_t *parameters, int count);

namespace
{

// Set while a default is applied at registration: an impossible default is a
// programming error then.
cvar_t *registering;

int32_t Clamp32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// Gives 16.16 fixed point: "1.5" becomes 98304. The fraction left after scaling is cut towards
// zero.
int32_t FixedValue(const char *text)
{
    double d = std::strtod(text, nullptr) * 65536.0;
    // Only NaN differs from itself, and strtod accepts the text "nan". It and the two limits are
    // dealt with before the cast, because converting a double outside the int32_t range is
    // undefined.
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return int32_t(d);
}

// A table is a numeric range when its first entry is named "MIN"; otherwise it is a list of single
// allowed values. A null table is neither.
bool IsRange(const cvchoice_t *choices)
{
    return choices && choices[0].name && !std::strcmp(choices[0].name, "MIN");
}

const cvchoice_t *MaxEntry(const cvchoice_t *choices)
{
    for (const cvchoice_t *c = choices; c->name; c++)
        if (!std::strcmp(c->name, "MAX"))
            return c;
    return choices;
}

// Runs after value and text are both stored, so the message and the callback see the new state.
// CVF_CHANGED is set before the callback for the same reason.
void FinishChange(cvar_t *var)
{
    if (var->flags & (CVF_ANNOUNCE | CVF_ANNOUNCEONCE)) {
        // CON_Output also puts the line into the debug log.
        CON_Output("%s set to %s\n", var->name, var->text);
        var->flags &= ~uint32_t(CVF_ANNOUNCEONCE);
    }
    var->flags |= CVF_CHANGED;
    if ((var->flags & CVF_ACTION) && var->callback)
        var->callback();
}

void StoreFreeText(cvar_t *var, const char *text)
{
    // The copy is made before the old block is released, since the given text may be the
    // variable's own current text.
    char *copy = Z_CopyString(text);
    if (var->owned_text)
        Z_ReleaseBlock(var->owned_text);
    var->owned_text = copy;
    var->text = copy;
    var->value = (var->flags & CVF_FLOAT) ? FixedValue(copy) : M_DecimalValue(copy);
}

cvar_t *FindByNetId(uint16_t id)
{
    for (cvar_t *v = cvar_list; v; v = v->next)
        if ((v->flags & CVF_NETVAR) && v->net_id == id)
            return v;
    return nullptr;
}

// Writes the value text so that it stays inside its quotes on one line.
void WriteQuotable(FILE *file, const char *text)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
        if (*p != '"' && *p != '\n' && *p != '\r')
            std::fputc(*p, file);
}

} // namespace

// Each character is weighted by its position, so order counts: "ab" gives 97*2 + 98*3 = 488, "ba"
// gives 487. The sum wraps at 16 bits and letter case matters, so both ends of a connection need
// identical spellings to agree on an id.
uint16_t CVAR_NetId(const char *name)
{
    static const uint16_t primes[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};
    uint16_t sum = 0;
    for (size_t i = 0; name[i]; i++)
        sum = uint16_t(sum + uint16_t(uint8_t(name[i])) * primes[i % 16]);
    return sum;
}

void CVAR_Register(cvar_t *var)
{
    // A name already taken by a variable or a command leaves the record untouched and unlinked.
    if (CVAR_Lookup(var->name)) {
        CON_Output("Variable %s is already defined\n", var->name);
        return;
    }
    if (CMD_IsCommand(var->name)) {
        CON_Output("%s is a command name\n", var->name);
        return;
    }
    // The id is checked before the record is linked; once in the list, the variable would find
    // itself and stop the program.
    if (var->flags & CVF_NETVAR) {
        var->net_id = CVAR_NetId(var->name);
        if (FindByNetId(var->net_id))
            I_FatalError("Variable %s have same netid\n", var->name);
    }
    // An unlinked variable still gets its default below, but the list walks do not reach it:
    // lookup, completion, saving and the network functions pass it by.
    if (!(var->flags & CVF_UNLINKED)) {
        var->next = cvar_list;
        cvar_list = var;
    }
    var->user_set = 0;
    var->text = nullptr;
    var->owned_text = nullptr;
    registering = var;
    // With the action flag off, the default is stored without calling the callback. The flag is on
    // afterwards, so later changes do call it.
    if (var->flags & CVF_QUIETREGISTER) {
        var->flags &= ~uint32_t(CVF_ACTION);
        CVAR_ApplyValue(var, var->defaultvalue);
        var->flags |= CVF_ACTION;
    } else {
        CVAR_ApplyValue(var, var->defaultvalue);
    }
    registering = nullptr;
    // Applying the default went through FinishChange, which marked the variable as changed;
    // registration does not count as a change.
    var->flags &= ~uint32_t(CVF_CHANGED);
}

void CVAR_UnregisterAll()
{
    while (cvar_t *v = cvar_list) {
        cvar_list = v->next;
        Z_ReleaseBlock(v->owned_text);
        v->owned_text = nullptr;
        v->text = nullptr;
        v->next = nullptr;
    }
}

cvar_t *CVAR_Lookup(const char *name)
{
    for (cvar_t *v = cvar_list; v; v = v->next)
        if (!strcasecmp(name, v->name))
            return v;
    return nullptr;
}

// Stores a value at once, without the refusal, network and netgame checks of CVAR_Set. A value
// that fits no entry of a list leaves the variable as it was.
void CVAR_ApplyValue(cvar_t *var, const char *text)
{
    const cvchoice_t *choices = var->possible;
    if (choices) {
        int32_t n = M_DecimalValue(text);
        if (IsRange(choices)) {
            const cvchoice_t *max = MaxEntry(choices);
            // Out-of-range numbers are clamped and the text becomes the entry's name: with MIN 0
            // and MAX 10, "25" gives value 10 and text "MAX". A number within the range falls
            // through to StoreFreeText and keeps its own text.
            if (n < choices[0].value) {
                var->value = choices[0].value;
                var->text = choices[0].name;
                FinishChange(var);
                return;
            }
            if (n > max->value) {
                var->value = max->value;
                var->text = max->name;
                FinishChange(var);
                return;
            }
        } else {
            // Names are tried before numbers, so an entry whose name looks like a number wins over
            // another entry with that value.
            const cvchoice_t *taken = nullptr;
            for (const cvchoice_t *c = choices; c->name && !taken; c++)
                if (!strcasecmp(c->name, text))
                    taken = c;
            // A parsed 0 counts only when the text is exactly "0"; otherwise a word that parses as
            // 0 would select the entry with value 0.
            if (!taken && (n != 0 || !std::strcmp(text, "0")))
                for (const cvchoice_t *c = choices; c->name && !taken; c++)
                    if (c->value == n)
                        taken = c;
            // Lets "yes" select On in cv_onoff and "on" select Yes in cv_yesno, by looking for the
            // value 1 or 0 instead of the name.
            if (!taken && (choices == cv_onoff || choices == cv_yesno)) {
                int want = -1;
                if (!strcasecmp(text, "on") || !std::strcmp(text, "yes"))
                    want = 1;
                else if (!std::strcmp(text, "off") || !std::strcmp(text, "no"))
                    want = 0;
                for (const cvchoice_t *c = choices; c->name && !taken && want >= 0; c++)
                    if (c->value == want)
                        taken = c;
            }
            if (!taken) {
                if (std::strcmp(var->name, "nextmap"))
                    CON_Output("\"%s\" is not a possible value for \"%s\"\n", text, var->name);
                // The pointer comparison holds for the default string itself, so a bad value set
                // by a callback during registration is only reported, not fatal.
                if (registering == var && text == var->defaultvalue)
                    I_FatalError("Variable %s default value \"%s\" is not a possible value\n",
                                 var->name, text);
                return;
            }
            var->value = taken->value;
            var->text = taken->name;
            FinishChange(var);
            return;
        }
    }
    StoreFreeText(var, text);
    FinishChange(var);
}

void CVAR_Set(cvar_t *var, const char *text)
{
    // Setting the current text again has no effect: no callback, no message, no network command.
    // The comparison is with the stored text, so "1" on a variable showing "On" still goes on.
    if (var->text && !strcasecmp(text, var->text))
        return;
    if (cvar_refuses_change && cvar_refuses_change(var))
        return;
    if (var->flags & CVF_NETVAR) {
        // While the server's set is applied its values hold: a change
        // routine's own correction is neither refused aloud nor sent.
        if (reading_netvars)
            return;
        // The value does not change here. It is queued as a text command and takes effect when
        // CVAR_ReceiveNetVar applies the record.
        if (is_server || consoleplayer == admin_player) {
            uint8_t payload[256];
            size_t len = std::strlen(text);
            // Two id bytes and the terminating zero leave room for 253 characters in the payload.
            if (len > sizeof payload - 3) {
                CON_Output("Value too long for %s\n", var->name);
                return;
            }
            // Low byte first, as CVAR_ReceiveNetVar reads it: id 488 is sent as 232, 1.
            payload[0] = uint8_t(var->net_id);
            payload[1] = uint8_t(var->net_id >> 8);
            std::memcpy(payload + 2, text, len + 1);
            if (cvar_queue_text_cmd)
                cvar_queue_text_cmd(4, payload, int(len + 3));
        } else {
            CON_Output("Only the server can change this variable: %s %s\n", var->name, var->text);
        }
        return;
    }
    if ((var->flags & CVF_LOCKEDINNETGAME) && netgame) {
        CON_Output("This variable can't be changed while in netgame: %s %s\n", var->name,
                   var->text);
        return;
    }
    CVAR_ApplyValue(var, text);
}

void CVAR_SetInt(cvar_t *var, int32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(n));
    CVAR_Set(var, text);
}

void CVAR_SetSilently(cvar_t *var, const char *text)
{
    // The action bit is saved and put back with OR, so a variable that had no action flag does not
    // gain one.
    uint32_t action = var->flags & CVF_ACTION;
    var->flags &= ~uint32_t(CVF_ACTION);
    CVAR_Set(var, text);
    var->flags |= action;
}

void CVAR_SetIntSilently(cvar_t *var, int32_t n)
{
    uint32_t action = var->flags & CVF_ACTION;
    var->flags &= ~uint32_t(CVF_ACTION);
    CVAR_SetInt(var, n);
    var->flags |= action;
}

void CVAR_Step(cvar_t *var, int32_t amount)
{
    // The scaled step is used for the arithmetic below, while cvar_list_step gets the plain
    // amount. The sums are 64-bit so that they cannot overflow before clamping or wrapping.
    int64_t step = cvar_scale_step ? cvar_scale_step(var, amount) : amount;
    const cvchoice_t *choices = var->possible;
    if (choices && amount && cvar_list_step && cvar_list_step(var, amount))
        return;
    if (!choices) {
        CVAR_SetInt(var, Clamp32(int64_t(var->value) + step));
    } else if (IsRange(choices)) {
        int64_t lo = choices[0].value;
        int64_t hi = lo;
        for (const cvchoice_t *c = choices; c->name; c++)
            hi = c->value;
        int64_t span = hi - lo + 1;
        int64_t v = int64_t(var->value) + step;
        // Wraps at both ends; the second modulo handles the negative remainder C++ gives. With a
        // range of 0 to 10 the span is 11: 10 stepped by 1 gives 0, and 0 stepped by -1 gives 10.
        if (span > 0)
            v = lo + (((v - lo) % span) + span) % span;
        CVAR_SetInt(var, Clamp32(v));
    } else {
        // A value missing from the table leaves the position at -1, so one step forward lands on
        // the first entry.
        int64_t count = 0, pos = -1;
        for (const cvchoice_t *c = choices; c->name; c++, count++)
            if (c->value == var->value)
                pos = count;
        if (count) {
            pos = (((pos + step) % count) + count) % count;
            CVAR_Set(var, choices[pos].name);
        }
    }
    var->user_set = 1;
}

// Stores the entry directly, with no checks, no announcement and no changed mark, and calls the
// callback whatever the action flag says.
void CVAR_TakeEntry(cvar_t *var, const cvchoice_t *entry)
{
    var->value = entry->value;
    var->text = entry->name;
    if (var->callback)
        var->callback();
}

void CVAR_ClearStepMarks()
{
    for (cvar_t *v = cvar_list; v; v = v->next)
        v->user_set = 0;
}

const char *CVAR_CompleteName(const char *prefix, int n)
{
    size_t len = std::strlen(prefix);
    if (!len || n < 0)
        return nullptr;
    // The counter n drops only on a prefix match, so n = 0 gives the first match in list order, n
    // = 1 the second.
    for (cvar_t *v = cvar_list; v; v = v->next)
        if (!std::strncmp(prefix, v->name, len) && n-- == 0)
            return v->name;
    return nullptr;
}

void CVAR_WriteConfigLines(FILE *file)
{
    for (cvar_t *v = cvar_list; v; v = v->next) {
        if (!(v->flags & CVF_AUTOSAVE))
            continue;
        const char *text = v->text ? v->text : "";
        // "MIN" and "MAX" are labels left by clamping, which a range would not read back as
        // numbers; the value is written instead, such as "10".
        if (!std::strcmp(text, "MIN") || !std::strcmp(text, "MAX")) {
            std::fprintf(file, "%s \"%d\"\n", v->name, int(v->value));
        } else {
            std::fprintf(file, "%s \"", v->name);
            WriteQuotable(file, text);
            std::fputs("\"\n", file);
        }
    }
}

// Each record is the id, low byte first, then the text with its zero: text length plus 3 bytes.
// The caller must supply a buffer with room for them all, and the cursor ends after the last one.
void CVAR_WriteNetVars(uint8_t **cursor)
{
    for (cvar_t *v = cvar_list; v; v = v->next) {
        if (!(v->flags & CVF_NETVAR))
            continue;
        uint8_t *p = *cursor;
        p[0] = uint8_t(v->net_id);
        p[1] = uint8_t(v->net_id >> 8);
        size_t n = std::strlen(v->text) + 1;
        std::memcpy(p + 2, v->text, n);
        *cursor = p + 2 + n;
    }
}

void CVAR_ReadNetVars(const uint8_t **cursor, const uint8_t *end)
{
    reading_netvars = true;
    // The loop variable only counts how many records to read; each record finds its variable by
    // id, so the two ends may list them in different orders.
    for (cvar_t *v = cvar_list; v; v = v->next)
        if ((v->flags & CVF_NETVAR) && *cursor < end)
            CVAR_ReceiveNetVar(cursor, end, 0);
    reading_netvars = false;
}

void CVAR_ReceiveNetVar(const uint8_t **cursor, const uint8_t *end, int player)
{
    // The record is consumed whole, whoever sent it, so none of its bytes is
    // read as a further command.
    const uint8_t *p = *cursor;
    if (p >= end || end - p < 2) {
        *cursor = end;
        CON_Output("Netvar record cut short\n");
        return;
    }
    uint16_t id = uint16_t(p[0] | (p[1] << 8));
    const uint8_t *text = p + 2;
    // The search for the zero stops at the end of the buffer. Without one, the cursor moves to the
    // end and the value is not applied.
    const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(text, 0, size_t(end - text)));
    *cursor = nul ? nul + 1 : end;

    // While a whole set is being read the sender is not checked. Otherwise it must be the server
    // or the admin, and a negative admin_player matches nobody.
    bool legal =
        reading_netvars || player == serverplayer || (admin_player >= 0 && player == admin_player);
    if (!legal) {
        const char *who = player >= 0 && player < 32 ? player_names[player] : "?";
        CON_Output("Illegal netvar command received from %s\n", who);
        if (is_server && player >= 0 && player < 32) {
            uint8_t kick[2] = {uint8_t(player), 2};
            if (cvar_queue_text_cmd)
                cvar_queue_text_cmd(3, kick, 2);
        }
        return;
    }
    if (!nul) {
        CON_Output("Netvar record cut short\n");
        return;
    }
    const char *value = reinterpret_cast<const char *>(text);
    if (debug_log) {
        std::fprintf(debug_log, "Netvar received: %s [netid=%d] value %s\n",
                     FindByNetId(id) ? FindByNetId(id)->name : "?", int(id), value);
        std::fflush(debug_log);
    }
    // Applied directly, because CVAR_Set would queue the change again instead of storing it.
    if (cvar_t *v = FindByNetId(id))
        CVAR_ApplyValue(v, value);
    else
        CON_Output("\2Netvar not found with netid %hu\n", id);
}
