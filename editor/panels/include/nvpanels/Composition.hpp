// The design surface as one picture, the way the editor shows it: the
// desktop picture, then every visible form panel from the bottom of the
// stack up, each with its visible visual panels clipped to the form.
#pragma once

#include <nvdesigner/PixelBuffer.hpp>

namespace nv {

class TedFormMgr;
class IBackdrop;

// Visual panels with a pending paint are painted first (their plug-ins'
// errors are raised). The picture covers the desktop picture.
TPixelBuffer ComposeDesignSurface(TedFormMgr& forms, const IBackdrop& backdrop);

}  // namespace nv
