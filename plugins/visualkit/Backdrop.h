// What lies under a visual that paints no background of its own. A host may
// ask for a paint without painting the form below first (the editor does so
// after every new sensor value), which would leave the previous value's
// pixels under the new one. The backdrop keeps the pixels found under the
// last picture and the picture as drawn; before the next paint, every pixel
// still showing our picture gets its backdrop back, and every pixel someone
// else painted since is kept as the new backdrop.
#pragma once

#include <cstdint>
#include <vector>

#include <nvplatform/gdi.h>

namespace visualkit {

class TBackdrop {
public:
    TBackdrop() = default;
    ~TBackdrop();
    TBackdrop(const TBackdrop&) = delete;
    TBackdrop& operator=(const TBackdrop&) = delete;

    // Before drawing: puts back what lay under the last picture where the
    // picture is still to be seen.
    void Restore(HDC dc);
    // Before drawing: the pixels of box, which the coming picture stays within.
    void Capture(HDC dc, const RECT& box);
    // After drawing: the picture as it came out in the captured box.
    void Remember(HDC dc);
    // The window, its size or the place changed: nothing known any more.
    void Forget();

private:
    // The pixels of box on dc, as rows of box width; false when the platform
    // could not read them.
    bool Read(HDC dc, const RECT& box, std::vector<uint32_t>& pixels);
    bool Write(HDC dc, const RECT& box, const std::vector<uint32_t>& pixels);
    bool Scratch(HDC dc, int32_t width, int32_t height);

    RECT box_{};
    bool known_ = false;               // under_ and drawn_ hold box_
    bool restored_ = false;            // now_ holds box_ as Restore left it
    std::vector<uint32_t> under_;      // the pixels before our picture
    std::vector<uint32_t> drawn_;      // our picture
    std::vector<uint32_t> now_;        // what is there now (reused)
    HDC memory_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ firstBitmap_ = 0;
    int32_t bitmapWidth_ = 0, bitmapHeight_ = 0;
};

}  // namespace visualkit
