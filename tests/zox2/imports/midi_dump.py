# Prints the notes of a Standard MIDI File as an independent reader sees them:
# a header line, then "on|off channel note velocity tick" per note event.
import sys

import mido

mf = mido.MidiFile(sys.argv[1])
print("format %d tracks %d ppq %d" % (mf.type, len(mf.tracks), mf.ticks_per_beat))
for track in mf.tracks:
    tick = 0
    for msg in track:
        tick += msg.time
        if msg.type == "note_on":
            print("on %d %d %d %d" % (msg.channel, msg.note, msg.velocity, tick))
        elif msg.type == "note_off":
            print("off %d %d %d %d" % (msg.channel, msg.note, msg.velocity, tick))
        elif msg.type == "end_of_track":
            print("end %d" % tick)
