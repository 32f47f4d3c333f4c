/* Window timers fired on the one user-interface thread. The host installs a
 * driver: the layer asks it to wake it at the next due time, and the driver
 * calls NvTimersFire when that time has come (a QTimer in the editor, a manual
 * clock in tests). Without a driver, timers are kept but never fire. */
#ifndef NVPLATFORM_TIMERS_H
#define NVPLATFORM_TIMERS_H

#include "nvtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TIMERPROC)(HWND window, DWORD message, uintptr_t idEvent, DWORD time);
#define WM_TIMER 0x0113u

/* Starts or restarts a timer. window 0 with id 0 gets a fresh id; the answer
 * is the timer id, 0 on failure. elapse in milliseconds (0 counts as 1). */
NV_API uintptr_t SetTimer(HWND window, uintptr_t idEvent, DWORD elapseMs, TIMERPROC callback);
NV_API BOOL KillTimer(HWND window, uintptr_t idEvent);
/* Milliseconds of the layer's clock (the driver's clock when installed). */
NV_API DWORD GetTickCount(void);

typedef struct NvTimerDriver {
    /* Current time in milliseconds (monotonic). */
    uint64_t (*nowMs)(void* userData);
    /* Asks to be woken at dueMs (absolute, same clock); UINT64_MAX: nothing due. */
    void (*wakeAt)(void* userData, uint64_t dueMs);
    void* userData;
} NvTimerDriver;

/* Installs (or with NULL removes) the driver. */
NV_API void NvSetTimerDriver(const NvTimerDriver* driver);
/* Fires every timer due at the driver's current time; each fires at most once
 * per call. Callbacks may set and kill timers. */
NV_API void NvTimersFire(void);

#ifdef __cplusplus
}
#endif

#endif
