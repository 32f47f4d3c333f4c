/*
 * Tests TOIItemList, which turns selected document nodes into rows, and TOIContentList, which
 * lists a node's content children. Each row holds a name, a value, the nodes it edits and the
 * editor support found for it. The fixture parses kLayout, builds the visual and general lists
 * from sample descriptions, and gives them, with the form list and a message recorder, to the item
 * list. Each LoadNode or LoadNodes call replaces the rows and Caption. Faults are reported through
 * IMessageBoxes; the recorder keeps only Error texts so tests can compare them exactly.
 */
#include <gtest/gtest.h>

#include <nvdoc/Reader.h>
#include <nvinspector/ItemList.hpp>

#include "Samples.h"

namespace {

using namespace nv;

// Only Error texts are kept. Confirm always answers No, and the other kinds of message are
// dropped.
struct RecordingMessages : IMessageBoxes {
    std::vector<std::string> errors;
    void Error(const std::string& text) override { errors.push_back(text); }
    void Warning(const std::string&) override {}
    void Information(const std::string&) override {}
    void Message(const std::string&) override {}
    TConfirmResult Confirm(const std::string&, bool) override { return TConfirmResult::No; }
};

// Main holds Graph, whose content is a text, a sensor of the described CPU Info, a sensor of an
// undescribed plug-in and a comment. NotLoaded and the content-less form Second follow. Show, Max,
// ProcessorNumber and Feed each hold a sensor element instead of text.
const char* const kLayout = R"(<nml><display>
<form name="Main"><parameters>
 <alpha>200</alpha><color>clRed</color><left>10</left><top>20</top><width>300</width><height>200</height>
 <custom>x</custom><Show><sensor name="CPU Info.Threads"/></Show>
</parameters><content>
 <visual name="Graph"><parameters>
  <Left>5</Left><Top>6</Top><Width>100</Width><Height>50</Height><Color>clRed</Color>
  <Max><sensor name="CPU Info.Threads"/></Max>
 </parameters><content>
  <text>CPU </text>
  <sensor name="CPU Info.Percent Usage" update="5" dedicated="yes" id="s1"><parameters>
   <decimal>2</decimal><ProcessorNumber><sensor name="CPU Info.Threads"/></ProcessorNumber><Other>1</Other>
  </parameters></sensor>
  <sensor name="Nowhere.Gone"><parameters><Scale>C</Scale><Feed><sensor name="CPU Info.Threads"/></Feed></parameters></sensor>
  <!-- a note -->
 </content></visual>
 <visual name="NotLoaded"><parameters><Left>1</Left></parameters></visual>
</content></form>
<form name="Second"><parameters><left>1</left><Show><sensor name="CPU Info.Threads"/></Show><color>Blue</color></parameters></form>
</display></nml>)";

// Members are set up in declaration order. The node pointers below read tree, which comes first,
// and list is bound to visual, general and form, which come before it. The lists are filled only
// in the constructor body, after list already refers to them.
struct ItemList : ::testing::Test {
    std::unique_ptr<TedNV2Tree> tree = ReadDocumentText(kLayout, TDocumentContext());
    TVisEditorSupportList visual;
    TGenEditorSupportList general;
    TFormEditorSupportList form;
    RecordingMessages messages;
    TOIItemList list{visual, general, form, &messages};

    // Nodes are picked by position in kLayout: the display's two forms, then Main's and Graph's
    // content children in document order.
    TEdFormNode* main = static_cast<TEdFormNode*>(tree->GetDisplayNode()->GetChild(0));
    TEdFormNode* second = static_cast<TEdFormNode*>(tree->GetDisplayNode()->GetChild(1));
    TEdVisualNode* graph = static_cast<TEdVisualNode*>(main->GetContent()->GetChild(0));
    TEdVisualNode* notLoaded = static_cast<TEdVisualNode*>(main->GetContent()->GetChild(1));
    TEdRawNode* text = graph->GetContent()->GetChild(0);
    TEdSensorNode* sensor = static_cast<TEdSensorNode*>(graph->GetContent()->GetChild(1));
    TEdSensorNode* unknownSensor = static_cast<TEdSensorNode*>(graph->GetContent()->GetChild(2));

