// The widgets that show the form and visual panel models on the design
// surface: each paints its model's picture, forwards the mouse to the model
// (selection, the move and size loop, context menus) and follows the model's
// bounds, visibility and stacking.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

#include <nvpanels/FormPanel.hpp>
#include <nvpanels/PanelView.hpp>
#include <nvpanels/VisualPanel.hpp>

class QMenu;
class QMimeData;

namespace nvui {

// What a program does with data dropped on its panels (the editor: plug-ins
// from its palette). Panels of a program without one take no drops.
class IPanelDropHandler {
public:
    virtual ~IPanelDropHandler() = default;
    // False for data the program never drops on panels: the drag goes on
    // unanswered (it may reach a window that takes it).
    virtual bool Recognises(const QMimeData& data) const = 0;
    // Whether a form, or a visual, takes the recognised data.
    virtual bool FormTakes(const QMimeData& data) const = 0;
    virtual bool VisualTakes(const QMimeData& data) const = 0;
    // The drop, prepared while the data is there and run once the drag is
    // over (a dialog or a message may follow), only if the panel still is.
    // `client` is in the form's client pixels.
    virtual std::function<void(nv::TEdFormNode& form, QPoint client)> DropOnForm(const QMimeData& data) = 0;
    virtual std::function<void(nv::TEdVisualNode& visual)> DropOnVisual(const QMimeData& data) = 0;
};

// What the views reach in the program's main window.
struct TPanelViewHost {
    // Second status panel: the pointer's coordinates over a panel.
    std::function<void(const QString&)> ShowStatus;
    // The context menus; null shows none.
    QMenu* FormMenu = nullptr;
    QMenu* VisualMenu = nullptr;
    // Null: panels take no drops.
    IPanelDropHandler* Drops = nullptr;
};

// The view of one panel model (TFormPanel or TVisualPanel): both answer the
// same calls. It deletes itself soon after its model went away.
template <typename Panel>
class TPanelWidget final : public QWidget, public nv::IPanelView {
public:
    TPanelWidget(Panel& panel, const TPanelViewHost& host, QWidget* parent);
    ~TPanelWidget() override;

    // Null once the model went away.
    Panel* PanelModel() const { return panel_; }

    void RepaintRequested() override;
    void GeometryChanged() override;
    void VisibilityChanged() override;
    void BroughtToFront() override;
    void SentToBack() override;
    void Destroyed() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Palette drops: a form takes a visual plug-in (a new visual where it is
    // dropped), a visual takes a general plug-in (the add-sensor dialog
    // opens). Other drags from the palette are refused here and do not fall
    // through to the form under a visual.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Panel* panel_;
    TPanelViewHost host_;
    // A plug-in that fails to paint is reported once, not at every repaint.
    bool paintFailureReported_ = false;
};

using TFormPanelView = TPanelWidget<nv::TFormPanel>;
using TVisualPanelView = TPanelWidget<nv::TVisualPanel>;

// The live views among a widget's direct children.
template <typename View>
std::vector<View*> LivePanelViews(const QWidget& parent) {
    std::vector<View*> views;
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* view = dynamic_cast<View*>(child); view && view->PanelModel()) views.push_back(view);
    return views;
}

// Makes the views of the panels the session creates: form views on the
// design surface, visual views inside their form's view.
class TPanelViewFactory final : public nv::IPanelViewFactory {
public:
    TPanelViewFactory(QWidget& designSurface, TPanelViewHost host) : surface_(designSurface), host_(std::move(host)) {}
    nv::IPanelView* CreateFormView(nv::TFormPanel& panel) override;
    nv::IPanelView* CreateVisualView(nv::TVisualPanel& panel) override;

private:
    QWidget& surface_;
    TPanelViewHost host_;
};

}  // namespace nvui
