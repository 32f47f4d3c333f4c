/* Windows and device contexts: a host registers a window with the pixel buffer
 * it shows; plug-ins draw into it through a device context. Drawing follows
 * GDI's pixel rules (no antialiasing unless a DC's smoothing mode asks for
 * it, a LineTo leaves out its end point, a 1-pixel Rectangle outline lies
 * inside its rectangle, right/bottom edges exclusive). Colours are COLORREF
 * 0x00BBGGRR; every pixel drawn is opaque (a smoothed edge over an opaque
 * pixel too).
 * Invalid handles make a call fail (FALSE / 0 / CLR_INVALID); nothing crashes.
 * Each kind of handle (window, DC, pen, brush, font, bitmap) has a space of
 * its own, so a handle of one kind passed as another fails too.
 * Meant for one user-interface thread; calls are serialised all the same. */
#ifndef NVPLATFORM_GDI_H
#define NVPLATFORM_GDI_H

#include "nvtypes.h"

typedef uint32_t COLORREF;
typedef uint32_t HPEN;
typedef uint32_t HBRUSH;
typedef uint32_t HFONT;
typedef uint32_t HBITMAP;

typedef struct POINT { LONG x; LONG y; } POINT;
typedef struct RECT { LONG left; LONG top; LONG right; LONG bottom; } RECT;
typedef struct SIZE { LONG cx; LONG cy; } SIZE;

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID 0xFFFFFFFFu

/* Pen styles. Dashes and dots apply to lines, polylines, polygons and
 * rectangles drawn with a width-1 pen; wider pens and curved figures draw
 * solid. PS_INSIDEFRAME keeps a wide outline inside the figure. */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
/* Background modes */
#define TRANSPARENT 1
#define OPAQUE 2
/* Stock objects (a DC starts with BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT) */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
/* Raster operation of BitBlt */
#define SRCCOPY 0x00CC0020u
/* Font weights (600 and above draw bold) */
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700
/* Font quality: text is drawn without antialiasing unless a font asks for
 * ANTIALIASED_QUALITY or CLEARTYPE_QUALITY. Other CreateFontA arguments
 * (charset, precision, pitch and family) are accepted and not used. */
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0
/* Smoothing modes of a DC (SetSmoothingMode). */
#define SMOOTHING_NONE 1
#define SMOOTHING_ANTIALIAS 2
/* DrawTextA formats. Line breaks ("\n", "\r\n") start new lines unless
 * DT_SINGLELINE; DT_VCENTER and DT_BOTTOM need DT_SINGLELINE. Prefix
 * characters are not processed: "&" draws as itself (DT_NOPREFIX is accepted). */
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_SINGLELINE 0x00000020u
#define DT_NOCLIP 0x00000100u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u

