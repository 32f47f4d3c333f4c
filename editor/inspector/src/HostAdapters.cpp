/*
 * Copies the host's loaded plug-in objects into plain description records, and the editor-support
 * lists are built from those records. A visual plug-in gives its parameter list and one set of
 * editor answers. A general plug-in gives its sensor names, a parameter list per host index, and
 * editor answers loaded separately for each sensor. The two Build overloads at the end run
 * description and building in one call.
 */
#include "nvinspector/HostAdapters.hpp"

#include <nvplugins/NV2EditorSupport.h>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/NV2VisPlugTypes.h>

#include "nvinspector/EditorSupportLists.hpp"

namespace nv {
namespace {

// Copies the host list element by element into a vector owned by the description.
std::vector<TExInfo> Copy(const TExInfoList& list) { return std::vector<TExInfo>(list.begin(), list.end()); }

}  // namespace

TVisPluginDescription DescribeVisualPlugin(const TVISPlugIn& plugin) {
    TVisPluginDescription d;
    d.PluginName = plugin.Name();
    d.PluginVersion = plugin.Version();
    d.InterfaceVersion = plugin.InterfaceVersion();
    d.Parameters = Copy(TVisExList(plugin.Interface()).List());
    TEditorSupportVis support;
    support.Load(plugin);
    d.EditorSupport.Available = support.Available();
    // Answers are copied in the loader's index order, and that order decides which duplicate
    // Lookup and FillFrom take.
    for (int i = 0; i < support.Count(); ++i) d.EditorSupport.Editors.push_back(support.Items(i));
    return d;
}

std::vector<TVisPluginDescription> DescribeVisualPlugins(const TVISPlugInList& plugins) {
    std::vector<TVisPluginDescription> out;
    for (int i = 0; i < plugins.Count(); ++i) out.push_back(DescribeVisualPlugin(plugins.Items(i)));
    return out;
}

TGenPluginDescription DescribeGeneralPlugin(const TGenPlugIn& plugin) {
    TGenPluginDescription d;
    d.PluginName = plugin.Name();
    d.PluginVersion = plugin.Version();
    for (const TSensor& sensor : plugin.SensorList()) d.SensorNames.push_back(sensor.Name);
    // SensorParameters gets params.Count() lists, which need not equal the number of sensor names.
    // The sensor tables check both bounds when they read these lists.
    const TGenExList params(plugin.Plugin());
    for (int i = 0; i < params.Count(); ++i) d.SensorParameters.push_back(Copy(params.Items(i)));
    // Answers are loaded once per sensor name, so SensorEditorSupport always has
    // SensorNames.size() entries.
    for (size_t i = 0; i < d.SensorNames.size(); ++i) {
        // A new loader is constructed on each pass, so nothing loaded for one sensor is kept in
        // the object used for the next.
        TEditorSupportGen support;
        support.Load(plugin, int32_t(i));
        TValueEditorAnswers answers;
        answers.Available = support.Available();
        for (int k = 0; k < support.Count(); ++k) answers.Editors.push_back(support.Items(k));
        d.SensorEditorSupport.push_back(std::move(answers));
    }
    return d;
}

std::vector<TGenPluginDescription> DescribeGeneralPlugins(const TGenPlugInList& plugins) {
    std::vector<TGenPluginDescription> out;
    for (int i = 0; i < plugins.Count(); ++i) out.push_back(DescribeGeneralPlugin(plugins.Items(i)));
    return out;
}

// Describes the host plug-ins, then rebuilds from those descriptions.
void TVisEditorSupportList::Build(const TVISPlugInList& plugins) { Build(DescribeVisualPlugins(plugins)); }

void TGenEditorSupportList::Build(const TGenPlugInList& plugins) { Build(DescribeGeneralPlugins(plugins)); }

}  // namespace nv
