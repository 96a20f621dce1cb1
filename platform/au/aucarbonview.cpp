/*
 * Packs each host call on a view into a ComponentParameters record, with its selector and then its
 * arguments in order, and sends it to the view's component entry through CallComponent, returning
 * the view's status.
 */
#include "aucarbonview.h"

OSStatus AudioUnitCarbonViewCreate(ComponentInstance view, AudioUnit unit, WindowRef window, ControlRef parent,
                                   const Float32Point* location, const Float32Point* size, ControlRef* outControl)
{
    // The view reads arguments back by slot index, so this order must match the selector's listed
    // order; the six arguments fit within the eight slots.
    ComponentParameters p =
        componentCall(kAudioUnitCarbonViewCreateSelect, unit, window, parent, location, size, outControl);
    return CallComponent(view, p);
}

OSStatus AudioUnitCarbonViewSetEventListener(ComponentInstance view, AudioUnitCarbonViewEventListener proc,
                                             void* userData)
{
    ComponentParameters p = componentCall(kAudioUnitCarbonViewSetEventListenerSelect, proc, userData);
    return CallComponent(view, p);
}

OSStatus AudioUnitCarbonViewRunEventLoop(ComponentInstance view, double seconds)
{
    // A double takes exactly one 64-bit slot.
    ComponentParameters p = componentCall(kAudioUnitCarbonViewRunEventLoopSelect, seconds);
    return CallComponent(view, p);
}

OSStatus AudioUnitCarbonViewSetModalPass(ComponentInstance view, AudioUnitCarbonViewModalPass proc, void* userData)
{
    ComponentParameters p = componentCall(kAudioUnitCarbonViewSetModalPassSelect, proc, userData);
    return CallComponent(view, p);
}
