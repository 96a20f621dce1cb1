// Processor features and the process-wide lock.
#pragma once

#include "mycriticalsection.h"

int hasSSE();      // 1 when the processor has SSE3
int hasAltivec();  // never on the machines we build for
