/*
 * Shows modal message boxes of a given kind with Ok, Yes/No or Yes/No/Cancel buttons and returns
 * the answer as an MsgAnswer. A process-wide answerer can replace the box entirely. When it is
 * set, ShowMessage passes it the kind, text and buttons, and any answer those buttons do not offer
 * falls back to the last button. ScopedMessageAnswerer installs an answerer for its lifetime and
 * puts back the previous one when destroyed.
 */
#include "nvqthost/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <utility>

namespace nvui {
namespace {

// A function-local static holds the one answerer shared by ShowMessage and every
// ScopedMessageAnswerer. ShowMessage shows real boxes whenever it tests false.
MessageAnswerer& currentAnswerer() {
    static MessageAnswerer answerer;
    return answerer;
}

QString boxTitle(MsgKind kind) {
    switch (kind) {
    case MsgKind::Error: return QStringLiteral("Error");
    case MsgKind::Warning: return QStringLiteral("Warning");
    case MsgKind::Information: return QStringLiteral("Information");
    case MsgKind::Confirmation: return QStringLiteral("Confirm");
    case MsgKind::Plain: return QStringLiteral("VorlettEd");
    }
    return {};
}

QMessageBox::Icon boxIcon(MsgKind kind) {
    switch (kind) {
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Confirmation: return QMessageBox::Question;
    case MsgKind::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// The fallback answer is the box's last button. Ok gives Ok, Yes/No gives No, and Yes/No/Cancel
// gives Cancel.
MsgAnswer lastButton(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
    }
    return MsgAnswer::Ok;
}

// An answer the box cannot give (an answerer replying Cancel to a Yes/No box)
// would send a caller down a path the user could never take.
bool offered(MsgButtons buttons, MsgAnswer answer) {
    switch (buttons) {
    case MsgButtons::Ok: return answer == MsgAnswer::Ok;
    case MsgButtons::YesNo: return answer == MsgAnswer::Yes || answer == MsgAnswer::No;
    case MsgButtons::YesNoCancel: return answer != MsgAnswer::Ok;
    }
    return false;
}

}  // namespace

MsgAnswer ShowMessage(MsgKind kind, const std::string& text, MsgButtons buttons) {
    if (const MessageAnswerer& answerer = currentAnswerer()) {
        const MsgAnswer answer = answerer(kind, text, buttons);
        // Example: an answerer replying Ok to a Yes/No box makes this return No.
        return offered(buttons, answer) ? answer : lastButton(buttons);
    }

    // The explicit length keeps every byte of the string. CRLF pairs then become single newlines,
    // so text built with "\r\n", as RegistryNoticesText does, shows one line break per pair.
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The active window, which may be null, becomes the box's parent.
    QMessageBox box(boxIcon(kind), boxTitle(kind), shown, QMessageBox::NoButton,
                    QApplication::activeWindow());
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Escape and the close button answer No here and Cancel in the three-button case.
        box.setEscapeButton(QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    // Any other result of exec falls back to the last button of the set.
    default: return lastButton(buttons);
    }
}

// std::exchange installs the new answerer and keeps the old one in previous_ in one step.
ScopedMessageAnswerer::ScopedMessageAnswerer(MessageAnswerer answerer)
    : previous_(std::exchange(currentAnswerer(), std::move(answerer))) {}

// Puts back exactly what was current at construction. Nested scopes therefore must end innermost
// first, or an outdated answerer is restored.
ScopedMessageAnswerer::~ScopedMessageAnswerer() { currentAnswerer() = std::move(previous_); }

}  // namespace nvui
