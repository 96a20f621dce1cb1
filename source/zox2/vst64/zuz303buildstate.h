// The engine's state part that only this build has (zuz303.h keeps it as
// `own`): none, every part of this build's engine is shared.
#pragma once

struct Zuz303BuildState {
};
