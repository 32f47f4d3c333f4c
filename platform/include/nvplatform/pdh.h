/* Performance counters in the style of the Performance Data Helper, read from
 * /proc: "\Processor(_Total)\% Processor Time", "\Processor(N)\% Processor Time",
 * "\Objects\Processes", "\Objects\Thread Count" (also "\Objects\Threads" and
 * "\Process(_Total)\Thread Count"), "\Process(_Total)\Handle Count".
 * Counter paths compare ignoring case. Unknown paths fail with
 * PDH_CSTATUS_NO_COUNTER; a processor number past the last processor, or an
 * instance other than _Total of Process, fails with PDH_CSTATUS_NO_OBJECT.
 * Processor time is the busy share (0..100) of the processor's time between
 * the last two collections; processes, threads and handles are system-wide
 * counts of the last collection (threads: every task the kernel schedules;
 * handles: open file handles). */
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

/* CStatus of a formatted value */
#define PDH_CSTATUS_VALID_DATA 0x00000000u
#define PDH_CSTATUS_INVALID_DATA 0xC0000BBAu

/* Formats: exactly one of LONG, DOUBLE, LARGE; whole numbers are rounded to
 * the nearest unless PDH_FMT_NOROUND asks to cut the fraction off. */
#define PDH_FMT_LONG 0x00000100u
#define PDH_FMT_DOUBLE 0x00000200u
#define PDH_FMT_LARGE 0x00000400u
#define PDH_FMT_NOROUND 0x00001000u

/* Counter types answered through `type` */
#define PERF_COUNTER_RAWCOUNT 0x00010000u
#define PERF_100NSEC_TIMER_INV 0x21510500u

typedef struct PDH_FMT_COUNTERVALUE {
    DWORD CStatus;
    union {
        LONG longValue;
        double doubleValue;
        int64_t largeValue;
    };
} PDH_FMT_COUNTERVALUE;

#ifdef __cplusplus
extern "C" {
#endif

/* dataSource must be NULL (the live system). */
NV_API PDH_STATUS PdhOpenQueryA(const char* dataSource, uintptr_t userData, PDH_HQUERY* query);
NV_API PDH_STATUS PdhAddEnglishCounterA(PDH_HQUERY query, const char* path, uintptr_t userData,
                                        PDH_HCOUNTER* counter);
/* Takes one sample of every counter of the query. Rates (processor time) need
 * two collections; before the second one their value is PDH_INVALID_DATA.
 * Answers PDH_NO_DATA for a query without counters and PDH_INVALID_DATA when
 * a source could not be read or parsed (those counters then have no value
 * until a later collection succeeds). */
NV_API PDH_STATUS PdhCollectQueryData(PDH_HQUERY query);
/* PDH_INVALID_DATA (CStatus PDH_CSTATUS_INVALID_DATA) when the counter has no
 * value yet or its last collection failed; type may be NULL. */
NV_API PDH_STATUS PdhGetFormattedCounterValue(PDH_HCOUNTER counter, DWORD format, DWORD* type,
                                              PDH_FMT_COUNTERVALUE* value);
/* Closes the query and its counters. */
NV_API PDH_STATUS PdhCloseQuery(PDH_HQUERY query);

/* Number of processors the counters know (entries cpuN of /proc/stat); the
 * number of online processors when that file cannot be read; at least 1. */
NV_API int32_t NvProcessorCount(void);
/* The processor's time-stamp counter; where there is none, nanoseconds of a
 * monotonic clock (a counter running at 1 GHz). */
NV_API uint64_t NvReadTimeStampCounter(void);
/* Tests point the counters at fixture files instead of /proc (NULL resets):
 * directory/stat, directory/loadavg, directory/sys/fs/file-nr, and the
 * all-digit names in directory itself for the processes. */
NV_API void NvPdhSetProcRoot(const char* directory);

#ifdef __cplusplus
}
#endif

#endif
