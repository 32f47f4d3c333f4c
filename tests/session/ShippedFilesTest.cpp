// What ships beside the editor: the example layout opens with the delivered
// plug-ins without a message and polls live; the default-value files load
// without a report and are what the editor itself would write back.
#include <memory>
#include <sstream>
#include <vector>

#include <nvinspector/EditorSupportLists.hpp>

#include "SessionTestSupport.h"

namespace {

using namespace nv;
using sessiontest::ReadBytes;
using sessiontest::SessionTest;

std::filesystem::path SourceDir() { return nvtest::fixturesDir().parent_path().parent_path(); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(SessionTest, ExampleLayoutOpensQuietlyAndItsSensorsPoll) {
    ASSERT_TRUE(session->OpenDocument(SourceDir() / "examples" / "cpu-graph.nml"));
    EXPECT_TRUE(boxes.Log.empty()) << boxes.Log.front();
    ASSERT_EQ(session->FormManager().Count(), 1);
    TFormPanel& form = *session->FormManager().Items(0);
    EXPECT_TRUE(form.Visible());
    ASSERT_EQ(form.VisualPanels().Count(), 2);
    const TPixelBuffer picture = form.VisualPanels().Items(0)->Picture();
    proc.AddLoad(70, {70});
    time.Advance(1000);
    proc.AddLoad(30, {30});
    time.Advance(1000);
    EXPECT_TRUE(boxes.Log.empty()) << boxes.Log.front();
    EXPECT_NE(form.VisualPanels().Items(0)->Picture().Pixels, picture.Pixels);
    EXPECT_FALSE(session->Tree().Modified());
}

TEST_F(SessionTest, ShippedDefaultValueFilesLoadAndWriteBackTheSame) {
    // The files hold the defaults of every delivered plug-in: all of them
    // are loaded here, not only the two of the other tests.
    std::vector<std::unique_ptr<sessiontest::Delivered>> others;
    for (const auto& entry : std::filesystem::directory_iterator(nvtest::binDir())) {
        const std::string module = entry.path().stem().string();
        const bool visual = module.rfind("NV2Vis_", 0) == 0, general = module.rfind("NV2Gen_", 0) == 0;
        if (entry.path().extension() != ".so" || (!visual && !general) || module == "NV2Vis_Graph" ||
            module == "NV2Gen_CPUinfo")
            continue;
        others.push_back(std::make_unique<sessiontest::Delivered>(module));
        ASSERT_TRUE(others.back()->Register(visual ? TPlugInKind::Visual : TPlugInKind::General, module)) << module;
    }
    session.reset();
    session = std::make_unique<TEditorSession>(HeadlessServices(boxes, time, desktop, &options));
    session->LoadPlugIns();
    const std::filesystem::path shipped = SourceDir() / "defaults";
    EXPECT_TRUE(session->LoadDefaultValueFiles(shipped).empty());
    SaveDefaultValueFiles(TFileLocations{shipped, dir.path()}, session->GenEditorSupport(), session->VisEditorSupport(),
                          session->FormEditorSupport());
    for (const char* name : {"DVVisual.xml", "DVForm.xml", "DVGeneral.xml"}) {
        const std::string written = ReadBytes(dir.path() / name);
        // Every line we ship is one the editor writes (it adds defaults that
        // depend on the machine, such as the processor number).
        for (const std::string& line : Lines(ReadBytes(shipped / name)))
            EXPECT_NE(written.find(line), std::string::npos) << name << ": " << line;
    }
}

}  // namespace
