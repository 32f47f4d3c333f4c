// Reads the input as each of the three default-value files. A text that does
// not parse must raise the reader's own error; one that does must survive a
// write and a second read unchanged. Empty defaults are not written, so the
// second read goes onto the state the first one left, where it must change
// nothing, and onto fresh lists, which must then write the same text again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nvinspector/EditorSupportLists.hpp>
#include <nvinspector/Errors.hpp>

namespace {

using namespace nv;

std::vector<TVisPluginDescription> VisualPlugins() {
    TVisPluginDescription graph;
    graph.PluginName = "Graph";
    graph.Parameters = {{"Max", "100", "", 0}, {"Color", "clLime", "", 0}, {"Secondary", "", "", 1}};
    TVisPluginDescription text;
    text.PluginName = "Text";
    text.Parameters = {{"Font", "Arial,10,0000", "", 0}};
    return {graph, text};
}

std::vector<TGenPluginDescription> GeneralPlugins() {
    TGenPluginDescription cpu;
    cpu.PluginName = "CPU Info";
    cpu.SensorNames = {"Percent Usage", "Threads"};
    cpu.SensorParameters = {{{"Decimal", "0", "", 0}, {"ProcessorNumber", "All", "", 0}}, {{"Decimal", "", "", 1}}};
    return {cpu};
}

template <typename List>
bool SameDefaults(const List& a, const List& b) {
    return a.DefaultsText() == b.DefaultsText();
}

template <typename List, typename Make>
void RoundTrip(std::string_view input, Make make) {
    List first = make();
    try {
        first.LoadDefaultsText(input);
    } catch (const EDefaultValuesError&) {
        return;
    }
    const std::string written = first.DefaultsText();
    List again = make();
    again.LoadDefaultsText(input);
    again.LoadDefaultsText(written);
    if (!SameDefaults(first, again)) std::abort();
    // Entries emptied by the input come back with their built-in default
    // there; written once more, the text settles.
    List fresh = make();
    fresh.LoadDefaultsText(written);
    List settled = make();
    settled.LoadDefaultsText(fresh.DefaultsText());
    if (!SameDefaults(fresh, settled)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    RoundTrip<TVisEditorSupportList>(input, [] {
        TVisEditorSupportList l;
        l.Build(VisualPlugins());
        return l;
    });
    RoundTrip<TGenEditorSupportList>(input, [] {
        TGenEditorSupportList l;
        l.Build(GeneralPlugins());
        return l;
    });
    RoundTrip<TFormEditorSupportList>(input, [] { return TFormEditorSupportList(); });
    return 0;
}
