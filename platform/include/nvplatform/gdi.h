/* Windows and device contexts: a host registers a window with the pixel buffer
 * it shows; plug-ins draw into it through a device context. Drawing follows
 * GDI's pixel rules (no antialiasing, a LineTo leaves out its end point, a
 * 1-pixel Rectangle outline lies inside its rectangle, right/bottom edges
 * exclusive). Colours are COLORREF 0x00BBGGRR. Invalid handles make a call
 * fail (FALSE / 0 / NULL handle); nothing crashes. One user-interface thread. */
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

/* Pen styles */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5
/* Background modes */
#define TRANSPARENT 1
#define OPAQUE 2
/* Stock objects */
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
/* Raster operation of BitBlt */
#define SRCCOPY 0x00CC0020u
/* Font weights */
#define FW_NORMAL 400
#define FW_BOLD 700

#ifdef __cplusplus
extern "C" {
#endif

/* --- windows (host side) --------------------------------------------------
 * The buffer is width*height 32-bit pixels, premultiplied ARGB in native byte
 * order (the layout of Cairo's ARGB32 and Qt's ARGB32_Premultiplied), with
 * `stride` bytes per row. The caller owns the buffer and keeps it alive until
 * NvDestroyWindow or the next NvSetWindowBuffer. */
NV_API HWND NvCreateWindow(void* pixels, int32_t width, int32_t height, int32_t stride);
NV_API BOOL NvSetWindowBuffer(HWND window, void* pixels, int32_t width, int32_t height, int32_t stride);
NV_API BOOL NvDestroyWindow(HWND window);
NV_API BOOL IsWindow(HWND window);
NV_API BOOL GetClientRect(HWND window, RECT* rect);
/* Called whenever something drew into the window's buffer (optional). */
typedef void (*NvWindowDirtyCallback)(HWND window, void* userData);
NV_API BOOL NvSetWindowDirtyCallback(HWND window, NvWindowDirtyCallback callback, void* userData);

/* --- device contexts ----------------------------------------------------- */
NV_API HDC GetDC(HWND window);
NV_API int32_t ReleaseDC(HWND window, HDC dc);
/* A memory DC starts with a 1x1 bitmap selected, as on the original platform. */
NV_API HDC CreateCompatibleDC(HDC dc);
NV_API BOOL DeleteDC(HDC dc);
NV_API HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height);
/* The window a DC paints into, 0 for memory DCs. */
NV_API HWND WindowFromDC(HDC dc);

/* --- objects ------------------------------------------------------------- */
NV_API HPEN CreatePen(int32_t style, int32_t width, COLORREF color);
NV_API HBRUSH CreateSolidBrush(COLORREF color);
/* height < 0: character height in pixels; > 0: cell height; 0: default. */
NV_API HFONT CreateFontA(int32_t height, int32_t width, int32_t escapement, int32_t orientation,
                         int32_t weight, DWORD italic, DWORD underline, DWORD strikeOut,
                         DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, const char* faceName);
NV_API HGDIOBJ GetStockObject(int32_t index);
/* Answers the previously selected object of that type, 0 on failure. */
NV_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/* Fails for stock objects and objects selected into a DC. */
NV_API BOOL DeleteObject(HGDIOBJ object);

/* --- drawing ------------------------------------------------------------- */
NV_API BOOL Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
NV_API int32_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
NV_API BOOL RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int32_t ellipseWidth, int32_t ellipseHeight);
NV_API BOOL Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
NV_API BOOL Polygon(HDC dc, const POINT* points, int32_t count);
NV_API BOOL MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous);
NV_API BOOL LineTo(HDC dc, int32_t x, int32_t y);
NV_API BOOL Polyline(HDC dc, const POINT* points, int32_t count);
NV_API COLORREF SetPixel(HDC dc, int32_t x, int32_t y, COLORREF color);
NV_API COLORREF GetPixel(HDC dc, int32_t x, int32_t y);
NV_API BOOL TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t length);
NV_API BOOL GetTextExtentPoint32A(HDC dc, const char* text, int32_t length, SIZE* size);
NV_API COLORREF SetTextColor(HDC dc, COLORREF color);
NV_API COLORREF SetBkColor(HDC dc, COLORREF color);
NV_API int32_t SetBkMode(HDC dc, int32_t mode);
NV_API BOOL BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
                   int32_t sourceX, int32_t sourceY, DWORD rop);

#ifdef __cplusplus
}
#endif

#endif
