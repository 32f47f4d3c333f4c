#include "nvui/tutorials/QtTutorialHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QWidget>

#include <nvtutorials/TutorialList.hpp>

#include "nvqthost/ComponentPath.h"
#include "nvui/app/EditorWindows.h"
#include "nvui/tutorials/HintWin.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/MessageBoxes.h"
#include "nvqthost/PanelViews.h"
#include "nvui/sensors/PluginPalette.h"

namespace nvui {

namespace {

QObject* FindNamed(QObject* owner, const QString& name) {
    for (QObject* child : owner->children()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
        if (QObject* found = FindNamed(child, name)) return found;
    }
    return nullptr;
}

// The widget a bubble can point at (and a click reaches) for a component:
// the widget itself, or for an action its button on a visible tool bar.
QWidget* VisibleWidgetOf(QObject* component) {
    if (auto* widget = qobject_cast<QWidget*>(component)) return widget->isVisible() ? widget : nullptr;
    if (auto* action = qobject_cast<QAction*>(component)) {
        for (QObject* object : action->associatedObjects())
            if (auto* bar = qobject_cast<QToolBar*>(object); bar && bar->isVisible())
                if (QWidget* button = bar->widgetForAction(action); button && button->isVisible()) return button;
    }
    return nullptr;
}

// A widget placed on a tool bar shows and hides with the tool bar's action
// for it (the bar's layout undoes a plain hide); null for other widgets.
QAction* ToolBarActionOf(QWidget* widget) {
    if (auto* bar = qobject_cast<QToolBar*>(widget->parentWidget()))
        for (QAction* action : bar->actions())
            if (bar->widgetForAction(action) == widget) return action;
    return nullptr;
}

// What the object tracer shows for a widget: a tool button stands for its
// action; Qt's inner widgets (unnamed, or named "qt_...") for the nearest
// named one around them.
QString TracedPath(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QToolButton*>(widget))
        if (const QString path = ComponentPath(button->defaultAction()); !path.isEmpty()) return path;
    while (widget && !IsComponentName(widget->objectName())) widget = widget->parentWidget();
    return widget ? ComponentPath(widget) : QString();
}

// Mouse buttons pressed or released once a wait has ended reach their
// control only after the script has moved on: a fast click whose press
// closed the bubble would otherwise be done before the wait that follows
// the bubble starts, and that wait would never see it. Waits nest; only
// the innermost one holds anything back.
class TClicksAfterWait final : public QObject {
public:
    explicit TClicksAfterWait(const std::function<bool()>& done) : done_(done), outer_(innermost_) {
        innermost_ = this;
        qApp->installEventFilter(this);
    }
    ~TClicksAfterWait() override {
        qApp->removeEventFilter(this);
        innermost_ = outer_;
    }
    TClicksAfterWait(const TClicksAfterWait&) = delete;
    TClicksAfterWait& operator=(const TClicksAfterWait&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (innermost_ == this && done_()) {
                // Posted now, delivered by the next loop that runs.
                QCoreApplication::postEvent(watched, event->clone());
                return true;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    static inline TClicksAfterWait* innermost_ = nullptr;
    const std::function<bool()>& done_;
    TClicksAfterWait* outer_;
};

}  // namespace

TQtTutorialHost::TQtTutorialHost(TEditorWindows& windows, QObject* parent)
    : QObject(parent), windows_(windows), pause_(new QTimer(this)) {
    pause_->setSingleShot(true);
    connect(pause_, &QTimer::timeout, this, [this] {
        if (runner_) runner_->PauseElapsed();
    });
}

// Destruction removes the application's event filter.
TQtTutorialHost::~TQtTutorialHost() = default;

QObject* TQtTutorialHost::Resolve(const QString& path) const {
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    QWidget* window = windows_.FindForm(dot < 0 ? path : path.left(dot));
    if (!window || dot < 0) return window;
    return FindNamed(window, path.mid(dot + 1));
}

QObject* TQtTutorialHost::Component(nv::TComponentId id) const {
    const auto found = components_.find(id);
    return found == components_.end() ? nullptr : found->second.data();
}

nv::TComponentId TQtTutorialHost::IdOf(QObject* component) {
    if (!component) return nv::NoComponent;
    for (auto it = components_.begin(); it != components_.end();) {
        if (it->second.isNull()) it = components_.erase(it);
        else if (it->second == component) return it->first;
        else ++it;
    }
    components_.emplace(nextId_, component);
    return nextId_++;
}

void TQtTutorialHost::ShowTutorialMessage(nv::TTutorialMessageKind kind, const std::string& text) {
    switch (kind) {
    case nv::TTutorialMessageKind::Message: ShowMessage(MsgKind::Plain, text, MsgButtons::Ok); break;
    case nv::TTutorialMessageKind::Information: ShowInformation(text); break;
    case nv::TTutorialMessageKind::Warning: ShowWarning(text); break;
    case nv::TTutorialMessageKind::Error: ShowError(text); break;
    }
}

bool TQtTutorialHost::RequireGeneralPlugin(const std::string& name) {
    if (!windows_.veMain().GenPlugins()->LoadByName(name)) return false;
    windows_.vePlugin().Fill();
    return true;
}

bool TQtTutorialHost::RequireVisualPlugin(const std::string& name) {
    if (!windows_.veMain().VisPlugins()->LoadByName(name)) return false;
    windows_.vePlugin().Fill();
    return true;
}

bool TQtTutorialHost::ExtendedHints() const { return windows_.veMain().Extendedhints1->isChecked(); }

void TQtTutorialHost::SetExtendedHints(bool on) {
    QAction* command = windows_.veMain().Extendedhints1;
    if (command->isChecked() != on) command->trigger();
}

nv::TComponentId TQtTutorialHost::FindComponent(const std::string& path) {
    return IdOf(Resolve(QString::fromStdString(path)));
}

nv::TComponentId TQtTutorialHost::FormPanel(int index) {
    const auto views = LivePanelViews<TFormPanelView>(*windows_.veMain().DesktopImage1);
    if (index < 0 || static_cast<std::size_t>(index) >= views.size()) return nv::NoComponent;
    return IdOf(views[static_cast<std::size_t>(index)]);
}

std::string TQtTutorialHost::ComponentName(nv::TComponentId component) {
    const QObject* object = Component(component);
    return object ? object->objectName().toStdString() : std::string();
}

std::string TQtTutorialHost::ComponentClassName(nv::TComponentId component) {
    const QObject* object = Component(component);
    if (!object) return {};
    // The class as its window names it: "TvePlugin", not "nvui::TvePlugin".
    const std::string name = object->metaObject()->className();
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

bool TQtTutorialHost::IsControl(nv::TComponentId component) {
    const QObject* object = Component(component);
    return qobject_cast<const QWidget*>(object) || qobject_cast<const QAction*>(object);
}

void TQtTutorialHost::SetControlEnabled(nv::TComponentId control, bool enabled) {
    QObject* object = Component(control);
    if (auto* widget = qobject_cast<QWidget*>(object)) widget->setEnabled(enabled);
    else if (auto* action = qobject_cast<QAction*>(object)) action->setEnabled(enabled);
}

void TQtTutorialHost::HideControl(nv::TComponentId control) {
    QObject* object = Component(control);
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (QAction* placed = ToolBarActionOf(widget)) placed->setVisible(false);
        else widget->hide();
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setVisible(false);
    }
}

void TQtTutorialHost::ShowControl(nv::TComponentId control) {
    QObject* object = Component(control);
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (QAction* placed = ToolBarActionOf(widget)) placed->setVisible(true);
        // A control of a hidden tool window is shown with its window, so the
        // bubble that follows has something to point at. Neither takes the
        // focus: a change of active window closes that bubble at once.
        QWidget* window = widget->window();
        const bool wasQuiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        widget->show();
        if (window != widget && !window->isVisible()) window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, wasQuiet);
        widget->raise();
        widget->repaint();
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setVisible(true);
    }
}

