// The one lock of the plug-in: every instance of every engine in the process
// shares the same mutex, so a wave-buffer swap and the audio path's wave
// playback exclude each other across instances too.
#pragma once

class MyCriticalSection {
public:
    MyCriticalSection() {}
    ~MyCriticalSection() {}
    void Enter();
    void Leave();
};
