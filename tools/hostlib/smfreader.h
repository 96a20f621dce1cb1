// Reads the channel messages of a Standard MIDI File (formats 0 and 1) into
// one list timed in seconds, following the file's tempo changes.
#pragma once

#include <string>
#include <vector>

struct TimedMidi {
    double seconds;
    unsigned char status, data1, data2;
};

bool readSmf(const std::string& path, std::vector<TimedMidi>& out, std::string* error = nullptr);
bool parseSmf(const std::vector<unsigned char>& bytes, std::vector<TimedMidi>& out, std::string* error = nullptr);
