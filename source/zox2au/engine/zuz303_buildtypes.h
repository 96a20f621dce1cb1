// Types the 32-bit engine's own members need (included by zuz303.h).
#pragma once

#include "banddistortion.h"
#include "biquad.h"
