/*
 * Builds, checks and removes the desktop-file entries in the user's autostart folder that start
 * the monitor on one layout at login. AutostartEntry derives a file name from the canonical layout
 * path. AutostartEntryText writes an entry whose Exec line runs the program with "--" and the
 * layout, quoting each argument and escaping the string values. SetStartAtLogin writes or removes
 * that file, and StartsAtLogin only asks whether it exists. A path the Exec line cannot carry
 * gives an empty text, which SetStartAtLogin turns into an error instead of writing anything.
 */
#include "nvmonitor/Autostart.h"

#include <QCryptographicHash>
#include <system_error>

#include <nvoptions/TextFile.hpp>
#include <nvoptions/UserFiles.hpp>

namespace nvmon {

namespace {

// Any of these characters puts the whole argument in double quotes on the Exec line.
bool Reserved(char c) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    return reserved.find(c) != std::string::npos;
}

// One argument of an Exec line; false for a text the line cannot carry.
bool QuoteArgument(const std::string& text, std::string& out) {
    // An empty argument is quoted so that it still stands as an argument ("") and does not vanish
    // between the spaces.
    bool quote = text.empty();
    for (char c : text) {
        // Control characters and DEL cannot appear on an Exec line, quoted or not, so the caller
        // gets false and no entry is written.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        if (Reserved(c)) quote = true;
    }
    std::string arg;
    for (char c : text) {
        // Inside double quotes only these four keep a meaning and take a backslash; all four are
        // also reserved, so they only ever occur in a quoted argument.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
        // A percent sign would start a field code, so it is doubled to stand for itself.
        if (c == '%') arg += '%';
        arg += c;
    }
    // Example: my dir/$x becomes "my dir/\$x" here, and "my dir/\\$x" once its backslash is
    // escaped below.
    if (quote) arg = '"' + arg + '"';
    // The Exec value is a string of the desktop file: its backslashes are
    // escaped once more.
    for (char c : arg) {
        // The result is appended to out, so the caller builds the Exec line one argument at a time
        // with spaces in between.
        if (c == '\\') out += '\\';
        out += c;
    }
    return true;
}

// A string value of a desktop file (Name, Comment): no line breaks.
std::string StringValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Only these four characters are escaped; every other byte, non-ASCII included, goes
        // through unchanged.
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

}  // namespace

std::filesystem::path AutostartFolder() {
    // The user's config folder is the parent of the program's own.
    return nv::UserFolder(nv::TUserFolder::Config).parent_path() / "autostart";
}

std::filesystem::path AutostartEntry(const std::filesystem::path& canonicalLayout) {
    // Only ASCII letters, digits, '-' and '_' of the stem go into the name; a stem with none of
    // them becomes "layout".
    std::string name;
    for (char c : canonicalLayout.stem().string())
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            name += c;
    const std::string path = canonicalLayout.string();
    // The first eight hex digits of the SHA-256 of the whole path keep layouts with the same stem
    // apart: /a/x.nv and /b/x.nv both give "nvmonitor-x-", each followed by a different hash.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray(path.data(), qsizetype(path.size())), QCryptographicHash::Sha256)
            .toHex()
            .left(8);
    return AutostartFolder() / ("nvmonitor-" + (name.empty() ? std::string("layout") : name) + "-" +
                                hash.toStdString() + ".desktop");
}

std::string AutostartEntryText(const std::filesystem::path& program, const std::filesystem::path& canonicalLayout) {
    std::string exec;
    // If any argument cannot be quoted, the whole text is empty, and the caller reads that as
    // failure.
    if (!QuoteArgument(program.string(), exec)) return {};
    exec += ' ';
    // "--" makes the monitor take the layout as a file even when its path begins with '-'.
    if (!QuoteArgument("--", exec)) return {};
    exec += ' ';
    if (!QuoteArgument(canonicalLayout.string(), exec)) return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           StringValue(canonicalLayout.filename().string()) +
           " on the desktop\n"
           "Comment=" +
           StringValue("Plays the layout " + canonicalLayout.string() + " with the desktop monitor") +
           "\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=nvmonitor\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool StartsAtLogin(const std::filesystem::path& canonicalLayout) {
    // The error_code overload keeps a missing or unreadable folder from throwing; any such failure
    // reads as not starting at login.
    std::error_code ec;
    return std::filesystem::is_regular_file(AutostartEntry(canonicalLayout), ec);
}

bool SetStartAtLogin(const std::filesystem::path& canonicalLayout, const std::filesystem::path& program, bool on,
                     std::string* error) {
    const std::filesystem::path entry = AutostartEntry(canonicalLayout);
    std::error_code ec;
    if (!on) {
        // Removing an entry that does not exist sets no error, so turning off an entry already
        // absent succeeds.
        std::filesystem::remove(entry, ec);
        if (ec && error) *error = ec.message();
        return !ec;
    }
    const std::string text = AutostartEntryText(program, canonicalLayout);
    if (text.empty()) {
        if (error) *error = "the path of the layout or of the program holds a control character";
        return false;
    }
    // The autostart folder may not exist yet on a fresh account; the entry is then written by
    // ReplaceFileContents, whose result is returned.
    std::filesystem::create_directories(entry.parent_path(), ec);
    return nv::ReplaceFileContents(entry, text, error);
}

}  // namespace nvmon
