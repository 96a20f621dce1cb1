// The engine's two wave buffers: the pattern analyzer loads into buffer 1 and
// swaps it in; the audio path plays buffer 0.
#include "zuz303.h"

void Zuz303::resetWavePlayback()
{
    playWave = 0;
    wavePlayPosition = 0.0;
    waveBuffers[0]->setPosition(0);
}

WaveBuffer* Zuz303::getWaveBuffer(int index)
{
    return index == 0 || index == 1 ? waveBuffers[index] : nullptr;
}

void Zuz303::switchWaveBuffers()
{
    MyCriticalSection lock;
    lock.Enter();
    WaveBuffer* played = waveBuffers[0];
    waveBuffers[0] = waveBuffers[1];
    waveBuffers[1] = played;
    lock.Leave();
}

double Zuz303::getWavePlaybackStep(double hostSampleRate)
{
    const int32_t fileRate = waveBuffers[0]->getSampleRate();
    const double rate = fileRate > 0 ? (double)fileRate : 44100.0;
    return hostSampleRate > 0.0 ? rate / hostSampleRate : 1.0;
}
