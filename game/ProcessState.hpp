#pragma once

// Puts back everything the process holds between runs of the game, as a new process would find it:
// no scenes, no application services (null rewarded video, analytics and rating prompt), no
// platform class, no audio engine, message box or image decoder, empty caches, no queued main-thread
// work, a settings store and file paths read afresh, the default context attributes, the
// process-wide player variables at their first values and the shuffles unseeded.
// Each of them registers its own reset where it is defined (engine/ProcessReset.hpp).
// The log keeps its lines and its once-only memory: a caller that collects them takes them first
// and then calls engine::resetLog().
void resetProcessState();
