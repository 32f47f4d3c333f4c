// Layouts of Gauge objects with fixed values, drawn by nmltool render as the
// editor shows them, against pictures that were looked at and kept here.
#include <nvplugins/PlugInRegistry.h>

#include "InstalledPlugIn.h"
#include "TempDir.h"
#include "VisualTestSupport.h"

namespace {

TEST(GaugePictures, LayoutsLookAsReviewed) {
    nvtest::TempRegistry registry;  // nmltool reads the same registry
    nvtest::InstalledPlugIn gauge("NV2Vis_Gauge", nv::TPlugInKind::Visual, "Gauge");
    ASSERT_TRUE(gauge.ok());
    const std::filesystem::path dir = NV_PICTURES_DIR;
    for (const char* name : {"gauge-styles", "gauge-thresholds", "gauge-degenerate"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(vistest::MatchesReviewed(dir / (std::string(name) + ".nml"), dir / (std::string(name) + ".png")));
    }
}

}  // namespace
