// Failures of the panel models that are not failures of a plug-in call.
#pragma once

#include <nv2/Exception.h>

namespace nv {

class EPanelError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "EPanelError"; }
};

}  // namespace nv
