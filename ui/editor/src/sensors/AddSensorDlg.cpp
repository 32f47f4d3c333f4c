/*
 * Non-modal, always-on-top dialog that attaches a sensor of an installed general plug-in to a
 * visual object or to a set of parameter nodes. Each Execute entry point ends in Open, which
 * stores the targets, refills both combo boxes from the session's general plug-ins, preselects by
 * class id and then by any given names, and shows the dialog. The update-type radio buttons enable
 * one of two input groups. Add checks the input, shows at most one error, lets a waiting tutorial
 * veto the action, hides the dialog and passes the sensor to the editor commands. commands_, hint_
 * and tutorials_ may be null, and each method checks them before use.
 */
#include "nvui/sensors/AddSensorDlg.h"

#include "nvui/tutorials/HintWin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include <nvcommands/EditorCommands.hpp>
#include <nvcommands/SensorCommands.hpp>
#include <nvplatform/ComPtr.hpp>

#include <nvtutorials/TutorialList.hpp>

#include "nvqthost/ComponentPath.h"
#include "nvqthost/ExceptionReport.h"

namespace nvui {
namespace {

// One value serves both as the bubble's timer and as the hint window's lifetime, so the two kinds
// of error disappear together.
constexpr int kErrorTimeoutMs = 5000;

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Case-insensitive and stable, so names that differ only in case keep their original order.
void SortNames(QStringList& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

}  // namespace

// Kept on top but not modal, so the user can still work in the editor while it is open.
TAddSensorDlg::TAddSensorDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("AddSensorDlg"));
    setWindowTitle(QStringLiteral("Add new sensor"));
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* names = new QFormLayout;
    cbPlugin = new QComboBox(this);
    cbPlugin->setObjectName(QStringLiteral("cbPlugin"));
    cbSensor = new QComboBox(this);
    cbSensor->setObjectName(QStringLiteral("cbSensor"));
    names->addRow(QStringLiteral("Plugin Name"), cbPlugin);
    names->addRow(QStringLiteral("Sensor Name"), cbSensor);
    layout->addLayout(names);

    auto* typeBox = new QGroupBox(QStringLiteral("Select Update type"), this);
    typeBox->setObjectName(QStringLiteral("rgUpdateType"));
    auto* typeRow = new QHBoxLayout(typeBox);
    rbInterval = new QRadioButton(QStringLiteral("Interval"), typeBox);
    rbInterval->setObjectName(QStringLiteral("rbInterval"));
    rbFixed = new QRadioButton(QStringLiteral("Fixed"), typeBox);
    rbFixed->setObjectName(QStringLiteral("rbFixed"));
    auto* types = new QButtonGroup(this);
    types->setObjectName(QStringLiteral("UpdateTypeGroup"));
    types->addButton(rbInterval);
    types->addButton(rbFixed);
    typeRow->addWidget(rbInterval);
    typeRow->addWidget(rbFixed);
    layout->addWidget(typeBox);

    auto* groups = new QHBoxLayout;
    gbInterval = new QGroupBox(QStringLiteral(" Interval "), this);
    gbInterval->setObjectName(QStringLiteral("gbInterval"));
    auto* intervalLayout = new QVBoxLayout(gbInterval);
    lblInterval = new QLabel(QStringLiteral("Update Every X Second"), gbInterval);
    edInterval = new QLineEdit(QStringLiteral("1"), gbInterval);
    edInterval->setObjectName(QStringLiteral("edInterval"));
    cbDedicated = new QCheckBox(QStringLiteral("Run Dedicated"), gbInterval);
    cbDedicated->setObjectName(QStringLiteral("cbDedicated"));
    intervalLayout->addWidget(lblInterval);
    intervalLayout->addWidget(edInterval);
    intervalLayout->addWidget(cbDedicated);
    intervalLayout->addStretch(1);
    groups->addWidget(gbInterval);

    gbFixed = new QGroupBox(QStringLiteral(" Fixed "), this);
    gbFixed->setObjectName(QStringLiteral("gbFixed"));
    auto* fixedLayout = new QVBoxLayout(gbFixed);
    lblFixed = new QLabel(QStringLiteral("Value"), gbFixed);
    // "Min00" is the same text the Every Minute button writes.
    edFixed = new QLineEdit(QStringLiteral("Min00"), gbFixed);
    edFixed->setObjectName(QStringLiteral("edFixed"));
    btnEveryMinute = new QPushButton(QStringLiteral("Every Minute"), gbFixed);
    btnEveryMinute->setObjectName(QStringLiteral("btnEveryMinute"));
    btnEveryHour = new QPushButton(QStringLiteral("Every Hour"), gbFixed);
    btnEveryHour->setObjectName(QStringLiteral("btnEveryHour"));
    btnDaily = new QPushButton(QStringLiteral("Daily"), gbFixed);
    btnDaily->setObjectName(QStringLiteral("btnDaily"));
    fixedLayout->addWidget(lblFixed);
    fixedLayout->addWidget(edFixed);
    auto* scheduleRow = new QHBoxLayout;
    scheduleRow->addWidget(btnEveryMinute);
    scheduleRow->addWidget(btnEveryHour);
    scheduleRow->addWidget(btnDaily);
    fixedLayout->addLayout(scheduleRow);
    groups->addWidget(gbFixed);
    layout->addLayout(groups);

