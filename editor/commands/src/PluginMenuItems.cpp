// The items a visual plug-in adds to the pop-up menu of its visual objects,
// asked of a fresh object of the plug-in each time.
#include <nv2/NV2EditorSupportInterface.h>
#include <nvdoc/Conversions.h>
#include <nvdoc/Reader.h>
#include <nvplatform/ComPtr.hpp>

#include "FreshObject.h"
#include "nvcommands/EditorCommands.hpp"

namespace nv {

namespace {

TEdVisualNode* PrimaryVisual(TSelect& selection) {
    TEdRawNode* node = selection.Primary();
    return node && node->NodeType() == ntVisual ? static_cast<TEdVisualNode*>(node) : nullptr;
}

}  // namespace

std::vector<TPluginMenuItem> TEditorCommands::PluginMenuItems() {
    std::vector<TPluginMenuItem> items;
    TEdVisualNode* visual = PrimaryVisual(session_.Selection());
    if (!visual) return items;
    ComPtr<INV2VisEditorSupport2> menu = detail::FreshObject<INV2VisEditorSupport2>(visual->FClassID);
    if (!menu) return items;
    uint8_t count = 0;
    if (FAILED(menu->GetMenuCount(&count))) return items;
    for (int i = 0; i < int(count); ++i) {
        const char* caption = nullptr;
        const char* hint = nullptr;
        if (FAILED(menu->GetMenuItem(i, &caption, &hint))) continue;
        items.push_back({i, caption ? caption : "", hint ? hint : ""});
    }
    return items;
}

void TEditorCommands::RunPluginMenuItem(int index) {
    TEdVisualNode* visual = PrimaryVisual(session_.Selection());
    if (!visual || index < 0 || index > 255) return;
    ComPtr<INV2VisEditorSupport2> menu = detail::FreshObject<INV2VisEditorSupport2>(visual->FClassID);
    if (!menu) return;
    const char* answer = nullptr;
    if (FAILED(menu->GetMenuItemNML(uint8_t(index), &answer)) || !answer || !*answer) return;
    std::string text = answer;  // the plug-in keeps its own text
    if (UpperCaseAscii(text.substr(0, 5)) != "<NML>") text = "<nml>" + text + "</nml>";
    std::string wrapper;
    try {
        wrapper = ReadWrapperName(text);
    } catch (const std::exception&) {
        session_.Messages().Warning("The plugin returned invalid NML. Please inform the plugin coder.");
        return;
    }
    TEdRawNode* content = visual->GetContent();
    TDocumentEdit edit(history_, "Plug-in Item");
    const bool hadContent = content != nullptr;
    if (!content) content = visual->AddChild(ntContent);
    const int before = content->ChildCount();
    // Whatever entered the document is recorded, also when a node of the
    // fragment fails half-way (the nodes before it and the failing one stay).
    const auto record = [&] {
        if (!hadContent) edit.Inserted(*content);
        else
            for (int i = before; i < content->ChildCount(); ++i) edit.Inserted(*content->GetChild(i));
    };
    try {
        if (SameTextAscii(wrapper, "NML")) LoadChildrenText(*content, text);
    } catch (...) {
        record();
        throw;
    }
    record();
}

}  // namespace nv
