/*
 * Registers the instrument: a fixed component description, and an entry point handing each
 * component call to ZOX2AU's dispatcher.
 */
#include "zox2au.h"

const ComponentDescription& ZOX2AUDescription()
{
    static const ComponentDescription d{fourCC("aumu"), fourCC("Zox2"), fourCC("KvRn"), 0, 0};
    return d;
}

AU_COMPONENT_ENTRY ComponentResult ZOX2AUEntry(ComponentParameters* params, void* storage)
{
    return ComponentEntryPoint<ZOX2AU>::Dispatch(params, storage);
}
