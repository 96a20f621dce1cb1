// The plug-in object a host gets from this build's entry point.
#include "zuz303.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new Zuz303(audioMaster);
}
