// What our own hosts (zox2-host) answer beyond the VST 2.4 interface, asked
// through audioMasterVendorSpecific. Only a host whose product string names
// it as ours is asked: another may answer 1 to any request it does not know.
#pragma once

#include "aeffectx.h"

// index: 1 while the host wants every modal loop of the plug-in (a menu, a
// dialog) ended, as when its session is over. A plug-in asks after each
// audioMasterIdle it makes from such a loop.
constexpr VstInt32 kHostAsksModalEnd = 0x5A4D4564;  // 'ZMEd'

// The product string (audioMasterGetProductString) of our hosts.
constexpr char kOurHostProduct[] = "zox2-host";
