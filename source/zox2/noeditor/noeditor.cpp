// Headless builds (tests, benchmarks, tools): the engine runs without an
// editor, and hosts see no editor flag.
#include "editorlink.h"

AEffEditor* createEditor(AudioEffectX*)
{
    return nullptr;
}
