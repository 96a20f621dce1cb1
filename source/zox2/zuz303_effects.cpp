// The effect units the engine builds with itself. The effect chain does not
// reach them yet; they are made here so that wiring one in is a local change.
#include "aawaveshaper.h"
#include "distunit.h"
#include "resampler2x4.h"
#include "zuz303.h"

void Zuz303::createEffectUnits()
{
    distortionUnit = new DistortionUnit();
    decimationUnit = new DecimationUnit();
    phaserUnit = new PhaserUnit();
    delayUnit = new DelayUnit(176400);
    waveShaper = new AAWaveShaper();
    resamplers2X4[0] = new Resampler2X4(2, -1, true);
    resamplers2X4[1] = new Resampler2X4(2, 1, true);
    resamplers2X[0] = new Resampler2X();
    resamplers2X[1] = new Resampler2X();
    // Only the portable forms exist; with the vector flag on they would do nothing.
    AAWaveShaper::setSSE(false);
    Resampler2X4::setSSE(false);
}

void Zuz303::deleteEffectUnits()
{
    delete distortionUnit;
    delete decimationUnit;
    delete phaserUnit;
    delete delayUnit;
    delete waveShaper;
    for (Resampler2X4*& r : resamplers2X4) {
        delete r;
        r = nullptr;
    }
    for (Resampler2X*& r : resamplers2X) {
        delete r;
        r = nullptr;
    }
    distortionUnit = nullptr;
    decimationUnit = nullptr;
    phaserUnit = nullptr;
    delayUnit = nullptr;
    waveShaper = nullptr;
}
