/*
 * Support for tests of visual plug-ins: TPixelWindow puts a pixel buffer behind a platform window
 * and its DC, and TInstance creates a plug-in by class ID, initialises it on that DC over the
 * whole window and forwards configuration, results and paints to it. PaintOf and PaintOfText build
 * a new window and instance for each picture, so SamePicture compares pictures painted from the
 * same starting state. The Expect… functions query the plug-in's interfaces and record gtest
 * failures instead of returning a result. The picture part runs nmltool render in a child shell,
 * decodes the restricted PNG it writes and compares it with a kept picture. The leak-checker
 * suppression string is shared between this process and that child.
 */
#include "VisualTestSupport.h"

#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nvplatform/resources.h>

#include "TempDir.h"

// Fontconfig keeps what it matched for each font face for the whole run, one
// entry per face (it does not grow with the text drawn); LeakSanitizer counts
// those entries as leaks at exit.
namespace {
// Matches any reported leak whose stack passes through libfontconfig.so. Render writes the same
// text to a file for nmltool.
constexpr const char* kFontconfigSuppression = "leak:libfontconfig.so\n";
}  // namespace
// LeakSanitizer calls this hook by its unmangled name to get the default suppressions.
extern "C" const char* __lsan_default_suppressions() { return kFontconfigSuppression; }

namespace vistest {

// ---- windows and instances --------------------------------------------------

TPixelWindow::TPixelWindow(int32_t width, int32_t height, uint32_t fill)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), fill) {
    // The window paints straight into pixels_, which is sized once in the initializer and must not
    // reallocate while the window lives. The stride is four bytes per pixel.
    window_ = NvCreateWindow(pixels_.data(), width, height, width * 4);
    dc_ = window_ ? GetDC(window_) : 0;
    // Without a DC no paint can be observed, so construction fails here.
    if (!dc_) throw std::runtime_error("the platform gave no window DC");
}

// The DC is released before the window that owns it is destroyed.
TPixelWindow::~TPixelWindow() {
    if (dc_) ReleaseDC(window_, dc_);
    if (window_) NvDestroyWindow(window_);
}

TInstance::TInstance(const TModule& module, int32_t width, int32_t height, uint32_t fill)
    : window_(width, height, fill) {
    HRESULT hr = E_FAIL;
    // hr receives the creation status; only a null result is treated as failure.
    plug_ = nv::createInstance<INV2VisPlug>(module.Clsid, &hr);
    if (!plug_) throw std::runtime_error(std::string("no instance of ") + module.Name);
    // EXPECT rather than ASSERT lets the constructor finish; a failed Init or SetDimensions is
    // only recorded.
    EXPECT_EQ(plug_->Init(window_.Dc()), S_OK);
    EXPECT_EQ(plug_->SetDimensions(0, 0, width, height), S_OK);
}

TInstance::~TInstance() {
    // The destructor body runs before the members are destroyed, so the plug-in ends while its
    // window and DC still exist.
    if (plug_) plug_->Terminate();
}

void TInstance::Configure(const std::string& config) { EXPECT_EQ(plug_->SetConfigString(config.c_str()), S_OK); }
// Result kind 0 with empty text carries a number, and kind 1 carries text with the number 0.
void TInstance::Number(double value) { EXPECT_EQ(plug_->SetResult(0, "", value), S_OK); }
void TInstance::Text(const std::string& value) { EXPECT_EQ(plug_->SetResult(1, value.c_str(), 0), S_OK); }
// The plug-in's last error is appended to the failure message.
void TInstance::Paint() { EXPECT_EQ(plug_->Paint(), S_OK) << LastError(); }

std::string TInstance::LastError() const {
    const char* message = nullptr;
    // A failing call or a null message gives a fixed string, so a null pointer is never turned
    // into a std::string.
    if (plug_->GetLastError(&message) != S_OK || !message) return "(no last error)";
    return message;
}

