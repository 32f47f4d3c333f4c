// TMemory: the memory general plug-in. Every sensor reads /proc/meminfo
// (once per pass, however many sensors poll it) and answers the figures
// `free` shows: used is what is not available, cached is buffers, page cache
// and reclaimable kernel memory.
#pragma once

#include <nvsysread/SystemPlugIn.h>

namespace memory {

class TMemory final : public nvsys::TSystemPlugIn {
public:
    TMemory();

protected:
    nvsys::TReading Read(int32_t sensor, const nvsys::TParams& params) override;
    std::string PickList(int32_t sensor, std::string_view param) override;
};

}  // namespace memory
