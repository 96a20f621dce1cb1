// Placeholders until pattern files exist; their own files replace this one.
#include "zuz303.h"

int Zuz303::importPatterns(const char*) { return 0; }
