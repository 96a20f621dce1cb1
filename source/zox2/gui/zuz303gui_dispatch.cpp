// What a change on a control does to the engine. Every control of the window
// has the editor as its listener; the dispatch goes by the control's tag (the
// skin element id).
#include "zuz303gui.h"

#include "audioeffectx.h"
#include "vstgui.h"
#include "zuz303.h"

void Zuz303Gui::valueChanged(CControl* /*control*/)
{
    // The dispatch by tag comes here.
}

void Zuz303Gui::beginEdit(VstInt32 /*tag*/)
{
    // Tags map to host parameters through the learn table; until then no
    // gesture reaches the host (a tag is no parameter index).
}

void Zuz303Gui::endEdit(VstInt32 /*tag*/)
{
}

void Zuz303Gui::setParameterAutomated(int index, float value)
{
    if (engine)
        engine->setParameterAutomated(index, value);
}

void Zuz303Gui::setParameterAndTouch(int index, float value)
{
    if (engine)
        engine->touchParameter(index);
    setParameterAutomated(index, value);
}
