// Help -> "Extended hints": which controls show their hint as a pop-up tip.
// Off, only tool buttons do (an icon has no text of its own to explain it);
// on, every control with a hint does. Hints reach the status bar either way.
#pragma once

#include <QObject>

namespace nvui {

class TExtendedHints final : public QObject {
public:
    // Watches the whole application from now until it is destroyed. The
    // object tracer's filter, installed later, sees tips before this one.
    explicit TExtendedHints(QObject* parent = nullptr);
    ~TExtendedHints() override;

    void SetShowHintEverywhere(bool on) { everywhere_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool everywhere_ = false;
};

}  // namespace nvui
