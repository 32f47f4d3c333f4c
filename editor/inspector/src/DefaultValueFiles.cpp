// The three default-value files: reading applies the user's defaults over the
// plug-ins' own; writing keeps only non-empty defaults.
#include <nv2/NV2PlugInTypes.h>
#include <nvdoc/Errors.h>
#include <nvdoc/Tree.h>
#include <nvoptions/TextFile.hpp>
#include <pugixml.hpp>

#include "nvinspector/EditorSupportLists.hpp"
#include "nvinspector/Errors.hpp"

namespace nv {
namespace {

// ---------------------------------------------------------------- reading

// Line and column (1-based) of a byte offset.
std::pair<int, int> LineAndColumn(std::string_view text, ptrdiff_t offset) {
    int line = 1, column = 1;
    for (ptrdiff_t i = 0; i < offset && size_t(i) < text.size(); ++i) {
        if (text[size_t(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// Parses the whole text first, so a broken file applies nothing.
void Parse(pugi::xml_document& doc, std::string_view text, const std::string& source) {
    // The result converts to true on success; on failure its offset marks where the parser stopped
    // and is turned into line and column for the message.
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (result) return;
    const auto [line, column] = LineAndColumn(text, result.offset);
    throw EDefaultValuesError("The default values in " + source + " cannot be read: " + result.description() +
                              " at line " + std::to_string(line) + ", column " + std::to_string(column) +
                              ". None of its defaults were applied.");
}

// The root is found by its exact name among the top-level nodes.
pugi::xml_node Root(const pugi::xml_document& doc, const char* name) {
    // A missing root gives a null node, which has no children, so a file with another root element
    // applies nothing and raises no error.
    for (pugi::xml_node node : doc.children())
        if (node.type() == pugi::node_element && std::string_view(node.name()) == name) return node;
    return {};
}

// Element children whose name matches ignoring case.
template <typename F>
void ForEachElement(pugi::xml_node parent, std::string_view name, F&& f) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && SameTextAscii(child.name(), name)) f(child);
}

// A "parameter" element's name and value; false when either attribute is missing.
bool NameAndValue(pugi::xml_node node, std::string& name, std::string& value) {
    // Attribute names are matched with exact case. A present but empty value attribute still
    // counts and sets an empty default.
    pugi::xml_attribute n = node.attribute("name"), v = node.attribute("value");
    if (!n || !v) return false;
    name = n.value();
    value = v.value();
    return true;
}

void ApplyParameters(pugi::xml_node parent, TEditorSupportEntries& list) {
    // SetDefault changes the first entry of the name, so when the file repeats a parameter the
    // last one wins; names the list lacks are skipped.
    ForEachElement(parent, "parameter", [&](pugi::xml_node p) {
        std::string name, value;
        if (NameAndValue(p, name, value)) list.SetDefault(name, value);
    });
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code form does not throw: when existence cannot be checked the file is taken as
    // missing. A file that exists but cannot be read raises EDefaultValuesError.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    auto text = ReadWholeFile(file);
    if (!text) throw EDefaultValuesError("The default values in \"" + file.string() + "\" cannot be read.");
    return text;
}

std::string Quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

// ---------------------------------------------------------------- writing

// Attribute text that reads back exactly: the reserved characters and the
// control characters as references.
std::string Escape(const std::string& text) {
    // Bytes below 0x20 become decimal references, so tab gives "&#9;" and CR gives "&#13;"; bytes
    // from 0x80 up pass through unchanged, keeping multi-byte sequences intact.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    out += "&#" + std::to_string(int(static_cast<unsigned char>(c))) + ";";
                else
                    out += c;
        }
    }
    return out;
}

// Every written line ends in CR LF.
constexpr const char* kLineEnd = "\r\n";

std::string ParameterLines(const TEditorSupportEntries& list, const std::string& indent) {
    std::string lines;
    for (const auto& entry : list.Items()) {
        // Entries without a default are left out, so an empty default cannot be stored; after a
        // save and reload such an entry keeps whatever default the list had before loading.
        if (entry.DefaultValue.empty()) continue;
        lines += indent + "<parameter name=\"" + Escape(entry.Name) + "\" value=\"" + Escape(entry.DefaultValue) +
                 "\"/>" + kLineEnd;
    }
    return lines;
}


void ApplyVisual(TVisEditorSupportList& list, const pugi::xml_document& doc) {
    ForEachElement(Root(doc, "DVVisual"), "plugin", [&](pugi::xml_node plugin) {
        pugi::xml_attribute name = plugin.attribute("name");
        // A plugin element without a name, or with a name no loaded plug-in has exactly, is
        // skipped; IndexOfPlugin gives the first match, so only that plug-in receives the
        // defaults.
        const int index = name ? list.IndexOfPlugin(name.value()) : -1;
        if (index >= 0) ApplyParameters(plugin, list.Items(index));
    });
}

void ApplyGeneral(TGenEditorSupportList& list, const pugi::xml_document& doc) {
    ForEachElement(Root(doc, "DVGeneral"), "plugin", [&](pugi::xml_node plugin) {
        pugi::xml_attribute pluginName = plugin.attribute("name");
        // Without a plug-in name the whole element, sensors included, is skipped; a sensor is
        // applied only when FindSensor finds both the plug-in and the sensor.
        if (!pluginName) return;
        ForEachElement(plugin, "sensor", [&](pugi::xml_node sensor) {
            pugi::xml_attribute sensorName = sensor.attribute("name");
            int p = -1, s = -1;
            if (sensorName && list.FindSensor(pluginName.value(), sensorName.value(), p, s))
                ApplyParameters(sensor, list.Items(p).Sensor(s));
        });
    });
}

void ApplyForm(TFormEditorSupportList& list, const pugi::xml_document& doc) {
    // Form parameters sit directly under the root, with no plugin level.
    ApplyParameters(Root(doc, "DVForm"), list);
}

// Reads, parses and applies one file; false when it does not exist.
template <typename List, typename Apply>
bool LoadFile(const std::filesystem::path& file, List& list, Apply apply) {
    auto text = ReadFile(file);
    // Parse throws before apply is called, so a broken file leaves the list unchanged; false means
    // only that the file does not exist.
    if (!text) return false;
    pugi::xml_document doc;
    Parse(doc, *text, Quoted(file));
    apply(list, doc);
    return true;
}

template <typename List, typename Apply>
void LoadText(std::string_view text, List& list, Apply apply) {
    pugi::xml_document doc;
    // With no file behind the text, the error message names the source with this fixed label.
    Parse(doc, text, "the default-value text");
    apply(list, doc);
}

}  // namespace

// ---------------------------------------------------------------- DVVisual.xml

bool TVisEditorSupportList::LoadDefaults(const std::filesystem::path& file) { return LoadFile(file, *this, ApplyVisual); }

void TVisEditorSupportList::LoadDefaultsText(std::string_view text) { LoadText(text, *this, ApplyVisual); }

std::string TVisEditorSupportList::DefaultsText() const {
    // Plug-ins with no non-empty default are omitted entirely; the plugin element is indented one
    // space and its parameters two.
    std::string out = std::string("<DVVisual>") + kLineEnd;
    for (const auto& plugin : items_) {
        const std::string lines = ParameterLines(plugin, "  ");
        if (lines.empty()) continue;
        out += " <plugin name=\"" + Escape(plugin.PluginName) + "\">" + kLineEnd + lines + " </plugin>" + kLineEnd;
    }
    return out + "</DVVisual>" + kLineEnd;
}

void TVisEditorSupportList::SaveDefaults(const std::filesystem::path& file) const {
    // The whole text is built before anything is written.
    WriteFileAtomically(file, DefaultsText());
}

// ---------------------------------------------------------------- DVGeneral.xml

bool TGenEditorSupportList::LoadDefaults(const std::filesystem::path& file) {
    return LoadFile(file, *this, ApplyGeneral);
}

void TGenEditorSupportList::LoadDefaultsText(std::string_view text) { LoadText(text, *this, ApplyGeneral); }

std::string TGenEditorSupportList::DefaultsText() const {
    std::string out = std::string("<DVGeneral>") + kLineEnd;
    for (const auto& plugin : items_) {
        std::string sensors;
        // A sensor appears only when it has a non-empty default, and a plug-in only when at least
        // one of its sensors appears; sensor elements and their parameters both use a two-space
        // indent.
        for (int i = 0; i < plugin.SensorCount(); ++i) {
            const auto& sensor = plugin.Sensor(i);
            const std::string lines = ParameterLines(sensor, "  ");
            if (lines.empty()) continue;
            sensors += "  <sensor name=\"" + Escape(sensor.SensorName) + "\">" + kLineEnd + lines + "  </sensor>" +
                       kLineEnd;
        }
        if (sensors.empty()) continue;
        out += " <plugin name=\"" + Escape(plugin.PluginName) + "\">" + kLineEnd + sensors + " </plugin>" + kLineEnd;
    }
    return out + "</DVGeneral>" + kLineEnd;
}

void TGenEditorSupportList::SaveDefaults(const std::filesystem::path& file) const {
    WriteFileAtomically(file, DefaultsText());
}

// ---------------------------------------------------------------- DVForm.xml

bool TFormEditorSupportList::LoadDefaults(const std::filesystem::path& file) { return LoadFile(file, *this, ApplyForm); }

void TFormEditorSupportList::LoadDefaultsText(std::string_view text) { LoadText(text, *this, ApplyForm); }

std::string TFormEditorSupportList::DefaultsText() const {
    // The root element is always written, even when no form parameter has a default.
    return std::string("<DVForm>") + kLineEnd + ParameterLines(*this, " ") + "</DVForm>" + kLineEnd;
}

void TFormEditorSupportList::SaveDefaults(const std::filesystem::path& file) const {
    WriteFileAtomically(file, DefaultsText());
}

// ---------------------------------------------------------------- all three

std::vector<std::string> LoadDefaultValueFiles(const TFileLocations& files, TGenEditorSupportList& general,
                                               TVisEditorSupportList& visual, TFormEditorSupportList& form) {
    std::vector<std::string> errors;
    // Each load runs in its own try so that one unreadable or malformed file is reported and the
    // remaining files are still read; only EDefaultValuesError is caught, other exceptions leave
    // the function.
    auto attempt = [&](auto&& load) {
        try {
            load();
        } catch (const EDefaultValuesError& e) {
            errors.push_back(e.what());
        }
    };
    // The false answer for a missing file is dropped, so missing files add no message.
    attempt([&] { general.LoadDefaults(files.Readable(kDVGeneralFileName)); });
    attempt([&] { visual.LoadDefaults(files.Readable(kDVVisualFileName)); });
    attempt([&] { form.LoadDefaults(files.Readable(kDVFormFileName)); });
    return errors;
}

void SaveDefaultValueFiles(const TFileLocations& files, const TGenEditorSupportList& general,
                           const TVisEditorSupportList& visual, const TFormEditorSupportList& form) {
    // Nothing is caught here: when the general file cannot be written, the visual and form files
    // are not written either.
    general.SaveDefaults(files.Writable(kDVGeneralFileName));
    visual.SaveDefaults(files.Writable(kDVVisualFileName));
    form.SaveDefaults(files.Writable(kDVFormFileName));
}

std::vector<std::string> LoadDefaultValueFiles(const std::filesystem::path& programFolder,
                                               TGenEditorSupportList& general, TVisEditorSupportList& visual,
                                               TFormEditorSupportList& form) {
    // BesideProgram turns the folder into the file locations; the rest is the same as the overload
    // above.
    return LoadDefaultValueFiles(BesideProgram(programFolder), general, visual, form);
}

void SaveDefaultValueFiles(const std::filesystem::path& programFolder, const TGenEditorSupportList& general,
                           const TVisEditorSupportList& visual, const TFormEditorSupportList& form) {
    SaveDefaultValueFiles(BesideProgram(programFolder), general, visual, form);
}

}  // namespace nv
