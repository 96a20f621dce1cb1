// The engine shown on the panel: parameter writes, the full refresh, the
// MIDI-learn boxes, the MIDI light, and the host's idle call with everything
// that depends on time.
#include "zuz303gui.h"

#include "vstgui.h"
#include "zuz303.h"

void Zuz303Gui::resetIdleState()
{
    const uint64_t now = getTicks();
    blinkStamp = now;
    blinkPhase = false;
    midiLedStamp = 0;
    showStamp = now;
    showStep = 0;
    idleCounter = 0;
}

void Zuz303Gui::idle()
{
    if (!frame)
        return;
    ++idleCounter;
    AEffGUIEditor::idle();
}

void Zuz303Gui::setParameter(VstInt32 /*index*/, float /*value*/)
{
    // May come from any thread, the audio thread included: it must only mark
    // what changed for idle to apply.
}

void Zuz303Gui::UpdateGUI()
{
}

void Zuz303Gui::UpdateMidiCCView()
{
}

void Zuz303Gui::setMidiLed(bool /*on*/)
{
}

void Zuz303Gui::setPatternDigits(int /*n*/)
{
}

void Zuz303Gui::doAnimateLeds()
{
}
