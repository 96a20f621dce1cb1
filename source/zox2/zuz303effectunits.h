// The dormant effect units the engine builds and deletes. A private member of
// Zuz303: zuz303_effects.cpp works on it; other topics go through Zuz303's
// methods.
#pragma once

class DistortionUnit;
class DecimationUnit;
class PhaserUnit;
class DelayUnit;
class AAWaveShaper;
class Resampler2X4;
class Resampler2X;

struct Zuz303EffectUnits {
    DistortionUnit* distortionUnit = nullptr;
    DecimationUnit* decimationUnit = nullptr;
    PhaserUnit* phaserUnit = nullptr;
    DelayUnit* delayUnit = nullptr;
    AAWaveShaper* waveShaper = nullptr;
    Resampler2X4* resamplers2X4[2] = {nullptr, nullptr};
    Resampler2X* resamplers2X[2] = {nullptr, nullptr};
};