#ifdef __cplusplus
extern "C" {
#endif

/* --- windows (host side) --------------------------------------------------
 * The buffer is width*height 32-bit pixels, premultiplied ARGB in native byte
 * order (the layout of Cairo's ARGB32 and Qt's ARGB32_Premultiplied), with
 * `stride` bytes per row (a multiple of 4, at least width*4). The caller owns
 * the buffer and keeps it alive until NvDestroyWindow or the next
 * NvSetWindowBuffer. NvCreateWindow answers 0 for a NULL buffer, a size below
 * 1x1 or a bad stride. NvDestroyWindow also ends the window's DCs and timers. */
NV_API HWND NvCreateWindow(void* pixels, int32_t width, int32_t height, int32_t stride);
NV_API BOOL NvSetWindowBuffer(HWND window, void* pixels, int32_t width, int32_t height, int32_t stride);
NV_API BOOL NvDestroyWindow(HWND window);
NV_API BOOL IsWindow(HWND window);
NV_API BOOL GetClientRect(HWND window, RECT* rect);
/* Called after every drawing call that drew into the window's buffer
 * (optional; NULL removes it) - once per call, so it should only schedule a
 * repaint. It runs after the drawing call has let go of the layer's lock, so
 * it may call the layer itself. */
typedef void (*NvWindowDirtyCallback)(HWND window, void* userData);
NV_API BOOL NvSetWindowDirtyCallback(HWND window, NvWindowDirtyCallback callback, void* userData);

/* --- device contexts -----------------------------------------------------
 * GetDC answers a fresh DC in its default state (BLACK_PEN, WHITE_BRUSH,
 * SYSTEM_FONT, black text on an OPAQUE white background, position 0,0);
 * ReleaseDC answers 1, or 0 when dc is not a DC of that window. */
NV_API HDC GetDC(HWND window);
NV_API int32_t ReleaseDC(HWND window, HDC dc);
/* A memory DC starts with a 1x1 bitmap selected, as on the original platform.
 * dc may be 0 or any live DC. DeleteDC is for memory DCs only. */
NV_API HDC CreateCompatibleDC(HDC dc);
NV_API BOOL DeleteDC(HDC dc);
/* Always a colour bitmap (32-bit), filled with opaque black; 0 when dc is not
 * a DC or the size is not 1..32767 on each side. */
NV_API HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height);
/* A bitmap's pixels as bytes: rows top-down without padding, 4 bytes a pixel
 * (blue, green, red, alpha; colours premultiplied by alpha). Each copies at
 * most `bytes` bytes from the start and answers the number copied, 0 on
 * failure; stock bitmaps cannot be written. */
NV_API LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits);
NV_API LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
/* The window a DC paints into, 0 for memory DCs. */
NV_API HWND WindowFromDC(HDC dc);

/* --- objects -------------------------------------------------------------
 * A pen of width 0 or less draws 1 pixel wide; an unknown style answers 0. */
NV_API HPEN CreatePen(int32_t style, int32_t width, COLORREF color);
NV_API HBRUSH CreateSolidBrush(COLORREF color);
/* height < 0: character height in pixels; > 0: cell height; 0: default (a
 * 16-pixel cell). faceName NULL or empty: the default sans-serif face; a face
 * that is not installed falls back to the closest one fontconfig finds. */
NV_API HFONT CreateFontA(int32_t height, int32_t width, int32_t escapement, int32_t orientation,
                         int32_t weight, DWORD italic, DWORD underline, DWORD strikeOut,
                         DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, const char* faceName);
NV_API HGDIOBJ GetStockObject(int32_t index);
/* Answers the previously selected object of that type, 0 on failure. A
 * bitmap goes into memory DCs only and into one DC at a time. */
NV_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/* Fails for stock objects and objects selected into a DC. */
NV_API BOOL DeleteObject(HGDIOBJ object);

/* --- drawing -------------------------------------------------------------
 * Figures given by a box (Rectangle, RoundRect, Ellipse) cover the pixels
 * left..right-1 x top..bottom-1: filled with the brush, outlined with the pen
 * (a width-1 outline lies on the figure's own border pixels). With a NULL pen
 * the filled figure is one pixel narrower and shorter, as GDI draws it.
 * Swapped coordinates are put in order. */
NV_API BOOL Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
/* Fills left..right-1 x top..bottom-1 with brush (the DC's pen and brush are
 * not used); answers nonzero on success. */
NV_API int32_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
NV_API BOOL RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int32_t ellipseWidth, int32_t ellipseHeight);
NV_API BOOL Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
/* Arcs of the ellipse that fills the box (pixels left..right-1 x
 * top..bottom-1, as Ellipse). The arc runs counter-clockwise (as seen on the
 * screen) from where the ray from the ellipse's centre through (xStart,
 * yStart) meets the ellipse to where the ray through (xEnd, yEnd) does; rays
 * of the same direction give the whole ellipse. Arc draws the curve with the
 * pen only; Pie adds lines to the centre, Chord the line between the arc's
 * ends, and both fill the figure with the brush (with a NULL pen one pixel
 * narrower and shorter, as Ellipse). A width-1 pen draws on the ellipse's own
 * border pixels; wider pens are centred there, and the curve of a wide pen
 * ends square, across the curve. The current position is neither used nor changed. */
