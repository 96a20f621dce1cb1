// The engine's two wave buffers: the pattern analyzer loads into buffer 1 and
// swaps it in; the audio path plays buffer 0 through mixWavePlayback.
#include "zuz303.h"

#include "mycriticalsection.h"

// Only buffer 0 is rewound; buffer 1 keeps its position.
void Zuz303::resetWavePlayback()
{
    wave.playWave = 0;
    wave.wavePlayPosition = 0.0;
    wave.waveBuffers[0]->setPosition(0);
}

// Any index other than 0 or 1 returns null.
WaveBuffer* Zuz303::getWaveBuffer(int index)
{
    return index == 0 || index == 1 ? wave.waveBuffers[index] : nullptr;
}

// Swaps under the lock that mixWavePlayback also takes. The play position is kept, and
// out-of-range frames are skipped in mixWavePlayback.
void Zuz303::switchWaveBuffers()
{
    MyCriticalSection lock;
    lock.Enter();
    WaveBuffer* played = wave.waveBuffers[0];
    wave.waveBuffers[0] = wave.waveBuffers[1];
    wave.waveBuffers[1] = played;
    lock.Leave();
}

// For example, a 48000 Hz file on a 44100 Hz host steps 1.0884 frames per sample. A file rate of 0
// or below counts as 44100, and a host rate of 0 or below gives 1.
double Zuz303::getWavePlaybackStep(double hostSampleRate)
{
    const int32_t fileRate = wave.waveBuffers[0]->getSampleRate();
    const double rate = fileRate > 0 ? (double)fileRate : 44100.0;
    return hostSampleRate > 0.0 ? rate / hostSampleRate : 1.0;
}

void Zuz303::mixWavePlayback(float* buffer, int n)
{
    MyCriticalSection lock;
    lock.Enter();
    WaveBuffer* playing = wave.waveBuffers[0];
    const float* data = playing ? playing->data : nullptr;
    const int frames = playing ? playing->getLength() : 0;
    if (data && frames > 0) {
        const double step = getWavePlaybackStep(getSampleRate());
        for (int i = 0; i < n; ++i) {
            const int idx = (int)wave.wavePlayPosition;
            if (idx >= 0 && idx < frames)
                buffer[i] += data[idx];
            wave.wavePlayPosition += step;
            // A played loop restarts the pattern with it.
            if (!(wave.wavePlayPosition < (double)frames) || wave.wavePlayPosition < 0.0) {
                wave.wavePlayPosition = 0.0;
                ResetSequencer();
            }
        }
        playing->setPosition((int32_t)wave.wavePlayPosition);
    }
    lock.Leave();
}
