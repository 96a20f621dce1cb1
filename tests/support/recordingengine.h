// An engine that records what it sends to the host at once and what it
// queues for the end of the block, instead of sending it.
#pragma once

#include "testsupport.h"

#include <vector>

class RecordingEngine : public Zuz303 {
public:
    RecordingEngine() : Zuz303(TestHost::callback) {}
    int sendMidiMessage(int delta, char status, char data1, char data2) override
    {
        sentNow.push_back({delta, (unsigned char)status, (unsigned char)data1, (unsigned char)data2});
        return 1;
    }
    void addMidiOutEvent(int delta, char status, char data1, char data2) override
    {
        queued.push_back({delta, (unsigned char)status, (unsigned char)data1, (unsigned char)data2});
    }
    struct Msg {
        int delta;
        unsigned char status, data1, data2;
        bool operator==(const Msg& o) const
        {
            return delta == o.delta && status == o.status && data1 == o.data1 && data2 == o.data2;
        }
    };
    std::vector<Msg> sentNow, queued;

    void note(int key, int velocity) { HandleMidi(0, velocity ? 0x90 : 0x80, key, velocity); }
    void cc(int number, int value) { HandleMidi(3, 0xB0, number, value); }
};
