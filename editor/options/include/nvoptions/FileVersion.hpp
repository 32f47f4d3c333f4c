// The version of a program file, as the about box and the splash window show it.
#pragma once

#include <string>

#include <nv2/Exception.h>

namespace nv {

// Reading a file's version record failed; the message says why.
class EFileVersionError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "EFileVersionError"; }
};

class TFileVersion {
public:
    const std::string& Filename() const { return filename_; }
    // For an existing file, reads its version into FileVersion as
    // "major.minor.release.build"; an empty or missing path leaves FileVersion
    // as it was. EFileVersionError "No Version Info Available." for a file
    // without a version record, "Cannot obtain version info." for one that
    // cannot be read.
    void SetFilename(const std::string& path);
    const std::string& FileVersion() const { return fileVersion_; }

private:
    std::string filename_;
    std::string fileVersion_;
};

}  // namespace nv