// The pixels are returned by value before the instance and its window are destroyed.
std::vector<uint32_t> PaintOf(const TModule& module, int32_t width, int32_t height, const std::string& config,
                              double number) {
    TInstance instance(module, width, height);
    instance.Configure(config);
    instance.Number(number);
    instance.Paint();
    return instance.Pixels();
}

std::vector<uint32_t> PaintOfText(const TModule& module, int32_t width, int32_t height, const std::string& config,
                                  const std::string& text) {
    TInstance instance(module, width, height);
    instance.Configure(config);
    instance.Text(text);
    instance.Paint();
    return instance.Pixels();
}

// Every pixel is compared, and width only turns an index into x,y: with width 160, index 4805 is
// (5,30). The message counts all differences but lists at most the first six.
testing::AssertionResult SamePicture(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected,
                                     int32_t width) {
    if (actual.size() != expected.size()) return testing::AssertionFailure() << "pictures of different sizes";
    size_t differing = 0;
    std::ostringstream where;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        if (++differing <= 6)
            where << " (" << i % size_t(width) << "," << i / size_t(width) << "): 0x" << std::hex << actual[i]
                  << " not 0x" << expected[i] << std::dec;
    }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ, first at" << where.str();
}

// Creates an instance of its own and lists the default parameters, then the optional ones, each in
// index order. Null strings become "(null)" so comparisons show them. Each parameter's value
// editor is looked up by its name.
std::vector<TParameterAnswer> DescribedParameters(const TModule& module) {
    HRESULT hr = E_FAIL;
    auto plug = nv::createInstance<INV2VisPlug>(module.Clsid, &hr);
    auto support = plug ? plug.as<INV2VisEditorSupport>() : nv::ComPtr<INV2VisEditorSupport>();
    if (!plug || !support) throw std::runtime_error(std::string("no editor support of ") + module.Name);
    std::vector<TParameterAnswer> out;
    for (bool optional : {false, true}) {
        int32_t count = -1;
        EXPECT_EQ(optional ? plug->GetOptionalParamCount(&count) : plug->GetDefaultParamCount(&count), S_OK);
        for (int32_t i = 0; i < count; ++i) {
            const char* name = nullptr;
            const char* value = nullptr;
            const char* description = nullptr;
            EXPECT_EQ(optional ? plug->GetOptionalParam(i, &name, &value, &description)
                               : plug->GetDefaultParam(i, &name, &value, &description),
                      S_OK);
            TParameterAnswer p;
            p.Name = name ? name : "(null)";
            p.Default = value ? value : "(null)";
            p.Description = description ? description : "(null)";
            p.Optional = optional;
            // Starts as an empty string, so choices stays empty if GetValueEditor does not set it.
            const char* choices = "";
            EXPECT_EQ(support->GetValueEditor(p.Name.c_str(), &p.EditorKind, &choices), S_OK);
            p.Choices = choices ? choices : "(null)";
            out.push_back(p);
        }
    }
    return out;
}

// ---- contracts ----------------------------------------------------------------

namespace {
// Reads four bytes, most significant first: the bytes 00 00 00 20 give 32. The caller must make
// sure at + 4 is within the string.
uint32_t BigEndian(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}
}  // namespace

