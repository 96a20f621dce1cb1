// The host chunk: the whole engine state as one block for the host to keep.
#include "zuz303.h"

#include "mychunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Every 32-bit number of the image; characters and step bytes stay.
void flipChunk(Zuz303Chunk& image)
{
    flip_integers(&image.version, 2);
    for (Zuz303Pattern& p : image.patterns) {
        uint32_t word = p.getPatternFlags();
        flip_integers(&word, 1);
        p.storeFlags(word);
    }
    for (Zuz303Program& p : image.programs)
        flip_floats(p.values, kChunkProgramValues);
    flip_integers(&image.state, (int)(sizeof(Zuz303State) / 4));
    flip_floats(image.parameters, kChunkParameters);
}

int clampIndex(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// A value from outside: within 0..1, and NaN gives way to what was there.
float cleanValue(float v, float current)
{
    if (std::isnan(v))
        return std::isfinite(current) ? current : 0.f;
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

}  // namespace

void Zuz303::fillChunk(Zuz303Chunk& image)
{
    image.version = kChunkVersion;
    image.byteCount = kChunkBlocksSize;

    chunkState.state = Zuz303State{};
    fillChunkSettings(chunkState.state);
    chunkState.state.editNote = getEditNote();
    chunkState.state.currentPattern = getCurrentPattern();
    chunkState.state.pitchMode = getPitchMode();
    chunkState.state.currentProgram = getProgram();

    fillChunkParameters(image);
    for (int i = 0; i < kChunkPatterns; ++i)
        image.patterns[i] = getPatternData(i);
    for (int i = 0; i < kChunkPrograms; ++i)
        image.programs[i] = getProgramData(i);
    image.state = chunkState.state;
}

VstInt32 Zuz303::getChunk(void** data, bool /*isPreset*/)
{
    std::lock_guard<StateLock> hold(chunkState.stateLock);
    fillChunk(chunkState.chunk);
    if (data)
        *data = &chunkState.chunk;
    return chunkByteSize();
}

void Zuz303::sanitizeChunk(Zuz303Chunk& image)
{
    for (Zuz303Pattern& p : image.patterns) {
        p.setPatternFlags(p.getPatternFlags());
        if (p.getShuffle() > 127)  // full swing, as the pattern files have it
            p.setShuffle(127);
    }
    for (int i = 0; i < kChunkPrograms; ++i) {
        Zuz303Program& p = image.programs[i];
        p.name[sizeof(p.name) - 1] = 0;
        for (int k = 0; k < kChunkProgramValues; ++k)
            p.values[k] = cleanValue(p.values[k], getProgramData(i).values[k]);
    }
    for (int i = 0; i < kChunkParameters; ++i)
        image.parameters[i] = cleanValue(image.parameters[i], getParameter(i));
    Zuz303State& s = image.state;
    s.currentPattern = clampIndex(s.currentPattern, 0, kNumPatterns - 1);
    s.currentProgram = clampIndex(s.currentProgram, 0, kNumPrograms - 1);
    s.editNote = clampIndex(s.editNote, 0, kPatternMaxSteps - 1);
    s.pitchMode &= 1;
}

void Zuz303::applyChunk(const Zuz303Chunk& image)
{
    for (int i = 0; i < kChunkPatterns; ++i)
        restorePattern(i, image.patterns[i]);
    for (int i = 0; i < kChunkPrograms; ++i)
        restoreProgram(i, image.programs[i]);

    chunkState.state = image.state;
    applyChunkSettings(chunkState.state);
    restoreEditState(chunkState.state.editNote, chunkState.state.currentPattern, chunkState.state.pitchMode);
    restoreCurrentProgram(chunkState.state.currentProgram);
    applyChunkValues(image);
}

VstInt32 Zuz303::setChunk(void* data, VstInt32 byteSize, bool /*isPreset*/)
{
    if (!data || byteSize < kChunkHeaderSize)
        return byteSize;
    int32_t version;
    std::memcpy(&version, data, sizeof(version));
    const bool swapped = version == kChunkVersionSwapped;
    if (version != kChunkVersion && !swapped)
        return byteSize;

    StateChange change(*this);
    // What a short block lacks comes from the engine as it is now, read while
    // no block runs. For a block of the other byte order the current state is
    // put into that order first, so that the swap below leaves it as it was.
    Zuz303Chunk& image = chunkState.chunkScratch;
    const size_t n = byteSize < kChunkSize ? (size_t)byteSize : (size_t)kChunkSize;
    const bool partial = n < (size_t)kChunkSize;
    if (partial) {
        holdAudioBlocks();
        fillChunk(image);
        if (swapped)
            flipChunk(image);
    }
    // The image is the stored layout, taken byte for byte.
    std::memmove(static_cast<void*>(&image), data, n);
    if (swapped)
        flipChunk(image);

    adoptChunkValues(image, byteSize);
    sanitizeChunk(image);

    // Applied between two blocks.
    if (!partial)
        holdAudioBlocks();
    applyChunk(image);
    chunkState.chunk = image;
    ++chunkState.restores;
    chunkState.restoring.store(false);
    // The editor shows it all on its next idle.
    setGuiShouldUpdate(1);
    return byteSize;
}

Zuz303::StateChange::StateChange(Zuz303& e) : engine(e)
{
    e.chunkState.stateLock.lock();
    ++e.chunkState.changing;
}

Zuz303::StateChange::~StateChange()
{
    Zuz303ChunkState& c = engine.chunkState;
    if (--c.changing > 0) {
        c.stateLock.unlock();
        return;
    }
    // Taken out while still ours: the next change keeps its own.
    VstMidiEvent held[Zuz303ChunkState::kHeldMessages];
    const int n = c.heldCount;
    std::copy(c.held, c.held + n, held);
    c.heldCount = 0;
    c.stateLock.unlock();
    for (int i = 0; i < n; ++i)
        engine.sendMidiEvent(held[i]);
}

bool Zuz303::holdForStateChange(const VstMidiEvent& e)
{
    Zuz303ChunkState& c = chunkState;
    if (c.changing == 0)
        return false;
    if (c.heldCount < Zuz303ChunkState::kHeldMessages)
        c.held[c.heldCount++] = e;
    return true;
}

void Zuz303::holdAudioBlocks()
{
    chunkState.restoring.store(true);
    while (chunkState.inBlock.load())
        std::this_thread::yield();
}

bool Zuz303::enterAudioBlock()
{
    chunkState.inBlock.store(true);
    if (!chunkState.restoring.load())
        return true;
    chunkState.inBlock.store(false);
    return false;
}

void Zuz303::leaveAudioBlock()
{
    chunkState.inBlock.store(false);
}
