/*
 * Packs 1 into the upper 16 bits and 0 into the lower.
 */
#include <nvplatform/nvtypes.h>

extern "C" NV_API uint32_t NvPlatformVersion(void) { return (1u << 16) | 0u; }
