#include "wavetable.h"

Wavetable::Wavetable(const uint8_t* map_, int32_t mapSize_, const int32_t* starts_, const int32_t* lengths_,
                     const float* data_, int32_t tableCount_)
    : map(map_), lengths(lengths_), mapSize(mapSize_), starts(starts_), data(data_), tableCount(tableCount_)
{
}
