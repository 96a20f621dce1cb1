// The 32-bit engine under a host thread restoring chunks, selecting programs
// and setting parameters while its audio thread renders (tsan.sh runs it
// under ThreadSanitizer).
#include "chunkstress.h"
#include "wavetablefiles.h"

namespace {

TEST(VariantStress, ChunksProgramsAndParametersAgainstTheAudioThread)
{
    TempDataFolder data;
    installWavetableFiles(data);
    TestHost host;
    auto engine = makeEngine(host);
    runChunkStress(*engine, 300);
}

}  // namespace
