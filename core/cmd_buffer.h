// The command buffer, console commands and aliases.
#pragma once

typedef void (*cmdhandler_t)();

// Allocates the buffer and registers the built-in commands.
void CMD_Setup();
// Registers a console command; fatal when the name is taken.
void CMD_Register(const char *name, cmdhandler_t handler);
// Appends text to the buffer, run at the next CMD_RunQueue.
void CMD_QueueText(const char *text);
// Executes the buffer.
void CMD_RunQueue();
// Executes a text at once.
void CMD_RunNow(const char *text);
int CMD_ArgCount();
// Word n of the command being executed, "" out of range.
const char *CMD_Arg(int n);
