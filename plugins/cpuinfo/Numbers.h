// Number handling of the CPU plug-in's parameters and answers: the rounding
// and integer text every system plug-in shares.
#pragma once

#include <nvsysread/Numbers.h>

namespace cpuinfo {

using nvsys::ParseInteger;
using nvsys::RoundHalfEven;
using nvsys::RoundToDecimal;

}  // namespace cpuinfo
