/* Performance counters in the style of the Performance Data Helper, read from
 * /proc: "\Processor(_Total)\% Processor Time", "\Processor(N)\% Processor Time",
 * "\Objects\Processes", "\Objects\Thread Count", "\Process(_Total)\Handle Count".
 * Counter paths compare ignoring case. Unknown paths fail with PDH_CSTATUS_NO_COUNTER. */
#ifndef NVPLATFORM_PDH_H
#define NVPLATFORM_PDH_H

#include "nvtypes.h"

typedef uint32_t PDH_HQUERY;
typedef uint32_t PDH_HCOUNTER;
typedef LONG PDH_STATUS;

#define ERROR_SUCCESS_PDH 0
#define PDH_CSTATUS_NO_OBJECT ((PDH_STATUS)0xC0000BB8)
#define PDH_CSTATUS_NO_COUNTER ((PDH_STATUS)0xC0000BB9)
#define PDH_INVALID_ARGUMENT ((PDH_STATUS)0xC0000BBD)
#define PDH_INVALID_HANDLE ((PDH_STATUS)0xC0000BBC)
#define PDH_INVALID_DATA ((PDH_STATUS)0xC0000BC6)
#define PDH_NO_DATA ((PDH_STATUS)0x800007D5)

#define PDH_FMT_LONG 0x00000100u
#define PDH_FMT_DOUBLE 0x00000200u

typedef struct PDH_FMT_COUNTERVALUE {
    DWORD CStatus;
    union {
        LONG longValue;
        double doubleValue;
    };
} PDH_FMT_COUNTERVALUE;

#ifdef __cplusplus
extern "C" {
#endif

NV_API PDH_STATUS PdhOpenQueryA(const char* dataSource, uintptr_t userData, PDH_HQUERY* query);
NV_API PDH_STATUS PdhAddEnglishCounterA(PDH_HQUERY query, const char* path, uintptr_t userData,
                                        PDH_HCOUNTER* counter);
/* Takes one sample of every counter of the query. Rates (processor time) need
 * two collections; before the second one their value is PDH_INVALID_DATA. */
NV_API PDH_STATUS PdhCollectQueryData(PDH_HQUERY query);
NV_API PDH_STATUS PdhGetFormattedCounterValue(PDH_HCOUNTER counter, DWORD format, DWORD* type,
                                              PDH_FMT_COUNTERVALUE* value);
NV_API PDH_STATUS PdhCloseQuery(PDH_HQUERY query);

/* Number of processors the counters know (entries cpuN of /proc/stat). */
NV_API int32_t NvProcessorCount(void);
/* The processor's time-stamp counter. */
NV_API uint64_t NvReadTimeStampCounter(void);
/* Tests point the counters at fixture files instead of /proc (NULL resets). */
NV_API void NvPdhSetProcRoot(const char* directory);

#ifdef __cplusplus
}
#endif

#endif
