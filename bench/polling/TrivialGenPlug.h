// The trivial general plug-in the polling bench polls. It lives in a
// translation unit of its own so that the compiler cannot see its Poll where
// it is called: both the manager and the bare loop make a real virtual call.
#pragma once

#include <nv2/NV2GenInterface.h>

namespace nvbench {

// A new plug-in object holding one reference; it answers every poll at once
// with the number 42.
INV2GenPlug* NewTrivialGenPlug();

}  // namespace nvbench
