#include "zox2_auview.h"

#include "aubase.h"
#include "modalpass.h"
#include "vstgui.h"
#include "zox2au.h"
#include "zox2augui.h"

ZOX2AUView::ZOX2AUView(ComponentInstance self) : AUCarbonViewBase(self, 0.1f) {}

ZOX2AUView::~ZOX2AUView()
{
    if (listenerRef)
        AUListenerDispose(listenerRef);
    listenerRef = nullptr;
    if (!editor)
        return;
    // A unit closed before its view took its engine and listeners with it:
    // the editor has forgotten both.
    if (AudioUnit unit = editor->getAudioUnit())
        AudioUnitRemovePropertyListenerWithUserData(unit, ZOX2AU::kPropertyRefreshGui, propertyListener, editor);
    editor->close();
    if (Zuz303Edit* engine = editor->getEditEngine())
        engine->detachEditor();
    // A host closing the view from inside a pass of the editor's own work (a
    // held control, a menu) leaves that work to unwind on the closed editor,
    // which reaches the unit no more and goes with it.
    editor->forgetEngine();
    modal::Owner::dispose(editor);
    editor = nullptr;
}

OSStatus ZOX2AUView::CreateUI(float, float)
{
    AudioUnit unit = GetEditAudioUnit();
    if (!unit || editor)
        return noErr;
    Zuz303Edit* engine = nullptr;
    uint32_t size = sizeof engine;
    if (AudioUnitGetProperty(unit, ZOX2AU::kPropertyEnginePointer, kAudioUnitScope_Global, 0, &engine, &size) !=
            noErr ||
        size != sizeof engine || !engine)
        return noErr;

    editor = new ZOX2AUGui(engine, unit);
    engine->attachEditor(editor->getEngineLink());
    editor->open(reinterpret_cast<void*>(GetCarbonPane()));
    if (CFrame* frame = editor->getFrame()) {
        SizePane((int)frame->getWidth(), (int)frame->getHeight());
        frame->setVisible(true);
        frame->invalid();
    }
    CreateEventLoopTimer(0.02, 0.02);

    AUListenerCreate(parameterListener, editor, nullptr, nullptr, 0.f, &listenerRef);
    uint32_t listSize = 0;
    bool writable = false;
    if (listenerRef && AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0,
                                                &listSize, &writable) == noErr) {
        const uint32_t count = listSize / sizeof(AudioUnitParameterID);
        for (uint32_t i = 0; i < count; ++i) {
            const AudioUnitParameter p = {unit, i, kAudioUnitScope_Global, 0};
            AUListenerAddParameter(listenerRef, nullptr, &p);
        }
    }
    AudioUnitAddPropertyListener(unit, ZOX2AU::kPropertyRefreshGui, propertyListener, editor);
    return noErr;
}

void ZOX2AUView::RespondToEventTimer(carbon::EventLoopTimer*)
{
    if (editor)
        editor->doIdleStuffNoEventLoop();
}

void ZOX2AUView::parameterListener(void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue)
{
    if (refCon)
        static_cast<ZOX2AUGui*>(refCon)->UpdateGUI();
}

void ZOX2AUView::propertyListener(void* refCon, AudioUnit, AudioUnitPropertyID property, AudioUnitScope,
                                  AudioUnitElement)
{
    if (property == ZOX2AU::kPropertyRefreshGui && refCon)
        static_cast<ZOX2AUGui*>(refCon)->UpdateGUI();
}
