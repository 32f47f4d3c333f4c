/*
 * Modal chooser for the installed plug-in, and for a general plug-in also its sensor, that is to
 * take a missing plug-in's place. One constructor takes visual plug-in names; the other takes
 * sensor-menu entries and keeps them in generals_. Both go through Build, which makes one list for
 * visual plug-ins and two lists for general ones. Picking a plug-in refills the sensor list from
 * generals_, and UpdateOK keeps Replace enabled only while the needed choices are selected. After
 * exec, PlugIn() and Sensor() return the choice.
 */
#include "nvui/repair/ReplacePlugInDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A list can have a current item that is not selected. Only a selected current item counts, so a
// null list, no current item or an unselected one all give an empty string.
std::string Chosen(const QListWidget* list) {
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

}  // namespace

TReplacePlugInDlg::TReplacePlugInDlg(const nv::TMissingPlugIn& missing, const std::vector<std::string>& visuals,
                                     QWidget* parent)
    : QDialog(parent) {
    QStringList names;
    for (const std::string& name : visuals) names << Q(name);
    Build(missing, names);
}

// generals_ keeps a copy of the entries, so PlugInChanged can look up a plug-in's sensors long
// after the constructor returns.
TReplacePlugInDlg::TReplacePlugInDlg(const nv::TMissingPlugIn& missing,
                                     const std::vector<nv::TSensorMenuEntry>& generals, QWidget* parent)
    : QDialog(parent), generals_(generals) {
    QStringList names;
    for (const nv::TSensorMenuEntry& plugin : generals_) names << Q(plugin.PluginName);
    Build(missing, names);
}

void TReplacePlugInDlg::Build(const nv::TMissingPlugIn& missing, const QStringList& plugins) {
    const bool visual = missing.Kind == nv::TPlugInKind::Visual;
    const QString name = Q(missing.Name);
    setObjectName(QStringLiteral("ReplacePlugInDlg"));
    setWindowTitle(QStringLiteral("Replace \"%1\"").arg(name));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    lblPrompt->setText(
        visual ? QStringLiteral("Every visual of the plug-in \"%1\" becomes a visual of the installed plug-in chosen "
                                "here. Place, size and the parameters of the same name are kept.")
                     .arg(name)
               : QStringLiteral("Every sensor of the plug-in \"%1\" becomes the sensor chosen here. Update, ID and "
                                "the parameters of the same name are kept.")
                     .arg(name));
    layout->addWidget(lblPrompt);

    auto* lists = new QGridLayout;
    auto* pluginsLabel = new QLabel(visual ? QStringLiteral("&Visual plug-in:") : QStringLiteral("&General plug-in:"), this);
    lbPlugIns = new QListWidget(this);
    lbPlugIns->setObjectName(QStringLiteral("lbPlugIns"));
    lbPlugIns->setAccessibleName(visual ? QStringLiteral("Installed visual plug-ins")
                                        : QStringLiteral("Installed general plug-ins"));
    lbPlugIns->addItems(plugins);
    pluginsLabel->setBuddy(lbPlugIns);
    lists->addWidget(pluginsLabel, 0, 0);
    lists->addWidget(lbPlugIns, 1, 0);
    // lbSensors is created only for general plug-ins. PlugInChanged and UpdateOK tell the two
    // kinds apart by whether it is set.
    if (!visual) {
        auto* sensorsLabel = new QLabel(QStringLiteral("&Sensor:"), this);
        lbSensors = new QListWidget(this);
        lbSensors->setObjectName(QStringLiteral("lbSensors"));
        lbSensors->setAccessibleName(QStringLiteral("Sensors of the chosen plug-in"));
        sensorsLabel->setBuddy(lbSensors);
        lists->addWidget(sensorsLabel, 0, 1);
        lists->addWidget(lbSensors, 1, 1);
        connect(lbSensors, &QListWidget::itemSelectionChanged, this, &TReplacePlugInDlg::UpdateOK);
        // For general plug-ins, a double-click accepts only from the sensor list, because the
        // plug-in list alone is not a complete choice. It accepts only when Replace is enabled.
        connect(lbSensors, &QListWidget::itemDoubleClicked, this, [this] {
            if (btnOK->isEnabled()) accept();
        });
    } else {
        connect(lbPlugIns, &QListWidget::itemDoubleClicked, this, [this] {
            if (btnOK->isEnabled()) accept();
        });
    }
    layout->addLayout(lists, 1);
    // With no installed plug-ins the list is empty, nothing can be selected, and Replace stays
    // disabled; the label says why.
    if (plugins.isEmpty()) {
        auto* none = new QLabel(visual ? QStringLiteral("No visual plug-in is installed.")
                                       : QStringLiteral("No general plug-in is installed."),
                                this);
        none->setObjectName(QStringLiteral("lblNone"));
        layout->addWidget(none);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("Replace"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(lbPlugIns, &QListWidget::itemSelectionChanged, this, &TReplacePlugInDlg::PlugInChanged);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing is selected yet, so Replace starts disabled.
    UpdateOK();
    resize(visual ? 320 : 460, 300);
}

// Empties the sensor list and refills it from the first generals_ entry whose name equals the
// chosen plug-in exactly. A new plug-in therefore drops any earlier sensor choice, and UpdateOK
// disables Replace until a sensor is picked.
void TReplacePlugInDlg::PlugInChanged() {
    if (lbSensors) {
        lbSensors->clear();
        const std::string chosen = Chosen(lbPlugIns);
        for (const nv::TSensorMenuEntry& plugin : generals_)
            if (plugin.PluginName == chosen) {
                for (const std::string& sensor : plugin.Sensors) lbSensors->addItem(Q(sensor));
                break;
            }
    }
    UpdateOK();
}

// For example, a general plug-in chosen with no sensor selected leaves Replace disabled; for a
// visual plug-in, a selected plug-in is enough.
void TReplacePlugInDlg::UpdateOK() { btnOK->setEnabled(!PlugIn().empty() && (!lbSensors || !Sensor().empty())); }

std::string TReplacePlugInDlg::PlugIn() const { return Chosen(lbPlugIns); }

std::string TReplacePlugInDlg::Sensor() const { return Chosen(lbSensors); }

}  // namespace nvui
