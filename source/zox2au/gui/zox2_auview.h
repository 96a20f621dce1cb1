// The 32-bit Audio Unit's own view: it opens the editor in the pane the host
// gives, idles it from a 20 ms timer, and refreshes it when the unit's
// parameters change or the unit raises its refresh property. It owns the
// editor: closed, it closes it and lets go of it, and a host that closes the
// view from inside a pass of the editor's own work (a held control, a menu)
// leaves the editor to go as that work unwinds.
#pragma once

#include "aucarbonviewbase.h"
#include "auparameterlistener.h"

class ZOX2AUGui;

class ZOX2AUView : public AUCarbonViewBase {
public:
    explicit ZOX2AUView(ComponentInstance self);
    ~ZOX2AUView() override;

    OSStatus CreateUI(float xOffset, float yOffset) override;
    void RespondToEventTimer(carbon::EventLoopTimer* timer) override;

    ZOX2AUGui* getEditor() const { return editor; }

    static void parameterListener(void* refCon, void* object, const AudioUnitParameter* parameter,
                                  AudioUnitParameterValue value);
    static void propertyListener(void* refCon, AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
                                 AudioUnitElement element);

private:
    ZOX2AUGui* editor = nullptr;
    AUParameterListenerRef listenerRef = nullptr;
};

// The view's component entry: ('auvw', 'zox2', 'KvRn').
AU_COMPONENT_ENTRY ComponentResult ZOX2AUViewEntry(ComponentParameters* params, void* storage);
