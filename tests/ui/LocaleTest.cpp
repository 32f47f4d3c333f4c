// The editor under a comma-decimal locale: numbers in layout files read and
// write as they do under the C locale.
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <string>

#include "EditorFixture.h"
#include "ScopedLocale.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/PanelViews.h"

namespace {

using nvuitest::EditorSession;
using nvuitest::Installed;

// The C library and Qt both in a locale for one test.
class ScopedUserLocale {
public:
    // Qt's default locale is changed only if the C locale switch succeeded. The old Qt default is
    // saved so the destructor can put it back.
    explicit ScopedUserLocale(const char* name) : c_(name), qtSaved_(QLocale()) {
        if (c_.ok()) QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~ScopedUserLocale() { QLocale::setDefault(qtSaved_); }
    bool ok() const { return c_.ok(); }

private:
    nvtest::ScopedLocale c_;
    QLocale qtSaved_;
};

// Holds the geometry of the one form and one visual panel and the document text. A field stays
// empty when the step that fills it fails.
struct Placed {
    QRect form;
    QRect visual;
    std::string xml;
};

// Each call starts and tears down its own editor session. Failures are recorded with
// `ADD_FAILURE`, and the partly filled result is returned so the caller's comparisons still run.
Placed OpenDecimalPlaces() {
    EditorSession session;
    Placed out;
    Installed graph("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
    if (!graph.ok()) {
        ADD_FAILURE() << "the delivered plug-ins must be built beside the tests";
        return out;
    }
    if (!session.Start()) {
        ADD_FAILURE() << "the editor did not start";
        return out;
    }
    nvui::TveMain& main = session.Windows().veMain();
    const QString path = QString::fromStdString((nvtest::fixturesDir() / "ui" / "decimal-places.nml").string());
    EXPECT_TRUE(nvui::RunGuarded([&] { main.OpenFile(path, nvui::TveMain::TOpenMode::Open); }))
        << (session.asked.empty() ? std::string() : session.asked.back().text);
    const auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main.DesktopImage1);
    if (forms.size() != 1u) {
        ADD_FAILURE() << "expected one form, got " << forms.size();
        return out;
    }
    out.form = forms.front()->geometry();
    const auto visuals = nvui::LivePanelViews<nvui::TVisualPanelView>(*forms.front());
    // When there is not exactly one visual panel, `visual` stays an empty rectangle, which the
    // caller's checks then catch.
    if (visuals.size() == 1u) out.visual = visuals.front()->geometry();
    out.xml = main.Tree()->GetXML();
    return out;
}

TEST(CommaDecimalLocale, DecimalPlacesRoundAndWriteBackAsUnderC) {
    const Placed c = OpenDecimalPlaces();
    // 12.6 rounds to 13, 20.5 to the even 20, 10.4 to 10 and 7.5 to 8.
    EXPECT_EQ(c.form, QRect(13, 20, 300, 200));
    EXPECT_EQ(c.visual, QRect(10, 8, 120, 80));
    EXPECT_NE(c.xml.find("<left>13</left>"), std::string::npos) << c.xml;
    EXPECT_NE(c.xml.find("<Top>8</Top>"), std::string::npos) << c.xml;

    // The second open runs under a comma-decimal locale and must match the C-locale result
    // exactly.
    ScopedUserLocale german(nvtest::kCommaDecimalLocale);
    ASSERT_TRUE(german.ok()) << "the locale " << nvtest::kCommaDecimalLocale
                             << " is missing: scripts/install-deps.sh generates it";
    // Confirms that the C library really uses a comma before the comparison is relied on.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const Placed de = OpenDecimalPlaces();
    EXPECT_EQ(de.form, c.form);
    EXPECT_EQ(de.visual, c.visual);
    EXPECT_EQ(de.xml, c.xml);
}

}  // namespace