    ItemList() {
        visual.Build({nvtest::GraphPlugin()});
        general.Build({nvtest::CpuPlugin()});
    }

    // Each row is shown as name=value. A row fed by a sensor shows the value "[sensor]".
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& item : list.Items()) out.push_back(item.Name + "=" + item.Value);
        return out;
    }
};

using Rows = std::vector<std::string>;

TEST_F(ItemList, FormRows) {
    // A form gives a Name row for its own name, then one row per parameter in document order,
    // spelled as in the document. Caption stays empty.
    list.LoadNode(main);
    EXPECT_EQ(list.Caption, "");
    EXPECT_EQ(Shown(), (Rows{"Name=Main", "alpha=200", "color=clRed", "left=10", "top=20", "width=300", "height=200",
                            "custom=x", "Show=[sensor]"}));
    const TOIItem name = list.Get(0);
    EXPECT_EQ(name.Nodes, std::vector<TEdRawNode*>{main});
    EXPECT_EQ(name.Support.Description, "Give the form a descriptive name for easy reference");
    EXPECT_FALSE(name.Support.AcceptsSensor);

    const TOIItem alpha = list.Get(1);
    EXPECT_EQ(alpha.Nodes, std::vector<TEdRawNode*>{main->GetParameters()->FindParameter("alpha")});
    // "alpha" finds the form entry "Alpha".
    EXPECT_EQ(alpha.Support.EditorData, "20|255") << "form entries are found ignoring case";
    // "custom" has no form entry, so its row gets NotFoundSupport.
    EXPECT_EQ(list.Get(7).Support, NotFoundSupport());

    // A parameter fed by a sensor holds the sensor, with empty support that accepts sensors.
    const TOIItem show = list.Get(8);
    // The Show row edits the sensor element under the parameter, not the parameter. Its support is
    // empty apart from AcceptsSensor.
    EXPECT_EQ(show.Nodes, std::vector<TEdRawNode*>{main->GetParameters()->FindParameter("Show")->GetChild(0)});
    EXPECT_EQ(show.Nodes[0]->NodeType(), ntSensor);
    TVisPlugEditorSupport expected;
    expected.AcceptsSensor = true;
    EXPECT_EQ(show.Support, expected);
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ItemList, VisualRows) {
    list.LoadNode(graph);
    // A visual's Caption is its plug-in name. Rows come from the node's parameters, each looked up
    // in that plug-in's list.
    EXPECT_EQ(list.Caption, "Graph");
    EXPECT_EQ(Shown(), (Rows{"Left=5", "Top=6", "Width=100", "Height=50", "Color=clRed", "Max=[sensor]"}));
    // The row list's Find ignores case. Left has no Graph entry, so it gets NotFoundSupport.
    EXPECT_EQ(list.Find("color").Support.EditorKind, 3);
    EXPECT_EQ(list.Find("Left").Support, NotFoundSupport());
    EXPECT_EQ(list.Find("Max").Support.DefaultValue, "") << "a sensor row keeps no plug-in entry";
    EXPECT_TRUE(list.Find("Max").Support.AcceptsSensor);
}

// A plug-in that is not installed: nothing describes its parameters, so they
// are plain text rows, kept as read. A plug-in that is installed but has no
// list is a fault of the lists and is told.
TEST_F(ItemList, VisualOfAPluginThatIsNotInstalled) {
    list.LoadNode(notLoaded);
    EXPECT_EQ(list.Caption, "NotLoaded");
    EXPECT_EQ(Shown(), Rows{"Left=1"});
    EXPECT_EQ(list.Get(0).Support, NotFoundSupport());
    EXPECT_EQ(list.Get(0).Nodes, std::vector<TEdRawNode*>{notLoaded->GetParameters()->FindParameter("Left")});
    EXPECT_TRUE(messages.errors.empty());

    // With this class ID the lists hold no entry for the node's plug-in. The reload clears the
    // earlier Left row and reports one error naming its location.
    notLoaded->FClassID = GUID{1, 2, 3, {4}};
    list.LoadNode(notLoaded);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(messages.errors, (std::vector<std::string>{
                                   "Unable to locate plugin name in the Editor Support list\r\n"
                                   "Location: TOIItemList.LoadVisualNode"}));
}

