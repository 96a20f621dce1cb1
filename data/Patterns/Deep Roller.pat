; ZOX2 Meta tag: 7696
; Tune: 0.500000 Cutoff: 0.400000 Resonance: 0.600000 Envmod: 0.450000 Decay: 0.300000 Accent: 0.500000 Waveform: 0.000000 Distort: 0.000000 Drive: 0.200000 Volume: 0.900000 DistType: 0.000000 HighPass: 0.000000 Tempo: 124.000000 
b-2 1 0 1
b-2 1 0 0
b-2 1 0 0
d-3 1 1 0
b-2 1 0 0
f#3 1 0 1
b-2 1 0 0
b-2 0 0 0
b-2 1 0 1
b-2 1 0 0
a-3 1 0 0
b-2 1 1 0
d-3 1 0 0
b-2 1 0 0
f#2 1 0 1
f#2 0 0 0
