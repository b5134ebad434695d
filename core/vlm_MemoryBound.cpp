/*
 * Holds this thread's pointer to the running pass's memory meter.
 */
#include "vlm_MemoryBound.h"

thread_local const TMemoryMeter *RunMemory = nullptr;
