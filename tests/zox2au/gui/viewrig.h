// ZOX2AU opened by the test host and its view opened beside it the way an
// Audio Unit host opens a unit's own interface, in a data folder holding the
// default skin, the shipped "Gui.ini" and the wavetable files.
#pragma once

#include <memory>
#include <vector>

#include "aucarbonviewbase.h"
#include "auparameterlistener.h"
#include "autesthost.h"
#include "chunkstress.h"
#include "editorrig.h"
#include "wavetablefiles.h"
#include "zox2_auview.h"
#include "zox2au.h"
#include "zox2augui.h"

class ViewRig {
public:
    ViewRig()
    {
        installWavetableFiles(data.folder);
        unit = std::make_unique<AUTestHost>(&ZOX2AUEntry, ZOX2AUDescription());
    }
    ~ViewRig()
    {
        closeView();
        unit.reset();
    }

    // The view named by the unit's interface list, in window (0: offscreen).
    bool openView(WindowRef window = 0)
    {
        const bool opened = unit->openView(&ZOX2AUViewEntry, window, 400, 300, &pane) == noErr;
        view = unit->view();
        return opened;
    }
    // The view openView made, or one a test opened into view itself.
    void closeView()
    {
        if (view && view == unit->view())
            unit->closeView();
        else
            CloseComponent(view);
        view = nullptr;
    }
    ZOX2AUView* viewObject() const { return static_cast<ZOX2AUView*>(GetComponentInstanceStorage(view)); }
    ZOX2AUGui* editor() const { return viewObject() ? viewObject()->getEditor() : nullptr; }
    Zuz303Edit* engine() const
    {
        Zuz303Edit* e = nullptr;
        return unit && unit->getProperty(ZOX2AU::kPropertyEnginePointer, e) == noErr ? e : nullptr;
    }
    ZOX2AU* unitObject() const { return static_cast<ZOX2AU*>(GetComponentInstanceStorage(unit->unit())); }
    // The unit's state as it is, and the same with every pattern, program
    // and setting of its chunk changed: two states a host restores in turn.
    bool twoStates(std::unique_ptr<AUValue>& now, std::unique_ptr<AUValue>& other) const
    {
        now = unit->saveState();
        other = unit->saveState();
        const AUValue* chunk = now ? now->find(ZOX2AU::kStateKey) : nullptr;
        if (!chunk || !other)
            return false;
        const std::vector<uint8_t> bytes = otherChunk(chunk->bytes());
        other->set(ZOX2AU::kStateKey, AUValue::data(bytes.data(), bytes.size()));
        return true;
    }

    // A host's listener on the unit, told of the parameter's value changes
    // and gestures; null when none could be made. Disposed of by the caller.
    AUEventListenerRef listenToParameter(AUEventListenerProc hear, void* ears, AudioUnitParameterID id) const
    {
        AUEventListenerRef listener = nullptr;
        if (AUEventListenerCreate(hear, ears, nullptr, nullptr, 0.f, 0.f, &listener) != noErr)
            return nullptr;
        for (AudioUnitEventType type : {kAudioUnitEvent_ParameterValueChange,
                                        kAudioUnitEvent_BeginParameterChangeGesture,
                                        kAudioUnitEvent_EndParameterChangeGesture}) {
            AudioUnitEvent e{};
            e.mEventType = type;
            e.mArgument.mParameter = {unit->unit(), id, kAudioUnitScope_Global, 0};
            AUEventListenerAddEventType(listener, nullptr, &e);
        }
        return listener;
    }

    InstalledData data;
    std::unique_ptr<AUTestHost> unit;
    ComponentInstance view = nullptr;
    ControlRef pane = 0;
};
