#pragma once
// How velmora-cli ends on SIGINT, SIGTERM and SIGHUP: one thread waits for them (they are
// blocked in every other thread), writes out whatever the output buffer still holds, flushes
// the C streams, and then ends the process by the same signal, so the shell sees why it
// ended. Children that velmora-cli starts (the runs of test and grade) die with it: each asks
// the system for SIGKILL when its parent goes, however the parent goes.

#include <functional>

// Blocks the ending signals and starts the thread that waits for them. Called once, first
// thing in main, before any other thread exists (threads inherit the blocked set).
void HandleEndingSignals();

// What to write out before the process ends by a signal; an empty function removes it. The
// function is called on the signal thread, so it must take its own lock.
void SetFlushOnEnding(std::function<void()> flush);

// In a child between fork and exec (async-signal-safe only): unblocks the ending signals and
// asks for SIGKILL when `parent` ends; ends the child at once when the parent is already gone.
void PrepareChildOf(int parent);