void TQtTutorialHost::ClickControl(nv::TComponentId control) {
    QObject* object = Component(control);
    if (auto* action = qobject_cast<QAction*>(object)) {
        // An action has no point of its own: the click reaches its button, or
        // the action itself when no button shows it.
        if (auto* button = qobject_cast<QAbstractButton*>(VisibleWidgetOf(action))) button->click();
        else action->trigger();
        return;
    }
    QPointer<QWidget> widget = qobject_cast<QWidget*>(object);
    if (!widget) return;
    const QPointF local(0, 0);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    if (!widget) return;  // the press may have closed it
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void TQtTutorialHost::SetControlHint(nv::TComponentId control, const std::string& hint) {
    QObject* object = Component(control);
    const QString text = QString::fromStdString(hint);
    // A control's hint is one text: the status bar shows it and so does the
    // pop-up tip (an action passes both on to its buttons and menu items).
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setToolTip(text);
        widget->setStatusTip(text);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setToolTip(text);
        action->setStatusTip(text);
    }
}

void TQtTutorialHost::SetPalettePage(int page) {
    QTabWidget* pages = windows_.vePlugin().PageControl1;
    if (page >= 0 && page < pages->count()) pages->setCurrentIndex(page);
}

void TQtTutorialHost::ShowHint(nv::TComponentId control, const std::string& caption, const std::string& description) {
    THintWin& hint = windows_.HintWin();
    hint.SetOnClose([this] {
        if (runner_) runner_->HintClosed();
    });
    if (!hintUp_ && !tracer_) qApp->installEventFilter(this);
    hintUp_ = true;
    QFont captionFont(QStringLiteral("Arial"), 10, QFont::Bold);
    QFont descriptionFont(QStringLiteral("Arial"), 8);
    const QColor fill = QApplication::palette().color(QPalette::ToolTipBase);
    // A tutorial's bubbles are outlined red; the other callers' black.
    const QColor border(255, 0, 0);
    const QString text = QString::fromStdString(description);
    const QString title = QString::fromStdString(caption);
    if (QWidget* widget = VisibleWidgetOf(Component(control))) {
        hint.ShowBeside(widget, THintWin::kAutoCorner, border, fill, &descriptionFont, &captionFont, 0, text, title);
    } else {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QPoint corner = screen ? screen->availableGeometry().topLeft() : QPoint();
        hint.ShowAt(corner, THintWin::kAutoCorner, border, fill, &descriptionFont, &captionFont, 0, text, title);
    }
}