    // In-dialog error panel, used only when there is no hint window.
    ErrorBubble = new QFrame(this);
    ErrorBubble->setObjectName(QStringLiteral("ErrorBubble"));
    ErrorBubble->setFrameShape(QFrame::Box);
    ErrorBubble->setStyleSheet(QStringLiteral("#ErrorBubble { border: 1px solid black; background: #ffffe1; }"));
    auto* bubbleLayout = new QVBoxLayout(ErrorBubble);
    auto* bubbleCaption = new QLabel(QStringLiteral("Error"), ErrorBubble);
    QFont bold = bubbleCaption->font();
    bold.setBold(true);
    bubbleCaption->setFont(bold);
    errorText_ = new QLabel(ErrorBubble);
    errorText_->setObjectName(QStringLiteral("ErrorText"));
    errorText_->setWordWrap(true);
    bubbleLayout->addWidget(bubbleCaption);
    bubbleLayout->addWidget(errorText_);
    ErrorBubble->hide();
    layout->addWidget(ErrorBubble);
    // Single-shot. Once it runs out, ErrorText reports no error even though the label still holds
    // its text.
    errorTimer_ = new QTimer(this);
    errorTimer_->setSingleShot(true);
    errorTimer_->setInterval(kErrorTimeoutMs);
    connect(errorTimer_, &QTimer::timeout, ErrorBubble, &QWidget::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAdd = new QPushButton(QStringLiteral("&Add"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // FillPlugins blocks this signal while it rebuilds the list, so Open calls FillSensors itself.
    connect(cbPlugin, &QComboBox::currentIndexChanged, this, [this] { FillSensors(); });
    connect(rbInterval, &QRadioButton::toggled, this, [this] { UpdateTypeChanged(); });
    connect(rbFixed, &QRadioButton::toggled, this, [this] { UpdateTypeChanged(); });
    connect(btnEveryMinute, &QPushButton::clicked, this, [this] { edFixed->setText(QStringLiteral("Min00")); });
    connect(btnEveryHour, &QPushButton::clicked, this, [this] { edFixed->setText(QStringLiteral("Hour00")); });
    connect(btnDaily, &QPushButton::clicked, this, [this] { edFixed->setText(QStringLiteral("Day00:00")); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddClicked(); }); });
    // Cancel only hides the dialog, so the same object can be opened again with new targets.
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
    // Neither radio button is checked yet, so both input groups start disabled.
    UpdateTypeChanged();
}

void TAddSensorDlg::ExecuteAddSensor(const GUID& classId, nv::TEdVisualNode* visual, const std::string& sensorName,
                                     const std::string& pluginName) {
    Execute(classId, visual, sensorName, pluginName);
}

// Parameters are turned into raw-node targets. No plug-in or sensor name is given, so only the
// class id chooses the plug-in.
void TAddSensorDlg::ExecuteAddSensorToParameters(const GUID& classId,
                                                 const std::vector<nv::TEdParameterNode*>& parameters) {
    Open(classId, std::vector<nv::TEdRawNode*>(parameters.begin(), parameters.end()), std::string(), std::string());
}

void TAddSensorDlg::Execute(const GUID& classId, nv::TEdRawNode* target, const std::string& sensorName,
                            const std::string& pluginName) {
    // A null target gives an empty target list. The dialog still opens, but Add then hides it and
    // adds nothing, without any warning.
    std::vector<nv::TEdRawNode*> targets;
    if (target) targets.push_back(target);
    Open(classId, std::move(targets), sensorName, pluginName);
}

// Resets the targets and any error before filling the lists. The order matters: the class-id pick,
// then a named plug-in, then a named sensor, each later step overriding the earlier one only if
// its name is found.
void TAddSensorDlg::Open(const GUID& classId, std::vector<nv::TEdRawNode*> targets, const std::string& sensorName,
                         const std::string& pluginName) {
    targets_ = std::move(targets);
    HideError();
    FillPlugins();
    // The plug-in of that class; of several, the last in the list.
    const QString classText = FromUtf8(nv::guidToString(classId));
    // Stays -1 when no plug-in has that class id, which leaves no plug-in selected.
    int chosen = -1;
    for (int i = 0; i < cbPlugin->count(); ++i)
        if (cbPlugin->itemData(i).toString().compare(classText, Qt::CaseInsensitive) == 0) chosen = i;
    cbPlugin->setCurrentIndex(chosen);
    FillSensors();

    // Checking the button fires toggled, which runs UpdateTypeChanged and enables the Interval
    // group.
    rbInterval->setChecked(true);
    // FillSensors leaves no sensor selected; a plug-in with a single sensor gets it chosen
    // automatically.
    if (cbSensor->count() == 1) cbSensor->setCurrentIndex(0);
    if (!pluginName.empty()) {
        const int named = cbPlugin->findText(FromUtf8(pluginName), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (named >= 0) {
            cbPlugin->setCurrentIndex(named);
            FillSensors();
            if (cbSensor->count() == 1) cbSensor->setCurrentIndex(0);
        }
    }
    if (!sensorName.empty()) {
        const int named = cbSensor->findText(FromUtf8(sensorName), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (named >= 0) cbSensor->setCurrentIndex(named);
    }

    show();
    cbSensor->setFocus();
    // Tells a waiting tutorial that the dialog opened; the result is not used here.
    TutorialAccepts("DRAGGENERAL");
    raise();
    activateWindow();
}

// Lists installed general plug-ins sorted by name, each carrying its class id as text in the item
// data, which Open matches against. Signals stay blocked so clearing and adding do not trigger
// FillSensors.
void TAddSensorDlg::FillPlugins() {
    const QSignalBlocker quiet(cbPlugin);
    cbPlugin->clear();
    // Without commands the list stays empty.
    if (!commands_) return;
    struct Entry {
        QString Name;
        QString ClassId;
    };
    std::vector<Entry> entries;
    const nv::TGenPlugInList& plugins = commands_->Session().GenPlugins();
    for (int i = 0; i < plugins.Count(); ++i)
        if (const nv::TGenPlugIn* plugin = plugins.Entry(i))
            entries.push_back({FromUtf8(plugin->Name()), FromUtf8(nv::guidToString(plugin->Guid()))});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    for (const Entry& entry : entries) cbPlugin->addItem(entry.Name, entry.ClassId);
}

// Finds the first plug-in whose name equals the combo text exactly and lists its sensors sorted.
// If two plug-ins share a name, only the first is used. The list always ends with no selection,
// and without any change signal.
void TAddSensorDlg::FillSensors() {
    const QSignalBlocker quiet(cbSensor);
    cbSensor->clear();
    if (!commands_) return;
    const std::string name = cbPlugin->currentText().toStdString();
    const nv::TGenPlugInList& plugins = commands_->Session().GenPlugins();
    for (int i = 0; i < plugins.Count(); ++i) {
        const nv::TGenPlugIn* plugin = plugins.Entry(i);
        if (!plugin || plugin->Name() != name) continue;
        QStringList sensors;
        for (const nv::TSensor& sensor : plugin->SensorList()) sensors << FromUtf8(sensor.Name);
        SortNames(sensors);
        cbSensor->addItems(sensors);
        break;
    }
    cbSensor->setCurrentIndex(-1);
}

// Enables only the group of the checked type; with neither checked, both groups are disabled. The
// child controls are set one by one as well as their group box.
void TAddSensorDlg::UpdateTypeChanged() {
    const bool interval = rbInterval->isChecked();
    const bool fixed = rbFixed->isChecked();
    gbInterval->setEnabled(interval);
    for (QWidget* control : {static_cast<QWidget*>(lblInterval), static_cast<QWidget*>(edInterval),
                             static_cast<QWidget*>(cbDedicated)})
        control->setEnabled(interval);
    gbFixed->setEnabled(fixed);
    for (QWidget* control : {static_cast<QWidget*>(lblFixed), static_cast<QWidget*>(edFixed),
                             static_cast<QWidget*>(btnEveryMinute), static_cast<QWidget*>(btnEveryHour),
                             static_cast<QWidget*>(btnDaily)})
        control->setEnabled(fixed);
}

// Focuses the faulty control and starts the timer. The text goes into errorText_ even when the
// hint window shows it, so ErrorText reports the error either way.
void TAddSensorDlg::ShowError(QWidget* control, const QString& text) {
    control->setFocus();
    errorText_->setText(text);
    errorTimer_->start();
    // The hint bubble points at the control at fault, outlined in black and
    // gone after five seconds; it takes the corner that keeps it on the
    // screen.
    if (hint_) {
        hint_->ShowBeside(control, THintWin::kAutoCorner, QColor(Qt::black), QColor(0xFF, 0xFF, 0xE1), nullptr,
                          nullptr, kErrorTimeoutMs, text, QStringLiteral("Error"));
        return;
    }
    // Without a hint window, the in-dialog bubble shows the error until the timer hides it.
    ErrorBubble->show();
}

void TAddSensorDlg::HideError() {
    // Stopping the timer also makes ErrorText report no error from now on.
    errorTimer_->stop();
    ErrorBubble->hide();
    if (hint_ && hint_->isVisible()) hint_->hide();
}

QString TAddSensorDlg::ErrorText() const { return errorTimer_->isActive() ? errorText_->text() : QString(); }

// Returns true when there is no tutorial or it is not waiting; otherwise the result is what the
// tutorial returns for this text.
bool TAddSensorDlg::TutorialAccepts(const std::string& text) {
    if (!tutorials_ || !tutorials_->IsWaiting()) return true;
    // The dialog itself is the sender: a wait for "AddSensorDlg" and Show
    // Event Paths see it by its component path.
    return tutorials_->Notify(ComponentPath(this).toStdString(), text);
}

// Keeps only the targets still found in the document tree from its current root, in their stored
// order. Without commands or a root, the result is empty.
std::vector<nv::TEdRawNode*> TAddSensorDlg::LiveTargets() const {
    std::vector<nv::TEdRawNode*> live;
    if (!commands_) return live;
    const nv::TEdRawNode* root = commands_->Session().Tree().Root();
    for (nv::TEdRawNode* target : targets_)
        if (root && nv::NodeInTree(*root, target)) live.push_back(target);
    return live;
}

nv::TEdRawNode* TAddSensorDlg::Target() const {
    const std::vector<nv::TEdRawNode*> live = LiveTargets();
    return live.empty() ? nullptr : live.front();
}

// Checks the input in order and shows only the first problem. If a waiting tutorial refuses the
// "plugin.sensor" text, nothing happens and the dialog stays open. Otherwise the dialog hides and
// adds the sensor to the targets that are still in the document.
void TAddSensorDlg::AddClicked() {
    const QString sensor = cbSensor->currentText();
    if (cbSensor->currentIndex() < 0 || sensor.isEmpty())
        return ShowError(cbSensor, QStringLiteral("You need to select the sensor you wish to poll."));
    if (!rbInterval->isChecked() && !rbFixed->isChecked())
        return ShowError(rbInterval, QStringLiteral("You need to select how the sensor should update."));
    if (rbInterval->isChecked() && edInterval->text().isEmpty())
        return ShowError(edInterval, QStringLiteral("You need to provide an update value."));
    if (rbFixed->isChecked() && edFixed->text().isEmpty())
        return ShowError(edFixed, QStringLiteral("You need to provide an update value."));
    HideError();

    const std::string plugin = cbPlugin->currentText().toStdString();
    // The tutorial sees, for example, "CPU.Load" for sensor Load of plug-in CPU.
    if (!TutorialAccepts(plugin + "." + sensor.toStdString())) return;

    const bool interval = rbInterval->isChecked();
    // The update value is the interval text or the fixed schedule text, whichever type is checked.
    // Dedicated can be set only for an interval update.
    const std::string update = (interval ? edInterval : edFixed)->text().toStdString();
    const bool dedicated = interval && cbDedicated->isChecked();
    // A target removed from the document while the dialog was open (an undo,
    // a delete) gets no sensor, and the user is told so.
    const std::vector<nv::TEdRawNode*> live = LiveTargets();
    // For example, with three targets of which one was deleted, live has two, the "Some of the
    // objects" warning is shown, and the other two still get the sensor.
    const bool targetGone = live.size() < targets_.size();
    hide();
    if (!commands_) return;
    if (targetGone)
        commands_->Session().Messages().Warning(
            live.empty() ? "The object the sensor was meant for is no longer in the layout. No sensor was added."
                         : "Some of the objects the sensor was meant for are no longer in the layout. They got no "
                           "sensor.");
    if (live.empty()) return;
    nv::TEdRawNode* target = live.front();
    // When the first live target is a visual object, only that object gets the sensor. Otherwise
    // every live parameter node gets it, and nodes of other kinds are skipped.
    if (target->NodeType() == nv::ntVisual) {
        commands_->AddSensor(static_cast<nv::TEdVisualNode&>(*target), plugin, sensor.toStdString(), dedicated,
                             update);
        return;
    }
    std::vector<nv::TEdParameterNode*> parameters;
    for (nv::TEdRawNode* node : live)
        if (node->NodeType() == nv::ntParameter) parameters.push_back(static_cast<nv::TEdParameterNode*>(node));
    nv::AddSensorToParameters(*commands_, parameters, plugin, sensor.toStdString(), dedicated, update);
}

}  // namespace nvui
