// nmltool format IN [OUT] [--indent N]
#include <cstdio>
#include <iostream>

#include <nvdoc/Conversions.h>
#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

#include "Commands.h"

namespace nmltool {

namespace {

// The one option the writer reads; snapping has no meaning without a display.
class TIndentOptions : public nv::IDocumentOptions {
public:
    explicit TIndentOptions(int blanks) : indent_(size_t(blanks), ' ') {}
    std::string NMLIndent() const override { return indent_; }
    bool SnapToGrid() const override { return false; }
    void SetSnapToGrid(bool) override {}

private:
    std::string indent_;
};

constexpr int kMaxIndent = 64;

}  // namespace

int RunFormat(const Args& args) {
    std::vector<std::string> files;
    int indent = 2;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        if (a == "--indent") {
            if (i + 1 >= args.size()) {
                std::cerr << "nmltool format: --indent needs a number\n";
                return Usage();
            }
            value = args[++i];
        } else if (a.rfind("--indent=", 0) == 0) {
            value = a.substr(9);
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            std::cerr << "nmltool format: unknown option " << a << '\n';
            return Usage();
        } else {
            files.push_back(a);
            continue;
        }
        bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || !nv::TryStrToInt(value, indent) || indent > kMaxIndent) {
            std::cerr << "nmltool format: --indent takes a number of blanks from 0 to " << kMaxIndent << '\n';
            return Usage();
        }
    }
    if (files.empty() || files.size() > 2) return Usage();

    TIndentOptions options(indent);
    nv::TDocumentContext context;
    context.Options = &options;

    // Read fully before anything is written, so a bad layout leaves OUT as it was.
    nv::TNmlDocument parsed;
    parsed.LoadFile(files[0]);
    std::unique_ptr<nv::TedNV2Tree> tree = nv::ReadDocument(parsed, context);
    parsed.Close();

    if (files.size() == 2 && files[1] != "-") {
        tree->WriteDocument(files[1]);
        return 0;
    }
    std::string text = tree->GetFileText();
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::perror("nmltool format: writing to standard output");
        return 1;
    }
    return 0;
}

}  // namespace nmltool