void ExpectIdentity(const TModule& module, uint16_t version, const std::string& updateFile) {
    SCOPED_TRACE(module.Name);
    HRESULT hr = E_FAIL;
    auto plug = nv::createInstance<INV2VisPlug>(module.Clsid, &hr);
    ASSERT_TRUE(plug);
    const char* text = nullptr;
    uint16_t word = 0;
    ASSERT_EQ(plug->GetName(&text), S_OK);
    EXPECT_STREQ(text, module.Name);
    ASSERT_EQ(plug->GetVersion(&word), S_OK);
    EXPECT_EQ(word, version);
    ASSERT_EQ(plug->GetRequiredCoreVersion(&word), S_OK);
    // Every visual checked here must ask for core version 500.
    EXPECT_EQ(word, 500) << "the Graph's core version";
    ASSERT_EQ(plug->GetLastError(&text), S_OK);
    EXPECT_STREQ(text, "No error");
    EXPECT_EQ(plug->Setup(), E_NOTIMPL);

    int32_t count = -1;
    ASSERT_EQ(plug->GetInfoCount(&count), S_OK);
    // Exactly three info entries are required, but only the names of the first two are fixed.
    ASSERT_EQ(count, 3);
    const char* names[3] = {};
    for (int32_t i = 0; i < count; ++i) {
        const char* value = nullptr;
        ASSERT_EQ(plug->GetInfo(i, &names[i], &value), S_OK);
        EXPECT_STRNE(value, "");
    }
    EXPECT_STREQ(names[0], "Programmed By");
    EXPECT_STREQ(names[1], "Updated");
    // Out-of-range indices must fail with E_FAIL, leave the "-" outputs untouched and set the last
    // error.
    for (int32_t bad : {3, -1, INT32_MAX}) {
        const char* name = "-";
        const char* value = "-";
        EXPECT_EQ(plug->GetInfo(bad, &name, &value), E_FAIL);
        EXPECT_STREQ(name, "-");
        ASSERT_EQ(plug->GetLastError(&text), S_OK);
        EXPECT_STREQ(text, "Index out of bounds");
    }

    // as<> asks for another interface of the same object and gives null when it is not offered.
    auto update = plug.as<INV2AutoUpdate>();
    ASSERT_TRUE(update);
    ASSERT_EQ(update->GetUpdateURL(&text), S_OK);
    const std::string url = text;
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    // Compares the last updateFile.size() + 1 characters: for "text.upd" the last nine must be
    // "/text.upd".
    EXPECT_EQ(url.substr(url.size() - updateFile.size() - 1), "/" + updateFile) << url;
    EXPECT_TRUE(plug.as<INV2VisEditorSupport>());
    EXPECT_FALSE(plug.as<INV2VisPlug4>()) << "version 1 of the visual interface, as the Graph";
    EXPECT_FALSE(plug.as<INV2VisEditorSupport2>());
    EXPECT_EQ(plug->Terminate(), S_OK);

    // The library carries its version and a 32 x 32 icon for the palette.
    const std::string file = (nvtest::binDir() / module.File).string();
    NvFileVersion fileVersion{};
    ASSERT_TRUE(NvGetFileVersionInfo(file.c_str(), &fileVersion));
    // The first field of the file version is the plug-in version divided by 100, so 100 gives 1.
    EXPECT_EQ(fileVersion.fileVersion[0], version / 100);
    DWORD size = 0;
    // The first call with a null buffer only gets the size; the second call fills the buffer.
    ASSERT_TRUE(NvGetFileIcon(file.c_str(), nullptr, &size));
    std::string icon(size, '\0');
    ASSERT_TRUE(NvGetFileIcon(file.c_str(), reinterpret_cast<BYTE*>(icon.data()), &size));
    // 24 bytes cover the 8-byte signature, the IHDR length and type (8 bytes), then width and
    // height (4 bytes each), at offsets 16 and 20.
    ASSERT_GT(icon.size(), 24u);
    EXPECT_EQ(icon.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(BigEndian(icon, 16), 32u);
    EXPECT_EQ(BigEndian(icon, 20), 32u);
}

void ExpectParameters(const TModule& module, const std::vector<TParameterAnswer>& expected) {
    SCOPED_TRACE(module.Name);
    const std::vector<TParameterAnswer> described = DescribedParameters(module);
    // Parameters are compared by position, so their order is part of the contract.
    ASSERT_EQ(described.size(), expected.size());
    std::set<std::string> descriptions;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(described[i].Name, expected[i].Name);
        EXPECT_EQ(described[i].Default, expected[i].Default);
        EXPECT_EQ(described[i].Optional, expected[i].Optional);
        EXPECT_EQ(described[i].EditorKind, expected[i].EditorKind);
        EXPECT_EQ(described[i].Choices, expected[i].Choices);
        EXPECT_GT(described[i].Description.size(), 10u);
        EXPECT_TRUE(descriptions.insert(described[i].Description).second) << "a description of its own";
    }

    HRESULT hr = E_FAIL;
    auto plug = nv::createInstance<INV2VisPlug>(module.Clsid, &hr);
    auto support = plug.as<INV2VisEditorSupport>();
    ASSERT_TRUE(support);
    for (const TParameterAnswer& p : expected) {
        std::string lower = p.Name;
        // Lower-casing the name checks that editor lookup ignores case.
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        uint8_t kind = 0xEE;
        const char* choices = "-";
        ASSERT_EQ(support->GetValueEditor(lower.c_str(), &kind, &choices), S_OK);
        EXPECT_EQ(kind, p.EditorKind) << lower;
    }
    // Unknown, empty and null names still return S_OK but must leave the outputs untouched, as the
    // 0xEE and "-" sentinels show.
    for (const char* name : {"Width", "", static_cast<const char*>(nullptr)}) {
        uint8_t kind = 0xEE;
        const char* choices = "-";
        EXPECT_EQ(support->GetValueEditor(name, &kind, &choices), S_OK);
        EXPECT_EQ(kind, 0xEE);
        EXPECT_STREQ(choices, "-");
    }
    // The return codes are not checked here; the counts only give the first index past each list.
    int32_t defaults = 0, optional = 0;
    plug->GetDefaultParamCount(&defaults);
    plug->GetOptionalParamCount(&optional);
    // The index one past the last default, index -1, and the index one past the last optional
    // parameter must each return S_OK without setting a name.
    for (auto [isOptional, index] : {std::pair{false, defaults}, std::pair{false, -1}, std::pair{true, optional}}) {
        const char* name = "-";
        const char* value = "-";
        const char* description = "-";
        EXPECT_EQ(isOptional ? plug->GetOptionalParam(index, &name, &value, &description)
                             : plug->GetDefaultParam(index, &name, &value, &description),
                  S_OK);
        EXPECT_STREQ(name, "-");
    }
}

