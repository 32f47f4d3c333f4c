/*
 * Gives the form and visual panel views accessible names, descriptions and selection state, read
 * from their panel models at each query. A factory installed once with QAccessible recognises the
 * two view types and wraps them in TPanelAccessible. That wrapper falls back to plain widget
 * behaviour when a view has no model, or when a name or description was set on the widget. The
 * free functions build the texts: a form from its name and desktop-relative place, a visual object
 * from its plug-in, its content's sensors and its form.
 */
#include "PanelAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>

#include <nvdoc/Nodes.h>
#include <nvpanels/PanelEnvironment.hpp>

#include "nvqthost/PanelViews.h"

namespace nvui {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Example: bounds x=10, y=20, cx=300, cy=200 give "at 10, 20, 300 by 200 pixels".
QString Place(const nv::TWindowPos& bounds) {
    return QStringLiteral("at %1, %2, %3 by %4 pixels").arg(bounds.x).arg(bounds.y).arg(bounds.cx).arg(bounds.cy);
}

// An unnamed form reads as "Form", and a form named Main reads as "Form Main".
QString FormName(const nv::TEdFormNode& form) {
    return form.FFormName.empty() ? QStringLiteral("Form") : QStringLiteral("Form ") + Text(form.FFormName);
}

// The sensors of the visual's content, as "plug-in.sensor".
QStringList SensorsOf(const nv::TEdVisualNode& visual) {
    QStringList sensors;
    const nv::TEdContentNode* content = visual.GetContent();
    if (!content) return sensors;
    for (int i = 0; i < content->ChildCount(); ++i) {
        const nv::TEdRawNode* child = content->GetChild(i);
        // Only sensor children count; null children and other node types are skipped.
        if (child && child->NodeType() == nv::ntSensor) {
            const auto* sensor = static_cast<const nv::TEdSensorNode*>(child);
            sensors << Text(sensor->FPluginName) + QLatin1Char('.') + Text(sensor->FSensorName);
        }
    }
    return sensors;
}

// A panel view answers from its model; a view whose model went away, or one
// given a name of its own, as any widget.
template <typename View>
class TPanelAccessible final : public QAccessibleWidget {
public:
    TPanelAccessible(View* view, QAccessible::Role role) : QAccessibleWidget(view, role) {}

    // A name or description set on the widget wins over the model's text. Every other text kind
    // comes from QAccessibleWidget.
    QString text(QAccessible::Text kind) const override {
        const auto* panel = static_cast<const View*>(widget())->PanelModel();
        if (panel && kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return AccessibleName(*panel);
        if (panel && kind == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return AccessibleDescription(*panel);
        return QAccessibleWidget::text(kind);
    }

    // Only views that still have a model are marked selectable, and their selected flag mirrors
    // the panel's Selected().
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const auto* panel = static_cast<const View*>(widget())->PanelModel()) {
            state.selectable = true;
            state.selected = panel->Selected();
        }
        return state;
    }
};

// Returning null for any other object lets Qt's remaining factories and default handling apply.
QAccessibleInterface* PanelFactory(const QString&, QObject* object) {
    // The views have no meta-object of their own: they are asked for as
    // QWidget and told apart here.
    if (auto* form = dynamic_cast<TFormPanelView*>(object))
        return new TPanelAccessible<TFormPanelView>(form, QAccessible::Pane);
    if (auto* visual = dynamic_cast<TVisualPanelView*>(object))
        return new TPanelAccessible<TVisualPanelView>(visual, QAccessible::Graphic);
    return nullptr;
}

}  // namespace

// The static is initialised by a lambda, so installFactory runs once no matter how many panel
// views call this.
void InstallPanelAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(PanelFactory);
        return true;
    }();
    (void)installed;
}

QString AccessibleName(const nv::TFormPanel& panel) { return FormName(panel.Node()); }

QString AccessibleName(const nv::TVisualPanel& panel) {
    const nv::TEdVisualNode& visual = panel.Node();
    // Example: plug-in Clock with sensors Sys.Time and Sys.Date reads "Clock showing Sys.Time,
    // Sys.Date"; with no sensors it reads "Clock without a sensor".
    const QString plugin = visual.FPluginName.empty() ? QStringLiteral("Visual object") : Text(visual.FPluginName);
    const QStringList sensors = SensorsOf(visual);
    if (sensors.isEmpty()) return plugin + QStringLiteral(" without a sensor");
    return plugin + QStringLiteral(" showing ") + sensors.join(QStringLiteral(", "));
}

QString AccessibleDescription(const nv::TFormPanel& panel) {
    // The place as the layout stores it: from the desktop's top left corner.
    nv::TWindowPos place = panel.Bounds();
    // Example: bounds x=100 on a desktop whose Left is -1920 give x=2020.
    const nv::TDesktopGeometry desktop = panel.Environment().DesktopGeometry();
    place.x -= desktop.Left;
    place.y -= desktop.Top;
    return QStringLiteral("Form on the desktop ") + Place(place);
}

QString AccessibleDescription(const nv::TVisualPanel& panel) {
    // Unlike the form's place, a visual's bounds are used unchanged. With no form, or an unnamed
    // one, the text starts with just "Visual object".
    const nv::TEdFormNode* form = panel.Node().FForm;
    QString where = QStringLiteral("Visual object");
    if (form && !form->FFormName.empty()) where += QStringLiteral(" on form ") + Text(form->FFormName);
    return where + QLatin1Char(' ') + Place(panel.Bounds());
}

}  // namespace nvui