TEST_F(ItemList, SensorRows) {
    list.LoadNode(sensor);
    EXPECT_EQ(list.Caption, "CPU Info.Percent Usage");
    // A sensor gives Update, Dedicated and ID rows first, then its parameters in document order.
    // dedicated="yes" is shown as "Yes".
    EXPECT_EQ(Shown(), (Rows{"Update=5", "Dedicated=Yes", "ID=s1", "decimal=2", "ProcessorNumber=[sensor]", "Other=1"}));
    for (int i = 0; i < 3; ++i) {
        // The three own rows edit the sensor node itself and never accept a sensor.
        EXPECT_EQ(list.Get(i).Nodes, std::vector<TEdRawNode*>{sensor});
        EXPECT_FALSE(list.Get(i).Support.AcceptsSensor);
    }
    EXPECT_EQ(list.Get(1).Support,
              (TVisPlugEditorSupport{"Dedicated", "No",
                                     "Will run the sensor on a dedicated thread, doesn't work with advanced update strings.",
                                     true, 1, "No|Yes", false}));
    // Update defaults to "1", and ID is optional.
    EXPECT_EQ(list.Get(0).Support.DefaultValue, "1");
    EXPECT_FALSE(list.Get(2).Support.Required);
    EXPECT_EQ(list.Get(3).Support.DefaultValue, "0") << "the sensor's entries are found ignoring case";
    // A fed parameter of a sensor keeps its list entry and accepts sensors.
    EXPECT_EQ(list.Get(4).Support.EditorKind, 1);
    EXPECT_TRUE(list.Get(4).Support.AcceptsSensor);
    EXPECT_EQ(list.Get(4).Nodes[0]->NodeType(), ntSensor);
    // "Other" is not among the sensor's parameters.
    EXPECT_EQ(list.Get(5).Support, NotFoundSupport());
}

TEST_F(ItemList, SensorOfAPluginThatIsNotInstalled) {
    list.LoadNode(unknownSensor);
    EXPECT_EQ(list.Caption, "Nowhere.Gone");
    // Update, Dedicated and ID still appear, with their default values, because this sensor
    // element has none of those attributes.
    EXPECT_EQ(Shown(), (Rows{"Update=1", "Dedicated=No", "ID=", "Scale=C", "Feed=[sensor]"}));
    EXPECT_EQ(list.Get(1).Support.EditorData, "No|Yes") << "the editor's own rows keep their editors";
    EXPECT_EQ(list.Get(3).Support, NotFoundSupport());
    // An unmatched parameter row edits the parameter node, while the fed Feed row edits its
    // sensor.
    EXPECT_EQ(list.Get(3).Nodes[0]->NodeType(), ntParameter);
    EXPECT_TRUE(list.Get(4).Support.AcceptsSensor);
    EXPECT_EQ(list.Get(4).Nodes[0]->NodeType(), ntSensor);
    EXPECT_TRUE(messages.errors.empty());

    // As with the visual, a class ID that the lists lack gives no rows and an error located in
    // LoadSensorNode.
    unknownSensor->FClassID = GUID{1, 2, 3, {4}};
    list.LoadNode(unknownSensor);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(messages.errors, (std::vector<std::string>{
                                   "Unable to locate plugin name in the Editor Support list\r\n"
                                   "Location: TOIItemList.LoadSensorNode"}));
}

TEST_F(ItemList, TextAndOtherNodes) {
    // A text node gives a single Text row holding its text, with a fixed support entry and no
    // caption.
    list.LoadNode(text);
    EXPECT_EQ(Shown(), Rows{"Text=CPU "});
    EXPECT_EQ(list.Caption, "");
    EXPECT_EQ(list.Get(0).Support, (TVisPlugEditorSupport{"Text", "", "Choose the output text to appear on screen",
                                                          true, 0, "", false}));
    // A parameters node and a null node both give no rows, so Get(0) throws.
    list.LoadNode(main->GetParameters());
    EXPECT_EQ(list.Count(), 0);
    list.LoadNode(nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Get(0), EOutOfBounds);
}

