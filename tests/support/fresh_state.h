// Test support: set-up that every test redoes for itself, so that what one
// test leaves behind cannot reach the next, whatever their order.
#pragma once

// True the first time it is called with this mark in the running test, false
// after: for set-up that helpers do on demand, once per test.
bool T_OncePerTest(int &mark);
// Forgets every command, alias, queued line and console variable registered
// so far, then registers the built-in commands again.
void T_ResetCommands();
// Closes every archive and empties the lump-name lookup, so the next opened
// archive is number 0 and no name finds a lump of an earlier test's archive.
void T_CloseArchives();
