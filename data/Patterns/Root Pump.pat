; ZOX2 Meta tag: 16
; Tune: 0.500000 Cutoff: 0.320000 Resonance: 0.780000 Envmod: 0.620000 Decay: 0.400000 Accent: 0.700000 Waveform: 0.000000 Distort: 0.150000 Drive: 0.300000 Volume: 0.850000 DistType: 0.000000 HighPass: 0.000000 Tempo: 128.000000 
a-2 1 0 0
a-2 1 0 0
a-3 1 0 1
a-2 1 0 0
a-2 0 0 0
a-2 1 0 0
g-3 1 1 0
a-3 1 0 1
a-2 1 0 0
a-2 1 0 0
c-4 1 0 1
a-2 1 0 0
e-3 1 1 0
g-3 1 0 0
a-2 1 0 1
a-2 0 0 0
