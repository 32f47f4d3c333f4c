/*
 * Prepares a layout's text before the document reader sees it. Visuals whose plug-in is absent,
 * failed to load or is in the failing set are cut out and kept as placeholders for each form.
 * PrepareLayout walks the parsed markup and reports missing plug-ins once per name. It then
 * rebuilds the text with each cut made and a numbered comment marker placed first in each affected
 * form; PlaceholdersOf later finds a form's list through that marker. ProbeVisualPlugIns paints a
 * small instance of each visual plug-in once and returns those that throw, for the failing set of
 * a second PrepareLayout.
 */
#include "nvmonitor/MissingVisuals.h"

#include <algorithm>
#include <map>

#include <nv2/NV2PlugInTypes.h>
#include <nvdoc/Conversions.h>
#include <nvdoc/MarkupExtent.h>
#include <nvdoc/Nodes.h>
#include <nvdoc/Reader.h>
#include <nvplatform/gdi.h>
#include <nvplugins/VisObject.h>
#include <nvsession/EditorSession.hpp>

#include "nvmonitor/MonitorMessages.h"

namespace nvmon {

namespace {

// Read as a comment node of the form: how the form finds its placeholders.
constexpr std::string_view kMarker = "nvmonitor placeholders ";

// Names compare without regard to ASCII case; text, comments and other node kinds never match.
bool Named(pugi::xml_node node, const char* name) {
    return node.type() == pugi::node_element && nv::SameTextAscii(node.name(), name);
}

// The value of the last attribute of that name, ignoring case.
std::string Attribute(pugi::xml_node element, const char* name) {
    std::string value;
    for (pugi::xml_attribute a : element.attributes())
        if (nv::SameTextAscii(a.name(), name)) value = a.value();
    return value;
}

// True when any ancestor is a form element, not only the direct parent.
bool InsideForm(pugi::xml_node element) {
    for (pugi::xml_node p = element.parent(); p; p = p.parent())
        if (Named(p, "form")) return true;
    return false;
}

// Every element of the document, parents first, without recursion (a deep
// file must not exhaust the stack).
template <typename F>
void EachElement(pugi::xml_node root, const F& visit) {
    // Children are pushed in reverse, so the first child is popped next and document order is
    // kept.
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.type() == pugi::node_element) visit(node);
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element) children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// A visual's place, read as its panel applies its parameters: the last
// parameter block; a value that is no number gives 0 for a position and
// 100 for a size.
TPlaceholder PlaceOf(pugi::xml_node visual) {
    TPlaceholder place;
    place.PluginName = Attribute(visual, "name");
    pugi::xml_node block;
    // The last parameters child wins. With none, block is an empty node and the loop sees no
    // children, so the defaults of TPlaceholder stay.
    for (pugi::xml_node child : visual.children())
        if (Named(child, "parameters")) block = child;
    for (pugi::xml_node p : block.children()) {
        if (p.type() != pugi::node_element) continue;
        int32_t* target = nv::SameTextAscii(p.name(), "left")     ? &place.Left
                          : nv::SameTextAscii(p.name(), "top")    ? &place.Top
                          : nv::SameTextAscii(p.name(), "width")  ? &place.Width
                          : nv::SameTextAscii(p.name(), "height") ? &place.Height
                                                                  : nullptr;
        if (!target) continue;
        int value = 0;
        const pugi::xml_node text = p.first_child();
        // Only a value made of one text node counts; for example <width>x</width> gives 100, and
        // an empty <left/> gives 0.
        const bool single = text && !text.next_sibling() && text.type() == pugi::node_pcdata;
        if (single && nv::ParseCoordinate(text.value(), value) != nv::TCoordinateKind::Invalid)
            *target = value;
        else
            *target = (target == &place.Left || target == &place.Top) ? 0 : 100;
    }
    return place;
}

}  // namespace

