// Errors of the inspector's data.
#pragma once

#include <nv2/Exception.h>

namespace nv {

// A default-value file could not be read or is not well-formed XML; the
// message names the file and the cause. Nothing of the file was applied.
class EDefaultValuesError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "EDefaultValuesError"; }
};

}  // namespace nv