void ExpectDefaultsFileAgrees(const TModule& module) {
    SCOPED_TRACE(module.Name);
    std::ifstream in(NV_DEFAULTS_FILE);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string open = std::string("<plugin name=\"") + module.Name + "\">";
    // Takes the first entry for this plug-in name, up to the first </plugin> after it.
    const size_t start = file.find(open);
    ASSERT_NE(start, std::string::npos) << "no entry in " << NV_DEFAULTS_FILE;
    const size_t end = file.find("</plugin>", start);
    ASSERT_NE(end, std::string::npos);
    const std::string block = file.substr(start, end - start);
    std::map<std::string, std::string> inFile;
    // Only parameter elements written exactly as name, then value, then self-closing are found; if
    // a name repeats, the last one wins.
    const std::regex parameter("<parameter name=\"([^\"]*)\" value=\"([^\"]*)\"/>");
    for (auto it = std::sregex_iterator(block.begin(), block.end(), parameter); it != std::sregex_iterator(); ++it)
        inFile[(*it)[1]] = (*it)[2];
    std::map<std::string, std::string> described;
    for (const TParameterAnswer& p : DescribedParameters(module))
        if (!p.Default.empty()) described[p.Name] = p.Default;
    EXPECT_EQ(inFile, described);
}

namespace {

// The parts of a DC's state that a paint must leave as it found them.
struct TDcState {
    HGDIOBJ pen, brush, font;
    COLORREF text, bk;
    int32_t bkMode, smoothing;
};

// Each selection returns the object that was selected before, and that object is selected again at
// once, so taking the snapshot changes nothing.
TDcState StateOf(HDC dc) {
    TDcState s{};
    // Selecting answers the current object; it goes straight back.
    s.pen = SelectObject(dc, GetStockObject(WHITE_PEN));
    SelectObject(dc, s.pen);
    s.brush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    SelectObject(dc, s.brush);
    s.font = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    SelectObject(dc, s.font);
    s.text = GetTextColor(dc);
    s.bk = GetBkColor(dc);
    s.bkMode = GetBkMode(dc);
    s.smoothing = GetSmoothingMode(dc);
    return s;
}

}  // namespace

