// A layout made ready to play: parsed, its plug-ins loaded one by one (a
// plug-in that is missing or fails is named once and the rest plays), and
// every visual whose plug-in is not there taken out of the document and
// kept as a placeholder of its form, which the form window draws as a
// hatched box with the plug-in's name. The core reader would refuse the
// whole layout for such a visual.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nvdoc/Reader.h>

namespace nv {
class TEditorSession;
class TEdFormNode;
}  // namespace nv

namespace nvmon {

class TMonitorMessages;

// Where a visual without its plug-in stood, in its form's client pixels.
struct TPlaceholder {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 100;
    int32_t Height = 100;
    std::string PluginName;
};

struct TPreparedLayout {
    nv::TNmlDocument Document;
    // The document's text (UTF-8) with the same visuals taken out and the
    // same markers put in: what is read.
    std::string Text;
    // Per form that lost visuals; the form's node finds its list with
    // PlaceholdersOf.
    std::vector<std::vector<TPlaceholder>> Placeholders;
};

// Parses the text (ENmlSyntaxError with line and column on a fault), loads
// the general and visual plug-ins its sensors and visuals name, and takes
// out every visual inside a form whose plug-in is not installed, does not
// load, or is named (in upper case) in `failing`.
void PrepareLayout(std::string_view text, nv::TEditorSession& session, const std::set<std::string>& failing,
                   TMonitorMessages& messages, TPreparedLayout& out);

// The placeholders of a form read from the prepared document; null for none.
const std::vector<TPlaceholder>* PlaceholdersOf(const nv::TEdFormNode& form, const TPreparedLayout& layout);

// The visual plug-ins the document still names whose instance cannot be
// created on a drawing surface: (upper-case name, the report naming it and
// the reason) each.
std::vector<std::pair<std::string, std::string>> ProbeVisualPlugIns(const nv::TNmlDocument& document,
                                                                    nv::TEditorSession& session);

}  // namespace nvmon
