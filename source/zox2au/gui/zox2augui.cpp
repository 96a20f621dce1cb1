#include "zox2augui.h"

#include <algorithm>

#include "auparameterlistener.h"
#include "statelock.h"
#include "vstgui.h"

ZOX2AUGui::ZOX2AUGui(Zuz303Edit* engine, AudioUnit unit) : Zuz303Gui(engine), audioUnit(unit), editEngine(engine)
{
}

ZOX2AUGui::~ZOX2AUGui() = default;

int ZOX2AUGui::getParameterIndexFromControlID(int tag) const
{
    return learnIdOfTag(tag);
}

void ZOX2AUGui::postParameterEvent(uint32_t type, int id)
{
    if (!audioUnit)
        return;
    AudioUnitEvent event{};
    event.mEventType = type;
    event.mArgument.mParameter = {audioUnit, (AudioUnitParameterID)id, kAudioUnitScope_Global, 0};
    // Without our lock: a host's listener on this thread is called from here
    // and may take a lock of the host's that a host thread holds while it
    // waits for ours.
    StateLockGap gap;
    AUEventListenerNotify(nullptr, nullptr, &event);
}

void ZOX2AUGui::beginEdit(VstInt32 tag)
{
    const int id = getParameterIndexFromControlID(tag);
    if (id >= 0) {
        openGestures.push_back(id);
        postParameterEvent(kAudioUnitEvent_BeginParameterChangeGesture, id);
    }
    Zuz303Gui::beginEdit(tag);
}

void ZOX2AUGui::endEdit(VstInt32 tag)
{
    const int id = getParameterIndexFromControlID(tag);
    if (id >= 0) {
        auto it = std::find(openGestures.begin(), openGestures.end(), id);
        if (it != openGestures.end())
            openGestures.erase(it);
        postParameterEvent(kAudioUnitEvent_EndParameterChangeGesture, id);
    }
    Zuz303Gui::endEdit(tag);
}

void ZOX2AUGui::close()
{
    // The held control's release never comes: a host recording automation
    // would keep the parameter touched.
    std::vector<int> unended;
    unended.swap(openGestures);
    for (int id : unended)
        postParameterEvent(kAudioUnitEvent_EndParameterChangeGesture, id);
    Zuz303Gui::close();
}

void ZOX2AUGui::setParameterAutomated(int id, float value)
{
    if (id < 0 || !audioUnit)
        return;
    AudioUnitSetParameter(audioUnit, (AudioUnitParameterID)id, kAudioUnitScope_Global, 0, value, 0);
    postParameterEvent(kAudioUnitEvent_ParameterValueChange, id);
}

void ZOX2AUGui::setParameter(VstInt32 id, float value)
{
    Zuz303Gui::setParameter(id, value);
    setParameterAutomated(id, value);
}

void ZOX2AUGui::valueChanged(CControl* control)
{
    if (!control)
        return;
    // A second identical call in a row is one the host already heard.
    const float value = control->getValue();
    const int32_t tag = control->getTag();
    const bool repeat = tag == lastTag && value == lastValue;
    lastValue = value;
    lastTag = tag;
    if (!repeat)
        Zuz303Gui::valueChanged(control);
}

void ZOX2AUGui::forgetEngine()
{
    engine = nullptr;
    editEngine = nullptr;
    effect = nullptr;
    audioUnit = nullptr;
    // The auditioned note went with the engine. What the window was doing
    // (a held control, a menu, a dialog: the host may close the unit from
    // their pass) ends as a cancel, and its controls reach the editor no more.
    auditionedTag = -1;
    pressTag = -1;
    clearQuestionPending = false;
    openGestures.clear();  // a closed unit hears nothing more
    endWindowWork();
}
