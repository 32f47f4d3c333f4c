/*
 * Reads and writes the custom colour slots as lines "ColorA=" to "ColorP=" holding hexadecimal
 * values. Loading reads the whole file with ReadWholeFile and parses it; saving formats every slot
 * and hands the text to ReplaceFileContents. The TFileLocations overloads read the user's copy
 * when it exists, else the shipped file, and always write the user's copy.
 */
#include "nvoptions/CustomColors.hpp"

#include <cstdio>

#include <nv2/NV2PlugInTypes.h>

#include "nvoptions/TextFile.hpp"

namespace nv {

// Lines that don't match are skipped, so a slot stays empty unless some valid line sets it, and
// when a letter repeats the last valid line wins. For example, "colorb=ff" puts 0xFF into slot 1,
// because the prefix is matched without regard to case and the letter is folded to upper case.
TCustomColors ParseCustomColors(std::string_view text) {
    TCustomColors colors{};
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The '=' must be at index 6, so the key is exactly "Color" plus one slot letter.
        if (line.size() < 7 || line[6] != '=') continue;
        if (!SameTextAscii(line.substr(0, 5), "Color")) continue;
        char letter = line[5];
        if (letter >= 'a' && letter <= 'p') letter = char(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'P') continue;
        std::string_view value = line.substr(7);
        // Eight digits at most, so the four-bit shifts below never carry past 32 bits.
        if (value.empty() || value.size() > 8) continue;
        uint32_t v = 0;
        bool ok = true;
        for (char c : value) {
            int d = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) {
                ok = false;
                break;
            }
            v = v << 4 | uint32_t(d);
        }
        // Values above 0xFFFFFF are the dialog's own marker of an unused slot.
        if (ok && v <= 0xFFFFFF) colors[size_t(letter - 'A')] = TColor(v);
    }
    return colors;
}

std::string FormatCustomColors(const TCustomColors& colors) {
    std::string out;
    for (size_t i = 0; i < colors.size(); ++i) {
        out += "Color";
        out += char('A' + i);
        out += '=';
        // An empty slot is written as a bare "ColorX=", which the parser skips when the file is
        // read back, so the slot stays empty.
        if (colors[i]) {
            char buf[16];
            // Only the low 24 bits are written, as six digits: a colour 0x00FF00 becomes "00FF00".
            std::snprintf(buf, sizeof buf, "%06X", uint32_t(*colors[i]) & 0xFFFFFF);
            out += buf;
        }
        out += "\r\n";
    }
    return out;
}

TCustomColors LoadCustomColors(const std::filesystem::path& file) {
    auto text = ReadWholeFile(file);
    return text ? ParseCustomColors(*text) : TCustomColors{};
}

bool SaveCustomColors(const std::filesystem::path& file, const TCustomColors& colors) {
    return ReplaceFileContents(file, FormatCustomColors(colors));
}

TCustomColors LoadCustomColors(const TFileLocations& files) {
    return LoadCustomColors(files.Readable(kCustomColorsFileName));
}

bool SaveCustomColors(const TFileLocations& files, const TCustomColors& colors) {
    return SaveCustomColors(files.Writable(kCustomColorsFileName), colors);
}

}  // namespace nv
