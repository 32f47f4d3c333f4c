// Layouts of Bar objects with fixed values, drawn by nmltool render as the
// editor shows them, against pictures that were looked at and kept here.
#include <nvplugins/PlugInRegistry.h>

#include "InstalledPlugIn.h"
#include "TempDir.h"
#include "VisualTestSupport.h"

namespace {

TEST(BarPictures, LayoutsLookAsReviewed) {
    nvtest::TempRegistry registry;  // nmltool reads the same registry
    nvtest::InstalledPlugIn bar("NV2Vis_Bar", nv::TPlugInKind::Visual, "Bar");
    ASSERT_TRUE(bar.ok());
    const std::filesystem::path dir = NV_PICTURES_DIR;
    for (const char* name : {"bar-styles", "bar-thresholds", "bar-degenerate"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(vistest::MatchesReviewed(dir / (std::string(name) + ".nml"), dir / (std::string(name) + ".png")));
    }
}

}  // namespace