TEST_F(ItemList, AFormAndAVisualTogether) {
    // Several nodes give rows only for parameters that every node has, matched ignoring case and
    // kept in the first node's order and spelling. Name, alpha, custom and the fed Show and Max
    // are dropped.
    list.LoadNodes({main, graph});
    EXPECT_EQ(list.Caption, "Multiple Objects Selected");
    EXPECT_EQ(Shown(), (Rows{"color=clRed", "left=10", "top=20", "width=300", "height=200"}));
    const TOIItem left = list.Get(1);
    // Each row holds one node per selected node, in selection order.
    ASSERT_EQ(left.Nodes.size(), 2u);
    EXPECT_EQ(left.Nodes[0], main->GetParameters()->FindParameter("left"));
    EXPECT_EQ(left.Nodes[1], graph->GetParameters()->FindParameter("Left"));
    for (const auto& item : list.Items()) EXPECT_FALSE(item.Support.AcceptsSensor) << item.Name;
    // Support comes from the first node's kind: the form list here, and Graph's list when graph
    // comes first. In a multiple selection no row accepts a sensor.
    EXPECT_EQ(list.Get(0).Support.EditorKind, 3) << "the form's own entry";

    list.LoadNodes({graph, main});
    EXPECT_EQ(Shown(), (Rows{"Left=5", "Top=6", "Width=100", "Height=50", "Color=clRed"}));
    EXPECT_EQ(list.Find("Color").Support.DefaultValue, "clLime") << "the first node's plug-in entry";
    EXPECT_FALSE(list.Find("Color").Support.AcceptsSensor);
}

TEST_F(ItemList, ACommonParameterFedByASensorOnTheFirstNode) {
    list.LoadNodes({main, second});
    // Main's Show is fed by a sensor, so its common row is blank, with a null first node. Color
    // comes before left, following Main, not Second.
    EXPECT_EQ(Shown(), (Rows{"color=clRed", "left=10", "=", }));
    const TOIItem fed = list.Get(2);
    EXPECT_EQ(fed.Nodes[0], nullptr);
    // FindParameter("show") finds Second's "Show" element.
    EXPECT_EQ(fed.Nodes[1], second->GetParameters()->FindParameter("show"));
    EXPECT_EQ(fed.Support, TVisPlugEditorSupport{});
}

TEST_F(ItemList, SeveralNodesOfOtherKindsAreRefused) {
    // A form and a sensor cannot be combined, so there are no rows and one error.
    list.LoadNodes({main, sensor});
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(messages.errors, (std::vector<std::string>{
                                   "Location: TOIItemList.LoadNodes\r\n"
                                   "Unknown Node has been selected for multiple selection."}));
}

TEST_F(ItemList, PutAndFind) {
    list.LoadNode(main);
    TOIItem item = list.Get(2);
    item.Value = "Blue";
    // Put replaces the row at that index, and Find then matches "COLOR" ignoring case.
    list.Put(2, item);
    EXPECT_EQ(list.Find("COLOR").Value, "Blue");
    // A missing name gives an empty item rather than throwing. Put past the end does throw.
    const TOIItem none = list.Find("nothing");
    EXPECT_EQ(none.Name, "");
    EXPECT_TRUE(none.Nodes.empty());
    EXPECT_EQ(none.Support, TVisPlugEditorSupport{});
    EXPECT_THROW(list.Put(99, item), EOutOfBounds);
}

TEST_F(ItemList, ContentList) {
    TOIContentList content;
    content.Load(graph);
    // Graph's content has four children, the comment among them. Items one past the end gives
    // nullptr rather than throwing.
    ASSERT_EQ(content.Count(), 4);
    EXPECT_EQ(content.Items(0), text);
    EXPECT_EQ(content.Items(1), sensor);
    EXPECT_EQ(content.Items(3)->NodeType(), ntComment);
    EXPECT_EQ(content.Items(4), nullptr);
    content.Load(main);
    // Main's content is its two visuals. A form without content, a sensor or a null node each give
    // an empty list.
    EXPECT_EQ(content.Count(), 2);
    content.Load(second);  // a form without content
    EXPECT_EQ(content.Count(), 0);
    content.Load(sensor);
    EXPECT_EQ(content.Count(), 0);
    content.Load(nullptr);
    EXPECT_EQ(content.Count(), 0);
}

}  // namespace
