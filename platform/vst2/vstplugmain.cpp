// The entry points a Linux host looks up in the shared library. Older hosts
// look for "main", newer ones for "VSTPluginMain"; both lead to one object.
#include "audioeffect.h"

#define VST_EXPORT extern "C" __attribute__((visibility("default")))

VST_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    if (!audioMaster || !audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0))
        return nullptr;
    // A plug-in that cannot be made (out of memory) is no plug-in, not a crash.
    try {
        AudioEffect* effect = createEffectInstance(audioMaster);
        return effect ? effect->getAeffect() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Exported under the symbol name "main" without being the program's main.
VST_EXPORT AEffect* vstPluginMainLegacy(audioMasterCallback audioMaster) __asm__("main");
VST_EXPORT AEffect* vstPluginMainLegacy(audioMasterCallback audioMaster)
{
    return VSTPluginMain(audioMaster);
}
