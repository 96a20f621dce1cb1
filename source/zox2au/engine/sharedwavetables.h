// The 32-bit engine's two oscillator wavetables, shared by every engine in the
// process and read from the data folder's "Data/" files. A table that could
// not be loaded is replaced, once a later engine finds its file, by a new
// object published whole, so the audio thread never sees one being filled.
#pragma once

#include "wavetable.h"

#include <atomic>

extern std::atomic<Wavetable*> g_wt_saw;
extern std::atomic<Wavetable*> g_wt_squ;
