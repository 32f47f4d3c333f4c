// nmltool render IN OUT.png [--seconds N] [--desktop WxH] [--crop]
// Shows the layout as the editor does, without a display: the desktop
// picture from the user's settings, the forms, and each visual drawn by its
// own plug-in instance after N seconds of live polling, the timers driven by
// a clock that keeps pace with real time.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include <nvoptions/Options.hpp>
#include <nvsession/EditorSession.hpp>
#include <nvsession/Headless.hpp>
#include <nvsession/PngWriter.hpp>

#include "Commands.h"
#include "ConsoleBoxes.h"

namespace nmltool {

namespace {

constexpr int kMaxSeconds = 3600;
constexpr int kMaxDesktopSide = 32767;

bool ParseInt(const std::string& text, int& value) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    return x != std::string::npos && ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) &&
           width > 0 && height > 0 && width <= kMaxDesktopSide && height <= kMaxDesktopSide;
}

// The part of the picture the visible forms cover; the whole picture when
// no form shows.
nv::TPixelBuffer CropToForms(const nv::TPixelBuffer& picture, nv::TEditorSession& session) {
    const nv::TDesktopGeometry desk = session.Backdrop().Geometry();
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (nv::TFormPanel* form : session.FormManager().PaintOrder()) {
        if (!form->Visible() || form->Width() <= 0 || form->Height() <= 0) continue;
        left = std::min<int64_t>(left, int64_t(form->Left()) - desk.Left);
        top = std::min<int64_t>(top, int64_t(form->Top()) - desk.Top);
        right = std::max<int64_t>(right, int64_t(form->Left()) - desk.Left + form->Width());
        bottom = std::max<int64_t>(bottom, int64_t(form->Top()) - desk.Top + form->Height());
    }
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, picture.Width);
    bottom = std::min<int64_t>(bottom, picture.Height);
    if (left >= right || top >= bottom) return picture;
    nv::TPixelBuffer out(int32_t(right - left), int32_t(bottom - top));
    for (int32_t y = 0; y < out.Height; ++y)
        for (int32_t x = 0; x < out.Width; ++x) out.At(x, y) = picture.At(int32_t(left + x), int32_t(top + y));
    return out;
}

}  // namespace

int RunRender(const Args& args) {
    std::vector<std::string> files;
    int seconds = 2, width = 1920, height = 1080;
    bool crop = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--seconds" || a == "--desktop") {
            if (i + 1 >= args.size()) {
                std::cerr << "nmltool render: " << a << " needs a value\n";
                return Usage();
            }
            const std::string& value = args[++i];
            const bool ok = a == "--seconds" ? ParseInt(value, seconds) && seconds >= 0 && seconds <= kMaxSeconds
                                             : ParseSize(value, width, height);
            if (!ok) {
                std::cerr << "nmltool render: " << a << " takes "
                          << (a == "--seconds" ? "a whole number of seconds from 0 to 3600"
                                               : "a size like 1920x1080")
                          << ", not \"" << value << "\"\n";
                return 2;
            }
        } else if (a == "--crop") {
            crop = true;
        } else if (a.size() > 1 && a[0] == '-') {
            std::cerr << "nmltool render: unknown option " << a << '\n';
            return Usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        std::cerr << "nmltool render: needs the layout and the picture file\n";
        return Usage();
    }

    TConsoleBoxes boxes("render");
    nv::THeadlessTime time;
    nv::TFixedDesktopServices desktop(width, height);
    nv::TOptions options;
    nv::TEditorSession session(nv::HeadlessServices(boxes, time, desktop, &options));
    session.SetOnSensorStopped([](const std::string& text) { std::cerr << "nmltool render: " << text << '\n'; });
    session.LoadOptions();
    session.ApplyDesktopOptions();
    try {
        session.LoadPlugIns();
    } catch (const std::exception& e) {
        // The plug-ins that loaded still draw.
        ReportException(e);
    }
    if (!session.OpenDocument(files[0])) {
        std::error_code ec;
        const char* why = std::filesystem::is_directory(files[0], ec) ? "is a folder, not a layout file"
                          : std::filesystem::exists(files[0], ec)     ? "is not a regular file"
                                                                      : "does not exist";
        std::cerr << "nmltool render: " << files[0] << ' ' << why << '\n';
        return 1;
    }
    // A plug-in that fails while polling or drawing is reported; the others
    // go on. The clock keeps pace with real time: the plug-ins measure the
    // system between their ticks, and a clock running ahead of it would give
    // them no time to measure (a load of 0 % or 100 %).
    const auto started = std::chrono::steady_clock::now();
    for (int64_t done = 0, total = int64_t(seconds) * 1000; done < total;) {
        const int64_t step = std::min<int64_t>(total - done, 100);
        done += step;
        std::this_thread::sleep_until(started + std::chrono::milliseconds(done));
        try {
            time.Advance(step);
        } catch (const std::exception& e) {
            ReportException(e);
        }
    }
    nv::TPixelBuffer picture = session.RenderDesignSurface();
    if (crop) picture = CropToForms(picture, session);
    nv::WritePng(files[1], picture);
    return 0;
}

}  // namespace nmltool