// out is refilled: its placeholders are cleared and Document is loaded from text. Afterwards
// out.Text holds the changed text and out.Document the same changes made to the tree.
void PrepareLayout(std::string_view text, nv::TEditorSession& session, const std::set<std::string>& failing,
                   TMonitorMessages& messages, TPreparedLayout& out) {
    out.Placeholders.clear();
    out.Document.LoadText(text);

    // Each plug-in name once per reading: a missing one is looked up in the
    // registry only once.
    std::map<std::string, bool> generalLoaded, visualThere;
    std::vector<pugi::xml_node> missing;
    EachElement(out.Document.Document(), [&](pugi::xml_node element) {
        if (Named(element, "sensor")) {
            const std::string name = Attribute(element, "name");
            // The plug-in is the part of the sensor name before the first dot, so "abc.def" gives
            // "abc"; a name without a dot is taken whole.
            const std::string plugin = name.substr(0, name.find('.'));
            const std::string key = nv::UpperCaseAscii(plugin);
            // Names compare in upper case, so each plug-in is looked up once, whatever its
            // spelling.
            if (generalLoaded.count(key)) return;
            bool loaded = false;
            try {
                loaded = session.GenPlugins().IndexOfName(plugin) >= 0;
                if (!loaded)
                    messages.ReportOnce("The general plug-in \"" + plugin +
                                        "\" is not installed: its sensors deliver nothing.");
            } catch (const std::exception& e) {
                messages.ReportOnce("The general plug-in \"" + plugin + "\" failed to load: " + e.what());
            }
            // A plug-in that threw while loading counts as not loaded.
            generalLoaded[key] = loaded;
            return;
        }
        // Only visuals somewhere inside a form count; a visual element directly in a parameters
        // block is a parameter value, not a visual.
        if (!Named(element, "visual") || Named(element.parent(), "parameters") || !InsideForm(element)) return;
        const std::string plugin = Attribute(element, "name");
        const std::string key = nv::UpperCaseAscii(plugin);
        auto known = visualThere.find(key);
        if (known == visualThere.end()) {
            bool there = false;
            // Plug-ins in failing are treated as absent without a lookup or a message, since the
            // probe has already reported them.
            if (!failing.count(key)) {
                try {
                    there = session.VisPlugins().IndexOfName(plugin) >= 0;
                    if (!there)
                        messages.ReportOnce("The visual plug-in \"" + plugin +
                                            "\" is not installed: its visuals show as placeholders.");
                } catch (const std::exception& e) {
                    messages.ReportOnce("The visual plug-in \"" + plugin + "\" failed to load: " + e.what());
                }
            }
            known = visualThere.emplace(key, there).first;
        }
        // Every visual of an absent plug-in is collected, not only the first one.
        if (!known->second) missing.push_back(element);
    });

    // Taken out after the walk, which must not lose its place; each form
    // gets its marker once. The reader reads the text, so the same changes
    // are made to it: each visual cut, each marker put first in its form.
    const std::string& source = out.Document.Text();
    std::vector<std::pair<size_t, size_t>> cuts;            // [begin, end)
    std::vector<std::pair<size_t, std::string>> markers;    // where, what
    // Maps each affected form to its index in out.Placeholders, which is also the number written
    // in its marker.
    std::map<pugi::xml_node_struct*, size_t> formIndex;
    for (pugi::xml_node visual : missing) {
        pugi::xml_node form = visual.parent();
        while (!Named(form, "form")) form = form.parent();
        auto [entry, added] = formIndex.emplace(form.internal_object(), out.Placeholders.size());
        if (added) {
            out.Placeholders.emplace_back();
            const std::string marker = std::string(kMarker) + std::to_string(entry->second);
            // The marker also goes into the tree, as the form's first child.
            form.prepend_child(pugi::node_comment).set_value(marker.c_str());
            const uint32_t at = nv::SourceOffsetOf(form);
            // A node without a source offset changes only the tree. Otherwise the marker is placed
            // in the text right after the form's start tag.
            if (at != nv::TEdRawNode::kNoSourceOffset)
                markers.emplace_back(nv::StartTagEndAt(source, at), "<!--" + marker + "-->");
        }
        out.Placeholders[entry->second].push_back(PlaceOf(visual));
        const uint32_t at = nv::SourceOffsetOf(visual);
        if (at != nv::TEdRawNode::kNoSourceOffset) cuts.emplace_back(at, nv::ElementEndAt(source, at));
        visual.parent().remove_child(visual);
    }
    // Both lists are sorted by offset so that one merge pass copies the source in order; done is
    // the first source byte not yet handled.
    std::sort(cuts.begin(), cuts.end());
    std::sort(markers.begin(), markers.end());
    out.Text.clear();
    out.Text.reserve(source.size() + 40 * markers.size());
    size_t done = 0;
    auto cut = cuts.begin();
    auto marker = markers.begin();
    while (cut != cuts.end() || marker != markers.end()) {
        // At equal offsets the marker goes first. For example, with a form start tag ending at 40
        // and a cut [40, 90), the marker is written at 40 and the cut then skips bytes 40 to 89.
        if (marker != markers.end() && (cut == cuts.end() || marker->first <= cut->first)) {
            // A marker inside a visual that goes is not needed.
            if (marker->first >= done) {
                out.Text.append(source, done, marker->first - done);
                out.Text += marker->second;
                done = marker->first;
            }
            ++marker;
        } else {
            // A visual inside one that went already went with it.
            if (cut->first >= done) {
                out.Text.append(source, done, cut->first - done);
                done = cut->second;
            }
            ++cut;
        }
    }
    // min keeps the start position of append within the source.
    out.Text.append(source, std::min(done, source.size()), std::string::npos);
}

