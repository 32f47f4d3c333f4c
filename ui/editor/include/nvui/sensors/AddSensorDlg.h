// `TAddSensorDlg`, "Add new sensor": attaches a sensor of a general plug-in to
// a visual object or a parameter. It stays on top and is shown without
// blocking; the sensor is made when the user presses "&Add".
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include <nvcommands/CommandInterfaces.hpp>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace nv {
class TEditorCommands;
class TTutorialList;
}  // namespace nv

namespace nvui {

class THintWin;

class TAddSensorDlg : public QDialog, public nv::IAddSensorDialog {
    Q_OBJECT
public:
    explicit TAddSensorDlg(QWidget* parent = nullptr);

    // The editing commands whose plug-ins are offered and which make the
    // sensor (not owned; null while there are none).
    void SetCommands(nv::TEditorCommands* commands) { commands_ = commands; }

    // Fills and shows the dialog and returns at once. The plug-in whose
    // class identifier is classId is chosen, a plug-in offering one sensor
    // gets it chosen, and a preset plug-in and sensor name (exact spelling)
    // choose those. target is a visual object or a parameter, or null: then
    // "&Add" only closes the dialog.
    void Execute(const GUID& classId, nv::TEdRawNode* target, const std::string& sensorName,
                 const std::string& pluginName);
    void ExecuteAddSensor(const GUID& classId, nv::TEdVisualNode* visual, const std::string& sensorName,
                          const std::string& pluginName) override;
    // For parameters (a general plug-in dropped on an inspector row): "&Add"
    // gives each that is still in the document a sensor, as one step.
    void ExecuteAddSensorToParameters(const GUID& classId,
                                      const std::vector<nv::TEdParameterNode*>& parameters) override;

    // "&Add": checks the choices (an error shown beside the control at
    // fault keeps the dialog open), lets a waiting tutorial refuse, then
    // makes the sensor and hides the dialog.
    void AddClicked();
    // The (first) node the dialog was opened for, while it is still in the
    // document.
    nv::TEdRawNode* Target() const;
    // The error shown last ("" when none is shown).
    QString ErrorText() const;
    // The hint window that points at the control at fault (not owned; null:
    // the dialog shows the error in a box of its own).
    void SetHintWin(THintWin* hint) { hint_ = hint; }
    // The tutorial runner told when the dialog opens and when "&Add" is
    // pressed, with the dialog as sender (not owned; null: none).
    void SetTutorials(nv::TTutorialList* tutorials) { tutorials_ = tutorials; }

    QComboBox* cbPlugin = nullptr;
    QComboBox* cbSensor = nullptr;
    QRadioButton* rbInterval = nullptr;
    QRadioButton* rbFixed = nullptr;
    QGroupBox* gbInterval = nullptr;
    QLabel* lblInterval = nullptr;
    QLineEdit* edInterval = nullptr;
    QCheckBox* cbDedicated = nullptr;
    QGroupBox* gbFixed = nullptr;
    QLabel* lblFixed = nullptr;
    QLineEdit* edFixed = nullptr;
    QPushButton* btnEveryMinute = nullptr;
    QPushButton* btnEveryHour = nullptr;
    QPushButton* btnDaily = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnCancel = nullptr;
    // The error bubble: caption "Error", the message, gone after 5 seconds.
    QFrame* ErrorBubble = nullptr;

private:
    void Open(const GUID& classId, std::vector<nv::TEdRawNode*> targets, const std::string& sensorName,
              const std::string& pluginName);
    // The targets still in the document.
    std::vector<nv::TEdRawNode*> LiveTargets() const;
    void FillPlugins();
    void FillSensors();
    void UpdateTypeChanged();
    void ShowError(QWidget* control, const QString& text);
    void HideError();
    bool TutorialAccepts(const std::string& text);

    nv::TEditorCommands* commands_ = nullptr;
    std::vector<nv::TEdRawNode*> targets_;
    QLabel* errorText_ = nullptr;
    QTimer* errorTimer_ = nullptr;
    THintWin* hint_ = nullptr;
    nv::TTutorialList* tutorials_ = nullptr;
};

}  // namespace nvui
