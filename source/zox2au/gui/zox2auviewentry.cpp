/*
 * Passes the view component's calls from the host to a ZOX2AUView instance.
 */
#include "aubase.h"
#include "zox2_auview.h"

AU_COMPONENT_ENTRY ComponentResult ZOX2AUViewEntry(ComponentParameters* params, void* storage)
{
    return ComponentEntryPoint<ZOX2AUView>::Dispatch(params, storage);
}
