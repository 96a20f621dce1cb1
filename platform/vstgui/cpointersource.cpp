/*
 * Plays back the scripted track one sample per read, and fills a line with evenly spaced samples
 * that end exactly on its end point.
 */
#include "cpointersource.h"

void CScriptedPointer::readPointer(CPoint& where, int32_t& buttons) {
    ++reads;
    if (track.empty()) {
        where = last;
        buttons = 0;
        return;
    }
    where = last = track.front().where;
    buttons = track.front().buttons;
    track.pop_front();
}

void CScriptedPointer::addLine(const CPoint& from, const CPoint& to, int steps, int32_t buttons) {
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i)
        add(CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps), buttons);
}