// Checks that a paint restores the DC, paints nothing at sizes of zero or less, fails on a bad DC,
// stays inside its rectangle, works without Init, and that the described defaults match a new
// instance.
void ExpectPaintContracts(const TModule& module, double value, const std::string& busyConfig) {
    SCOPED_TRACE(module.Name);
    {
        TInstance instance(module, 160, 60);
        HDC dc = instance.Window().Dc();
        HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
        HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
        // The objects and colours are set to odd values so that any the plug-in leaves changed
        // will show.
        HFONT font = CreateFontA(-9, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Serif");
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        SelectObject(dc, font);
        SetTextColor(dc, RGB(7, 8, 9));
        SetBkColor(dc, RGB(10, 11, 12));
        SetBkMode(dc, OPAQUE);
        SetSmoothingMode(dc, SMOOTHING_ANTIALIAS);
        const TDcState before = StateOf(dc);
        // Both the path without a background and the path with a filled background must restore
        // the DC.
        for (const char* background : {"Background=clNone", "Background=clNavy"}) {
            instance.Configure(background);
            instance.Number(value);
            instance.Paint();
            const TDcState after = StateOf(dc);
            EXPECT_EQ(after.pen, pen);
            EXPECT_EQ(after.brush, brush);
            EXPECT_EQ(after.font, font);
            EXPECT_EQ(after.text, before.text);
            EXPECT_EQ(after.bk, before.bk);
            EXPECT_EQ(after.bkMode, before.bkMode);
            EXPECT_EQ(after.smoothing, before.smoothing);
        }
        // Stock objects replace ours first, so all three DeleteObject calls must then succeed.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        EXPECT_TRUE(DeleteObject(pen) && DeleteObject(brush) && DeleteObject(font)) << "nothing of ours left selected";
    }
    // Zero and negative widths and heights: every pixel must still be kPanelWhite, and the last
    // error must stay "No error".
    for (auto [width, height] : {std::pair{0, 60}, std::pair{160, 0}, std::pair{-5, 60}, std::pair{160, -1}}) {
        TInstance instance(module, 160, 60);
        EXPECT_EQ(instance->SetDimensions(0, 0, width, height), S_OK);
        instance.Number(value);
        instance.Paint();
        EXPECT_TRUE(std::all_of(instance.Pixels().begin(), instance.Pixels().end(),
                                [](uint32_t p) { return p == kPanelWhite; }))
            << width << "x" << height << " paints nothing";
        EXPECT_EQ(instance.LastError(), "No error");
    }
    {
        TInstance instance(module, 160, 60);
        instance.Number(value);
        // A null DC and an unusable handle value: SetDC accepts both, but Paint fails with "Could
        // not create Canvas".
        for (HDC bad : {HDC(0), HDC(0xFFFFFFFFu)}) {
            EXPECT_EQ(instance->SetDC(bad), S_OK);
            EXPECT_EQ(instance->Paint(), E_FAIL);
            EXPECT_EQ(instance.LastError(), "Could not create Canvas");
        }
        // Going back to the real DC clears the last error on the next paint.
        EXPECT_EQ(instance->SetDC(instance.Window().Dc()), S_OK);
        instance.Paint();
        EXPECT_EQ(instance.LastError(), "No error");
    }
    {
        TInstance instance(module, 200, 100);
        // The rectangle at (30,20), 120 by 50, covers x from 30 to 149 and y from 20 to 69 of the
        // 200 by 100 window.
        EXPECT_EQ(instance->SetDimensions(30, 20, 120, 50), S_OK);
        instance.Configure(busyConfig);
        instance.Number(value);
        instance.Paint();
        int inside = 0, outside = 0;
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 200; ++x) {
                const bool within = x >= 30 && x < 150 && y >= 20 && y < 70;
                (within ? inside : outside) += instance.Window().At(x, y) != kPanelWhite;
            }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0) << "pixels painted outside the rectangle";
    }
    {
        // A host that never calls Init gets the defaults all the same.
        TPixelWindow window(160, 60);
        HRESULT hr = E_FAIL;
        auto plug = nv::createInstance<INV2VisPlug>(module.Clsid, &hr);
        ASSERT_TRUE(plug);
        EXPECT_EQ(plug->SetDC(window.Dc()), S_OK);
        EXPECT_EQ(plug->SetDimensions(0, 0, 160, 60), S_OK);
        EXPECT_EQ(plug->SetResult(0, "", value), S_OK);
        EXPECT_EQ(plug->Paint(), S_OK);
        // The match with PaintOf also depends on both windows having the same fill.
        EXPECT_TRUE(SamePicture(window.Pixels(), PaintOf(module, 160, 60, "", value), 160)) << "painted without Init";
    }
    std::string defaults;
    // Builds "Name=Default|…" from the described parameters; the trailing '|' is part of what the
    // parser must accept.
    for (const TParameterAnswer& p : DescribedParameters(module)) defaults += p.Name + "=" + p.Default + "|";
    EXPECT_TRUE(SamePicture(PaintOf(module, 160, 60, defaults, value), PaintOf(module, 160, 60, "", value), 160))
        << "a new instance has the described defaults";
}

