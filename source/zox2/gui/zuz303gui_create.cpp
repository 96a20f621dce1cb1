// The plug-in module's editor: the engine gets a Zuz303Gui.
#include "editorlink.h"
#include "zuz303gui.h"

AEffEditor* createEditor(AudioEffectX* effect)
{
    return new Zuz303Gui(effect);
}
