/*
 * Creates the plug-in object for a class identifier and keeps the newest visual interface it
 * supports, trying version 4 down to 1. Each attempt uses a freshly created object. When none
 * matches, the result is an empty TVisInterface.
 */
#include "nvplugins/VisInterface.h"

#include "Creation.h"

namespace nv {

TVisInterface TVisInterface::Negotiate(const GUID& clsid) {
    if (auto v4 = detail::CastPlugIn<INV2VisPlug4>(detail::CreatePlugInObject(clsid))) return TVisInterface(v4);
    if (auto v3 = detail::CastPlugIn<INV2VisPlug3>(detail::CreatePlugInObject(clsid))) return TVisInterface(v3);
    if (auto v2 = detail::CastPlugIn<INV2VisPlug2>(detail::CreatePlugInObject(clsid))) return TVisInterface(v2);
    if (auto v1 = detail::CastPlugIn<INV2VisPlug>(detail::CreatePlugInObject(clsid))) return TVisInterface(v1);
    return TVisInterface();
}

}  // namespace nv
