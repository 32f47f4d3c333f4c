// Templates and the document: new nodes from a template, and a template from
// a node. Each creation is one step of the editor's undo history; the user
// hears of refusals through the session's message boxes.
#pragma once

#include <string>

#include <nvcommands/EditorCommands.hpp>

#include "nvtemplates/TemplateList.hpp"

namespace nv {

// The pages of the New Items dialog.
enum TTemplatePage { tpProjects = 0, tpForms = 1, tpVisuals = 2, tpSensors = 3 };

enum class TCreateOutcome {
    NewDocument,  // page "Projects": the caller starts an empty document
    Created,      // the template's nodes were added, as one undo step
    Refused,      // a message told why; the document is unchanged
    NoTarget,     // no selected form (visual) to add to; nothing happened
};

// Creates the nodes of template templateIndex: forms at the end of the
// display (page Forms), visual objects in the content of the form that
// holds the first selected node (Visual Objects), sensors in the content of
// the visual object that holds it (Sensor Object). A form or visual object
// without content gets a content node. Every required plug-in must be
// loaded (identifiers compared exactly); the messages are "Unable to find
// template", "This template uses a visual plugin you do not have
// installed", "This template uses a general plugin you do not have
// installed" and "This template doesn't contain valid XML.". The selection
// does not change.
TCreateOutcome CreateFromTemplate(const TTemplateList& templates, TEditorCommands& commands, int page,
                                  int templateIndex);

// "Form", "Visual" or "Sensor" for a node that can be kept as a template;
// empty for any other kind.
std::string TemplateKindOf(const TEdRawNode& node);

// The plug-ins of the node and all its descendants, in pre-order: each
// visual object's visual plug-in, each sensor's general plug-in.
TTemplateRequired RequiredPlugIns(const TEdRawNode& node);

// A template of the node: the information as given with the node's kind,
// the plug-ins it needs, its NML indented by four spaces (with
// selectedOnly, a form or visual object is kept with an empty content) and
// its file name. Raises ETemplateError for a node of another kind.
TTemplate MakeTemplate(const TEdRawNode& node, TTemplateInformation information, bool selectedOnly);

// Appends MakeTemplate's record to the list (written at exit); answers its
// index.
int AddTemplate(TTemplateList& templates, const TEdRawNode& node, const TTemplateInformation& information,
                bool selectedOnly);

}  // namespace nv
