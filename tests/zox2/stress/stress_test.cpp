// The engine under a host thread restoring chunks, selecting programs and
// setting parameters while its audio thread renders (tsan.sh runs it under
// ThreadSanitizer).
#include "chunkstress.h"

namespace {

TEST(Stress, ChunksProgramsAndParametersAgainstTheAudioThread)
{
    TempDataFolder data;
    TestHost host;
    auto engine = makeEngine(host);
    runChunkStress(*engine, 300);
}

}  // namespace