NV_API BOOL Arc(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                int32_t yStart, int32_t xEnd, int32_t yEnd);
NV_API BOOL Pie(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                int32_t yStart, int32_t xEnd, int32_t yEnd);
NV_API BOOL Chord(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                  int32_t yStart, int32_t xEnd, int32_t yEnd);
/* Fills the inside (alternate rule, pixel centres inside the figure) and
 * outlines the closed figure through the points; at least 2 points. */
NV_API BOOL Polygon(HDC dc, const POINT* points, int32_t count);
NV_API BOOL MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous);
/* Draws from the current position up to, not including, (x, y) and makes
 * (x, y) the current position. */
NV_API BOOL LineTo(HDC dc, int32_t x, int32_t y);
/* Lines through the points, the last point left out like LineTo's end; the
 * current position is neither used nor changed. At least 2 points. */
NV_API BOOL Polyline(HDC dc, const POINT* points, int32_t count);
/* Answers the colour set, CLR_INVALID outside the surface or on failure. */
NV_API COLORREF SetPixel(HDC dc, int32_t x, int32_t y, COLORREF color);
/* CLR_INVALID outside the surface or on failure. */
NV_API COLORREF GetPixel(HDC dc, int32_t x, int32_t y);
/* Text is UTF-8 (bytes that are not UTF-8 read as Latin-1); (x, y) is the top
 * left corner of the text's cell. In OPAQUE mode the cell is filled with the
 * background colour first. */
NV_API BOOL TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t length);
/* Width of the text and height of the font's cell, in pixels. */
NV_API BOOL GetTextExtentPoint32A(HDC dc, const char* text, int32_t length, SIZE* size);
/* Text aligned in a rectangle by the DT_ format: left, centred or right;
 * top, middle (DT_VCENTER) or bottom, each line in the font's cell as
 * TextOutA draws it (a centred line starts (width - text width) / 2 pixels in,
 * rounded down). Clipped to the rectangle unless DT_NOCLIP. length -1: text
 * is zero-terminated. DT_CALCRECT draws nothing and sets rect's right and
 * bottom to hold the text from its left and top. Answers the height of the
 * text, or with DT_VCENTER / DT_BOTTOM the distance from rect's top to the
 * text's bottom; 0 on failure. */
NV_API int32_t DrawTextA(HDC dc, const char* text, int32_t length, RECT* rect, uint32_t format);
/* The setters answer the previous value: CLR_INVALID / 0 on failure. */
NV_API COLORREF SetTextColor(HDC dc, COLORREF color);
NV_API COLORREF GetTextColor(HDC dc);
NV_API COLORREF SetBkColor(HDC dc, COLORREF color);
NV_API COLORREF GetBkColor(HDC dc);
NV_API int32_t SetBkMode(HDC dc, int32_t mode);
NV_API int32_t GetBkMode(HDC dc);
NV_API BOOL GetCurrentPositionEx(HDC dc, POINT* position);
/* SMOOTHING_NONE (every DC starts so) draws hard edges: every pixel is
 * exactly a pen or brush colour. SMOOTHING_ANTIALIAS blends the edges of
 * ellipses, round rectangles, arcs, pies, chords, polygons and lines of
 * solid pens with the pixels below them. Rectangles, FillRect, dashed and
 * dotted pens and text keep their pixels (text is smoothed by its font's
 * quality); a smooth line runs from the centre of its first pixel to the
 * centre of its last, with round ends. Figures reaching beyond 4,000,000
 * pixels draw with hard edges. SetSmoothingMode answers the previous mode,
 * 0 for a bad DC or mode. */
NV_API int32_t SetSmoothingMode(HDC dc, int32_t mode);
NV_API int32_t GetSmoothingMode(HDC dc);
/* Only SRCCOPY; the block is clipped to both DCs' surfaces; source and
 * destination may be the same DC and overlap. */
NV_API BOOL BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
                   int32_t sourceX, int32_t sourceY, DWORD rop);

#ifdef __cplusplus
}
#endif

#endif
