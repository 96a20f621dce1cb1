// The control classes of the common library that the editor places.
#pragma once

#include "mycontrols_display.h"
#include "mycontrols_knob.h"
#include "mycontrols_menu.h"
