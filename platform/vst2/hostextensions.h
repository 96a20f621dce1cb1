// What our own hosts (zox2-host) answer beyond the VST 2.4 interface, asked
// through audioMasterVendorSpecific; any other host answers 0 and loses
// nothing.
#pragma once

#include "aeffectx.h"

// index: 1 while the host wants every modal loop of the plug-in (a menu, a
// dialog) ended, as when its session is over. A plug-in asks after each
// audioMasterIdle it makes from such a loop.
constexpr VstInt32 kHostAsksModalEnd = 0x5A4D4564;  // 'ZMEd'
