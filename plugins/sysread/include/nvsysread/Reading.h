// What a sensor of a system plug-in read: a number, a text, or nothing
// because its source is missing now.
#pragma once

#include <string>
#include <utility>

namespace nvsys {

// The answer of a sensor whose source is missing now (a removed disk, an
// interface that went away, a machine without batteries). The poll still
// succeeds: a failed poll would switch the sensor off for the session, and
// the source may return.
inline constexpr const char* kNotAvailable = "n/a";

struct TReading {
    enum class TKind { Number, Text, Missing };
    TKind Kind = TKind::Number;
    double Number = 0.0;
    std::string Text;  // the text of a Text reading; what is missing for Missing

    static TReading Of(double number) { return {TKind::Number, number, {}}; }
    static TReading OfText(std::string text) { return {TKind::Text, 0.0, std::move(text)}; }
    // whatIsMissing becomes the plug-in's last-error text: say what is
    // missing and where ("No network interface \"eth1\" (/sys/class/net/eth1)").
    static TReading Missing(std::string whatIsMissing) { return {TKind::Missing, 0.0, std::move(whatIsMissing)}; }
};

}  // namespace nvsys
