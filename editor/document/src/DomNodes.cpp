// What the layout reader would make of the nodes of a pugixml DOM, for
// readers that walk a DOM and must agree with it (the layout check).
#include <cstring>

#include "ReadNodes.h"
#include "nvdoc/Reader.h"

namespace nv {

// pugixml gives the offset of an element's name and of a comment's or CDATA
// section's text.
uint32_t SourceOffsetOf(pugi::xml_node node) {
    const ptrdiff_t at = node.offset_debug();
    ptrdiff_t lead = 0;
    switch (node.type()) {
    case pugi::node_element: lead = 1; break;      // <
    case pugi::node_comment: lead = 4; break;      // <!--
    case pugi::node_cdata: lead = 9; break;        // <![CDATA[
    case pugi::node_pi:
    case pugi::node_declaration: lead = 2; break;  // <?
    default: break;
    }
    if (at < lead || at - lead >= ptrdiff_t(TEdRawNode::kNoSourceOffset)) return TEdRawNode::kNoSourceOffset;
    return uint32_t(at - lead);
}

TNodeType ClassifyXmlNode(pugi::xml_node node, TNodeType ownerKind) {
    const pugi::xml_node_type type = node.type();
    if (type == pugi::node_pcdata) return ntUndefined;  // white space between elements, or text
    // Inside a parameter block every node but text is a parameter.
    if (ownerKind == ntParameterBlock) return ntParameter;
    if (type == pugi::node_element) {
        const char* name = node.name();
        return detail::ClassifyElementName(reinterpret_cast<const unsigned char*>(name), std::strlen(name));
    }
    if (type == pugi::node_comment) return ntComment;
    return ntUndefined;
}

}  // namespace nv