// Splits choices on '|'. Each choice must paint the same when written in lower case with blanks
// around it, and no two choices may paint the same picture.
void ExpectEveryChoiceTaken(const TModule& module, const std::string& parameter, const std::string& choices,
                            const std::string& config, double value) {
    SCOPED_TRACE(std::string(module.Name) + "." + parameter);
    std::vector<std::vector<uint32_t>> pictures;
    size_t start = 0;
    // Using <= takes the piece after the last '|', and min turns npos into the end. For "A|B",
    // start 0 gives "A", start 2 gives "B", and start 4 ends the loop.
    while (start <= choices.size()) {
        const size_t bar = std::min(choices.find('|', start), choices.size());
        const std::string choice = choices.substr(start, bar - start);
        std::string lower = choice;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        // With an empty config the string starts with '|'.
        pictures.push_back(PaintOf(module, 160, 60, config + "|" + parameter + "=" + choice, value));
        EXPECT_TRUE(SamePicture(PaintOf(module, 160, 60, config + "|" + parameter + "= " + lower + " ", value),
                                pictures.back(), 160))
            << choice << " in lower case with blanks";
        start = bar + 1;
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t k = i + 1; k < pictures.size(); ++k)
            EXPECT_FALSE(SamePicture(pictures[i], pictures[k], 160)) << "choices " << i << " and " << k;
}

// ---- pictures -----------------------------------------------------------------

