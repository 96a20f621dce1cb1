// This build's oscillator wavetables: the compiled-in tables, wrapped once
// per process and shared by every instance.
#include "zuz303.h"

#include <mutex>

namespace {
std::mutex gWavetableLock;
Wavetable* gSawTable = nullptr;
Wavetable* gSquareTable = nullptr;
}  // namespace

void Zuz303::createWavetables()
{
    std::lock_guard<std::mutex> lock(gWavetableLock);
    if (gSawTable)
        gSawTable->remember();
    else
        gSawTable = new Wavetable(wtsawMap, wtsawMapSize, wtsawIndex, wtsawLength, wtsawData, wtsawCount);
    if (gSquareTable)
        gSquareTable->remember();
    else
        gSquareTable =
            new Wavetable(wtsquareMap, wtsquareMapSize, wtsquareIndex, wtsquareLength, wtsquareData, wtsquareCount);
    voice.sawTable = gSawTable;
    voice.squareTable = gSquareTable;
}

void Zuz303::releaseWavetables()
{
    std::lock_guard<std::mutex> lock(gWavetableLock);
    if (voice.sawTable && voice.sawTable->forget() <= 0) {
        delete gSawTable;
        gSawTable = nullptr;
    }
    if (voice.squareTable && voice.squareTable->forget() <= 0) {
        delete gSquareTable;
        gSquareTable = nullptr;
    }
    voice.sawTable = voice.squareTable = nullptr;
}
