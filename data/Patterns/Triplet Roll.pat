; ZOX2 Meta tag: 2147483660
; Tune: 0.500000 Cutoff: 0.300000 Resonance: 0.850000 Envmod: 0.700000 Decay: 0.500000 Accent: 0.750000 Waveform: 1.000000 Distort: 0.250000 Drive: 0.350000 Volume: 0.850000 DistType: 0.000000 HighPass: 0.000000 Tempo: 120.000000 
a-2 1 0 1
a-2 1 0 0
a-3 1 0 0
c-3 1 1 0
d-3 1 0 1
a-2 1 0 0
a-2 1 0 1
g-2 1 0 0
e-3 1 1 0
a-3 1 0 1
g-3 1 0 0
e-3 1 0 0
