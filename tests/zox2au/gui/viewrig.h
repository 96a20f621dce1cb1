// ZOX2AU opened by the test host and its view opened beside it the way an
// Audio Unit host opens a unit's own interface, in a data folder holding the
// default skin, the shipped "Gui.ini" and the wavetable files.
#pragma once

#include <memory>

#include "aucarbonviewbase.h"
#include "autesthost.h"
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
        ComponentDescription d[1] = {};
        uint32_t size = sizeof d;
        if (AudioUnitGetProperty(unit->unit(), kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, d,
                                 &size) != noErr ||
            OpenAComponent(&ZOX2AUViewEntry, d[0], &view) != noErr)
            return false;
        const Float32Point location = {0, 0}, proposed = {400, 300};
        return AudioUnitCarbonViewCreate(view, unit->unit(), window, 0, &location, &proposed, &pane) == noErr;
    }
    void closeView()
    {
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

    InstalledData data;
    std::unique_ptr<AUTestHost> unit;
    ComponentInstance view = nullptr;
    ControlRef pane = 0;
};
