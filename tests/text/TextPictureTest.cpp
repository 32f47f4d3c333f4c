// Layouts of Text objects with fixed values, drawn by nmltool render as the
// editor shows them, against pictures that were looked at and kept here.
#include <nvplugins/PlugInRegistry.h>

#include "InstalledPlugIn.h"
#include "TempDir.h"
#include "VisualTestSupport.h"

namespace {

TEST(TextPictures, LayoutsLookAsReviewed) {
    nvtest::TempRegistry registry;  // nmltool reads the same registry
    nvtest::InstalledPlugIn text("NV2Vis_Text", nv::TPlugInKind::Visual, "Text");
    ASSERT_TRUE(text.ok());
    const std::filesystem::path dir = NV_PICTURES_DIR;
    for (const char* name : {"text-styles", "text-thresholds", "text-degenerate"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(vistest::MatchesReviewed(dir / (std::string(name) + ".nml"), dir / (std::string(name) + ".png")));
    }
}

}  // namespace