// Looks only at direct comment children of the form and takes the first one that has the marker
// prefix and an index in range. Any other comment, including one with the prefix but a bad number,
// is skipped.
const std::vector<TPlaceholder>* PlaceholdersOf(const nv::TEdFormNode& form, const TPreparedLayout& layout) {
    for (int i = 0; i < form.ChildCount(); ++i) {
        const nv::TEdRawNode* child = form.GetChild(i);
        if (child->NodeType() != nv::ntComment) continue;
        const std::string& text = static_cast<const nv::TEdCommentNode*>(child)->FText;
        if (text.compare(0, kMarker.size(), kMarker) != 0) continue;
        int index = -1;
        if (!nv::TryStrToInt(text.substr(kMarker.size()), index) || index < 0 ||
            size_t(index) >= layout.Placeholders.size())
            continue;
        return &layout.Placeholders[size_t(index)];
    }
    return nullptr;
}

// Each visual plug-in is probed once per name. A name without a GUID, or a window that cannot be
// made, is skipped silently. Only an exception counts as a failure, and the name is returned in
// upper case, the form PrepareLayout looks up in failing.
std::vector<std::pair<std::string, std::string>> ProbeVisualPlugIns(const nv::TNmlDocument& document,
                                                                    nv::TEditorSession& session) {
    std::vector<std::pair<std::string, std::string>> failed;
    std::map<std::string, bool> probed;
    // What a visual's panel asks of a new instance: a drawing surface, a
    // rectangle, the first value, a paint.
    constexpr int32_t kSide = 16;
    // One pixel buffer serves every probe window: 16 by 16 pixels with a stride of 16 * 4 bytes.
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    EachElement(document.Document(), [&](pugi::xml_node element) {
        if (!Named(element, "visual") || Named(element.parent(), "parameters") || !InsideForm(element)) return;
        const std::string plugin = Attribute(element, "name");
        const std::string key = nv::UpperCaseAscii(plugin);
        if (!probed.emplace(key, true).second) return;
        GUID guid{};
        if (!session.VisPlugins().FindGUIDByName(plugin, guid)) return;
        const HWND window = NvCreateWindow(pixels.data(), kSide, kSide, kSide * 4);
        if (!window) return;
        try {
            // The probe object is destroyed at the end of the try block, before its window is.
            nv::TVISObject probe(guid, nullptr, window);
            probe.SetWidth(kSide);
            probe.SetHeight(kSide);
            nv::TResult first;
            first.Kind = nv::rkNumber;
            first.NumValue = 25.0;
            probe.SetResult(first);
            probe.Paint();
        } catch (const std::exception& e) {
            failed.emplace_back(key, "The visual plug-in \"" + plugin + "\" cannot be started: " + e.what());
        }
        NvDestroyWindow(window);
    });
    return failed;
}

}  // namespace nvmon
