/*
 * Appends controls to a fixed 1024-slot array, refusing once it is full.
 */
#include "controllist.h"

int myControlList::add(CControl* control)
{
    if (count >= kMaxControls)
        return 0;
    controls[count++] = control;
    return 1;
}
