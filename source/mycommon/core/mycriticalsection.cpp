#include "mycriticalsection.h"

#include <mutex>

namespace {
// Constant-initialised, so it is usable before any static constructor runs.
std::mutex cs_mutex;
}  // namespace

void MyCriticalSection::Enter()
{
    cs_mutex.lock();
}

void MyCriticalSection::Leave()
{
    cs_mutex.unlock();
}