namespace {

// A missing or unreadable file gives an empty string.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs nmltool render; the PNG it wrote, or nothing. Under the leak checker
// the tool gets the suppression this program has (fontconfig's matches).
std::string Render(const std::filesystem::path& layout, const std::filesystem::path& png) {
    // The suppression file goes into the temporary folder of the output picture.
    const std::filesystem::path suppressions = png.parent_path() / "lsan.supp";
    std::ofstream(suppressions) << kFontconfigSuppression;
    // The LSAN_OPTIONS prefix sets the variable for the child command only.
    const std::string command = "LSAN_OPTIONS=suppressions=" + suppressions.string() + " " +
                                (nvtest::binDir() / "nmltool").string() + " render \"" + layout.string() + "\" \"" +
                                png.string() + "\" --seconds 0 --crop --desktop 800x600";
    const int status = std::system(command.c_str());
    // A signal or a non-zero exit gives an empty string, which Decode rejects because it is
    // shorter than 33 bytes.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return ReadBytes(png);
}

TPicture Decode(const std::string& png) {
    // 33 bytes are the 8-byte signature plus an IHDR chunk: 4 bytes of length, 4 of type, 13 of
    // data and 4 of CRC.
    if (png.size() < 33 || png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return {};
    TPicture picture;
    std::string packed;
    // Each chunk is 12 bytes plus its data: length, type, data and CRC. The CRC is not checked,
    // and the walk stops when fewer than 12 bytes remain.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = BigEndian(png, at);
        // A chunk running past the end of the data gives an empty picture.
        if (at + 12 + length > png.size()) return {};
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            picture.Width = int32_t(BigEndian(png, at + 8));
            picture.Height = int32_t(BigEndian(png, at + 12));
            // 8-bit RGB, deflate, no interlacing: what nmltool writes.
            if (png.substr(at + 16, 5) != std::string("\x08\x02\x00\x00\x00", 5)) return {};
        } else if (type == "IDAT") {
            // IDAT data from consecutive chunks together forms one zlib stream.
            packed += png.substr(at + 8, length);
        }
        at += 12 + length;
    }
    // Each row is one filter byte plus three bytes per pixel; a width of 160 gives 481 bytes.
    const size_t rowBytes = size_t(picture.Width) * 3 + 1;
    std::string raw(rowBytes * size_t(picture.Height), '\0');
    uLongf size = uLongf(raw.size());
    // The data must inflate to exactly Height rows; a missing IHDR leaves the width at zero or
    // below and fails here.
    if (picture.Width <= 0 || picture.Height <= 0 ||
        uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                   uLong(packed.size())) != Z_OK ||
        size != raw.size())
        return {};
    for (int32_t y = 0; y < picture.Height; ++y) {
        const char* row = raw.data() + size_t(y) * rowBytes;
        if (row[0] != 0) return {};  // only unfiltered rows
        // Each pixel is packed as 0xRRGGBB with the top byte zero.
        for (int32_t x = 0; x < picture.Width; ++x)
            picture.Rgb.push_back(uint32_t(uint8_t(row[1 + 3 * x])) << 16 | uint32_t(uint8_t(row[2 + 3 * x])) << 8 |
                                  uint8_t(row[3 + 3 * x]));
    }
    return picture;
}

}  // namespace

TPicture ReadPng(const std::filesystem::path& file) { return Decode(ReadBytes(file)); }

// Renders the layout and decodes the result. With NV_UPDATE_PICTURES=1, the rendered PNG replaces
// the reviewed one and the check passes. Otherwise the sizes, then the pixels, must match.
testing::AssertionResult MatchesReviewed(const std::filesystem::path& layout, const std::filesystem::path& reviewed) {
    nvtest::TempDir dir;
    const std::filesystem::path out = dir.path() / "rendered.png";
    const std::string png = Render(layout, out);
    const TPicture actual = Decode(png);
    if (actual.Rgb.empty()) return testing::AssertionFailure() << "nmltool render did not draw " << layout;
    const char* update = std::getenv("NV_UPDATE_PICTURES");
    if (update && std::string(update) == "1") {
        // The PNG file is copied as nmltool wrote it, not re-encoded.
        std::filesystem::copy_file(out, reviewed, std::filesystem::copy_options::overwrite_existing);
        return testing::AssertionSuccess() << "written " << reviewed << " for review";
    }
    const TPicture expected = ReadPng(reviewed);
    if (expected.Rgb.empty())
        return testing::AssertionFailure() << "no reviewed picture " << reviewed
                                           << " (NV_UPDATE_PICTURES=1 writes one to look at)";
    if (expected.Width != actual.Width || expected.Height != actual.Height)
        return testing::AssertionFailure() << "rendered " << actual.Width << "x" << actual.Height << ", reviewed "
                                           << expected.Width << "x" << expected.Height;
    return SamePicture(actual.Rgb, expected.Rgb, actual.Width);
}

}  // namespace vistest
