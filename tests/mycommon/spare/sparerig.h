// A spare control alone in an offscreen frame, with a listener and an editor
// that record what it tells them.
#pragma once

#include <string>
#include <vector>

#include "guitest.h"

template <class Control>
struct SpareRig {
    static constexpr int32_t kTag = 31;

    SpareRig(Control* c, CCoord w, CCoord h) : window(w, h, &editor), control(c) {
        control->setListener(&heard);
        control->setTag(kTag);
        window->addView(control);
    }
    // The gestures of one press-to-release.
    static std::vector<std::string> oneGesture() { return {"begin 31", "end 31"}; }

    RecordingEditor editor;
    TestFrame window;
    RecordingListener heard;
    Control* control;
};
