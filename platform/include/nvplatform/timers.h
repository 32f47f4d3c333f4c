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

/* Starts or restarts a timer; a restart begins a fresh interval. A timer is
 * named by (window, idEvent). With window 0, an idEvent that names no running
 * thread timer (0 included) gets a fresh id. The answer is the timer id (1
 * for id 0 of a window), 0 on failure: a window that is not a window, or no
 * callback (there is no message queue to post WM_TIMER to). elapse in
 * milliseconds (0 counts as 1). The callback gets (window, WM_TIMER, id, the
 * driver's time in milliseconds). */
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

/* Installs (or with NULL, or a driver without nowMs, removes) the driver. On
 * installation every timer starts its interval again on the new clock. */
NV_API void NvSetTimerDriver(const NvTimerDriver* driver);
/* Fires every timer due at the driver's current time, earliest due first;
 * each fires at most once per call and is next due one interval after now (a
 * late timer does not catch up). Callbacks may set and kill timers: a timer
 * killed or restarted by an earlier callback of the same call does not fire.
 * Afterwards the driver is asked to wake at the next due time. */
NV_API void NvTimersFire(void);

#ifdef __cplusplus
}
#endif

#endif
