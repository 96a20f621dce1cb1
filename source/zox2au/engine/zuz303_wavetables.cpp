// The 32-bit engine's wavetables: made by the first engine, loaded from
// "Data/1ca37741f.dat" (saw) and "Data/3c2a6627a.dat" (square), tried again by
// each engine start-up while unloaded, freed only when the library goes.
#include "zuz303.h"

#include "datafolder.h"
#include "sharedwavetables.h"

#include <memory>
#include <mutex>
#include <vector>

std::atomic<Wavetable*> g_wt_saw{nullptr};
std::atomic<Wavetable*> g_wt_squ{nullptr};

namespace {
std::mutex gWavetableLock;
// Unloaded tables that a loaded one replaced: an engine's audio thread may
// still be looking at one, so they stay until the process ends.
std::vector<std::unique_ptr<Wavetable>> gRetiredTables;

// The tables go when the library is unloaded (or the process ends), not before.
struct TableOwner {
    ~TableOwner()
    {
        delete g_wt_saw.exchange(nullptr);
        delete g_wt_squ.exchange(nullptr);
    }
} gTableOwner;

Wavetable* attach(std::atomic<Wavetable*>& shared, const char* fileName)
{
    Wavetable* current = shared.load(std::memory_order_acquire);
    if (current && current->IsLoaded()) {
        current->remember();
        return current;
    }
    auto fresh = std::make_unique<Wavetable>();
    char path[kDataPathSize];
    if (makeLocalPath(path, sizeof(path), fileName))
        fresh->LoadMapped(path);
    if (!current) {
        current = fresh.release();
        shared.store(current, std::memory_order_release);
        return current;
    }
    if (!fresh->IsLoaded()) {
        current->remember();
        return current;
    }
    fresh->referenceCount = current->referenceCount + 1;
    Wavetable* loaded = fresh.release();
    shared.store(loaded, std::memory_order_release);
    gRetiredTables.emplace_back(current);
    return loaded;
}
}  // namespace

void Zuz303::createWavetables()
{
    std::lock_guard<std::mutex> lock(gWavetableLock);
    voice.sawTable = attach(g_wt_saw, "Data/1ca37741f.dat");
    voice.squareTable = attach(g_wt_squ, "Data/3c2a6627a.dat");
}

void Zuz303::releaseWavetables()
{
    std::lock_guard<std::mutex> lock(gWavetableLock);
    for (std::atomic<Wavetable*>* shared : {&g_wt_saw, &g_wt_squ})
        if (Wavetable* t = shared->load(std::memory_order_acquire))
            t->forget();  // the count is kept; the table stays
    voice.sawTable = voice.squareTable = nullptr;
}
