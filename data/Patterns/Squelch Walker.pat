; ZOX2 Meta tag: 16
; Tune: 0.500000 Cutoff: 0.220000 Resonance: 0.900000 Envmod: 0.800000 Decay: 0.550000 Accent: 0.850000 Waveform: 1.000000 Distort: 0.350000 Drive: 0.450000 Volume: 0.800000 DistType: 0.000000 HighPass: 0.000000 Tempo: 132.000000 
c-3 1 0 1
c-3 1 0 0
d#3 1 1 0
f-3 1 0 0
c-3 1 0 0
c-3 0 0 0
g-3 1 0 1
c-3 1 0 0
a#2 1 1 0
c-3 1 0 0
c-4 1 0 1
c-3 1 0 0
d#3 1 0 0
f-3 1 1 0
g-3 1 0 1
c-3 1 0 0
