// What a screen reader finds on the real windows: the design surface's forms
// and visual objects by name, the hint bubble's caption and text, the tool
// windows' caption buttons, and a name for every control of every window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "EditorFixture.h"
#include "ScriptRun.h"
#include "nvqthost/ExceptionReport.h"
#include "nvqthost/PanelViews.h"
#include "nvqthost/NV2MainForm.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/toolwindow/ToolWindow.h"
#include "nvui/tutorials/HintWin.h"

namespace nvuitest {
namespace {

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
QString NameOf(QObject* object) {
    QAccessibleInterface* accessible = Accessible(object);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}
QString DescriptionOf(QObject* object) {
    QAccessibleInterface* accessible = Accessible(object);
    return accessible ? accessible->text(QAccessible::Description) : QString();
}

class Accessibility : public nvuitest::DeliveredEditor {
protected:
    void OpenExample() {
        const QString example = QString::fromStdString((nvtest::binDir() / "examples" / "cpu-graph.nml").string());
        ASSERT_TRUE(nvui::RunGuarded([&] { main->OpenFile(example, nvui::TveMain::TOpenMode::Open); }));
        main->VarMgr()->StopAll();
    }
};

// The example's two graphs were two unnamed, indistinguishable objects.
TEST_F(Accessibility, FormsAndVisualObjectsAreNamedByWhatTheyShow) {
    OpenExample();
    const auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
    ASSERT_EQ(forms.size(), 1u);
    nvui::TFormPanelView* form = forms.front();
    ASSERT_NE(Accessible(form), nullptr);
    EXPECT_EQ(Accessible(form)->role(), QAccessible::Pane);
    EXPECT_EQ(NameOf(form), "Form CPU Monitor");
    EXPECT_EQ(DescriptionOf(form), "Form on the desktop at 40, 60, 340 by 220 pixels");

    auto visuals = nvui::LivePanelViews<nvui::TVisualPanelView>(*form);
    ASSERT_EQ(visuals.size(), 2u);
    std::sort(visuals.begin(), visuals.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    for (nvui::TVisualPanelView* visual : visuals) EXPECT_EQ(Accessible(visual)->role(), QAccessible::Graphic);
    EXPECT_EQ(NameOf(visuals[0]), "Graph showing CPU Info.Percent Usage");
    EXPECT_EQ(NameOf(visuals[1]), "Graph showing CPU Info.Total Processes");
    EXPECT_EQ(DescriptionOf(visuals[0]), "Visual object on form CPU Monitor at 10, 10, 320 by 120 pixels");

    // The names follow the layout: selection, a rename, a new visual.
    EXPECT_FALSE(Accessible(visuals[1])->state().selected);
    Click(*visuals[1], QPoint(30, 30));
    EXPECT_TRUE(Accessible(visuals[1])->state().selectable);
    EXPECT_TRUE(Accessible(visuals[1])->state().selected);
    EXPECT_FALSE(Accessible(visuals[0])->state().selected);
    form->PanelModel()->Node().FFormName = "Load";
    EXPECT_EQ(NameOf(form), "Form Load");
    main->actionAddForm->trigger();
    const auto after = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
    ASSERT_EQ(after.size(), 2u);
    for (nvui::TFormPanelView* view : after) EXPECT_FALSE(NameOf(view).isEmpty());
}

// The bubble is a tool tip to a screen reader, with its caption as the name
// and its text as the description.
TEST_F(Accessibility, TheHintBubbleTellsItsCaptionAndText) {
    nvui::THintWin& hint = session.Windows().HintWin();
    std::optional<QString> name, description;
    std::optional<QAccessible::Role> role;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, main, [&] {
        if (!hint.isVisible()) return;
        role = Accessible(&hint)->role();
        name = NameOf(&hint);
        description = DescriptionOf(&hint);
        ClickBubble(hint);
    });
    driver.start(10);
    QTimer::singleShot(30000, main, [&] { main->Tutorials()->SetStop(true); });
    RunScript(session, TutorialScript({"SELECT:veMain.actionAddForm", "CAPTION:Add a form",
                                       "HINTDESCRIPTION:Click this button to add a form.", "SHOWHINT"}));
    ASSERT_TRUE(role.has_value()) << "the bubble showed";
    EXPECT_EQ(*role, QAccessible::ToolTip);
    EXPECT_EQ(*name, "Add a form");
    EXPECT_EQ(*description, "Click this button to add a form.");
}

TEST_F(Accessibility, TheToolWindowsCaptionButtonsHaveNames) {
    int buttons = 0;
    for (QWidget* window : session.Windows().Forms()) {
        if (!qobject_cast<nvui::TToolWindow*>(window)) continue;
        for (QToolButton* button : window->findChildren<QToolButton*>(QStringLiteral("btnCaptionClose"))) {
            ++buttons;
            EXPECT_EQ(NameOf(button), "Close") << window->objectName().toStdString();
            EXPECT_FALSE(DescriptionOf(button).isEmpty()) << window->objectName().toStdString();
        }
    }
    EXPECT_GE(buttons, 4) << "the palette, the inspector, the snippet window and the sensor listing";
}

// Every control a user can work, in every window, has a name to be read.
TEST_F(Accessibility, EveryControlOfEveryWindowHasAName) {
    OpenExample();
    QStringList unnamed;
    for (QWidget* window : session.Windows().Forms()) {
        // The hidden window plug-ins address is never shown.
        if (window == static_cast<QWidget*>(&session.Windows().NV2MainForm())) continue;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                                 qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
                                 qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                                 qobject_cast<QTabBar*>(widget) ||
                                 dynamic_cast<nvui::TFormPanelView*>(widget) ||
                                 dynamic_cast<nvui::TVisualPanelView*>(widget);
            // Qt's own parts of a control (a combo box's line edit and list,
            // a scroll bar) are read through the control that holds them.
            if (!control || widget->objectName().startsWith(QLatin1String("qt_"))) continue;
            if (qobject_cast<QComboBox*>(widget->parentWidget()) || qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) ||
                qobject_cast<QTabWidget*>(widget->parentWidget()) || qobject_cast<QScrollBar*>(widget) ||
                qobject_cast<QAbstractItemView*>(widget->parentWidget()))
                continue;
            if (NameOf(widget).trimmed().isEmpty())
                unnamed << window->objectName() + QLatin1Char('.') + widget->objectName() + QLatin1String(" (") +
                               widget->metaObject()->className() + QLatin1Char(')');
        }
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
}  // namespace nvuitest
