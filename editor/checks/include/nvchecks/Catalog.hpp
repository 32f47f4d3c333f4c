// What is installed, as the checks see it: the visual and general plug-ins
// with the parameters they describe and their value editors, and the form
// parameters.
#pragma once

#include <string>

#include <nvinspector/EditorSupportLists.hpp>

namespace nv {

struct TCheckCatalog {
    // The installed visual plug-ins (an entry per plug-in, also one that
    // describes no parameter). Null: nothing is known of visual plug-ins and
    // visuals are not checked against them.
    const TVisEditorSupportList* Visuals = nullptr;
    // The installed general plug-ins with their sensors. Null: sensors are
    // not checked against plug-ins.
    const TGenEditorSupportList* Generals = nullptr;
    // The form parameters; null: the built-in ones.
    const TFormEditorSupportList* Forms = nullptr;

    // The plug-in of that name (ignoring case), or null.
    const TVisPlugEditorSupportList* FindVisual(const std::string& name) const;
    const TGenPlugEditorsupportList* FindGeneral(const std::string& name) const;
};

// The sensor of that name (ignoring case) of a general plug-in, or null.
const TSensorParamEditorSupportList* FindSensor(const TGenPlugEditorsupportList& plugin, const std::string& name);
// The entry of that parameter name (ignoring case), or null.
const TVisPlugEditorSupport* FindEntry(const TEditorSupportEntries& entries, const std::string& name);

}  // namespace nv