void TQtTutorialHost::EndHint() {
    windows_.HintWin().SetOnClose({});
    if (hintUp_ && !tracer_) qApp->removeEventFilter(this);
    hintUp_ = false;
}

void TQtTutorialHost::SetObjectTracer(bool on) {
    if (on == tracer_) return;
    if (!hintUp_) {
        if (on) qApp->installEventFilter(this);
        else qApp->removeEventFilter(this);
    }
    tracer_ = on;
}

bool TQtTutorialHost::eventFilter(QObject* watched, QEvent* event) {
    if (tracer_ && event->type() == QEvent::ToolTip) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), TracedPath(widget), widget);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && hintUp_ &&
        windows_.HintWin().isVisible() && runner_ && runner_->Running()) {
        runner_->SetStop(true);
        windows_.HintWin().hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TQtTutorialHost::StartPause(int milliseconds) { pause_->start(milliseconds); }

void TQtTutorialHost::CancelPause() { pause_->stop(); }

void TQtTutorialHost::ProcessEventsUntil(const std::function<bool()>& done) {
    // Each event handled may end the wait; a short timer wakes the loop for
    // ends that post no event of their own.
    QEventLoop loop;
    QTimer wake;
    wake.start(20);
    TClicksAfterWait clicks(done);
    while (!done()) loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void TQtTutorialHost::ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace nvui
