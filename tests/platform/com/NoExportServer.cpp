// A loadable library that is not a server: it lacks DllGetClassObject.
#include <nvplatform/nvtypes.h>

extern "C" NV_API HRESULT DllCanUnloadNow(void) { return S_OK; }
