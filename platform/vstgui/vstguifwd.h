// Common scalar types of the GUI toolkit.
#pragma once

#include <cstdint>

using CCoord = double;
typedef const char* IdStringPtr;
