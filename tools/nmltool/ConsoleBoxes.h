// Message boxes of a command line: every box goes to standard error after
// the command's name, and questions are answered No.
#pragma once

#include <iostream>
#include <string>

#include <nvdoc/Services.h>

namespace nmltool {

class TConsoleBoxes final : public nv::IMessageBoxes {
public:
    explicit TConsoleBoxes(std::string command) : command_(std::move(command)) {}
    void Error(const std::string& text) override { Print("Error", text); }
    void Warning(const std::string& text) override { Print("Warning", text); }
    void Information(const std::string& text) override { Print("Information", text); }
    void Message(const std::string& text) override { Print("Message", text); }
    nv::TConfirmResult Confirm(const std::string& text, bool) override {
        Print("Question (answered No)", text);
        return nv::TConfirmResult::No;
    }

private:
    void Print(const char* kind, const std::string& text) const {
        std::string plain;
        for (char c : text)
            if (c != '\r') plain += c;
        std::cerr << "nmltool " << command_ << ": " << kind << ": " << plain << '\n';
    }

    std::string command_;
};

}  // namespace nmltool
