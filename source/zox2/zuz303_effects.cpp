// The effect units the engine builds with itself. The effect chain does not
// reach them yet; they are made here so that wiring one in is a local change.
#include "aawaveshaper.h"
#include "distunit.h"
#include "resampler2x4.h"
#include "zuz303.h"

void Zuz303::createEffectUnits()
{
    effects.distortionUnit = new DistortionUnit();
    effects.decimationUnit = new DecimationUnit();
    effects.phaserUnit = new PhaserUnit();
    effects.delayUnit = new DelayUnit(176400);
    effects.waveShaper = new AAWaveShaper();
    effects.resamplers2X4[0] = new Resampler2X4(2, -1, true);
    effects.resamplers2X4[1] = new Resampler2X4(2, 1, true);
    effects.resamplers2X[0] = new Resampler2X();
    effects.resamplers2X[1] = new Resampler2X();
    // Only the portable forms exist; with the vector flag on they would do nothing.
    AAWaveShaper::setSSE(false);
    Resampler2X4::setSSE(false);
}

void Zuz303::deleteEffectUnits()
{
    delete effects.distortionUnit;
    delete effects.decimationUnit;
    delete effects.phaserUnit;
    delete effects.delayUnit;
    delete effects.waveShaper;
    for (Resampler2X4*& r : effects.resamplers2X4) {
        delete r;
        r = nullptr;
    }
    for (Resampler2X*& r : effects.resamplers2X) {
        delete r;
        r = nullptr;
    }
    effects.distortionUnit = nullptr;
    effects.decimationUnit = nullptr;
    effects.phaserUnit = nullptr;
    effects.delayUnit = nullptr;
    effects.waveShaper = nullptr;
}

void Zuz303::setEffectRates()
{
    if (effects.phaserUnit)
        effects.phaserUnit->setRate(0.5f);
}
