// The editor-support lists: the parameters the editor knows for every visual
// plug-in, every sensor of every general plug-in, and for forms, with the
// user's default values from the default-value files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nvdoc/Services.h>
#include <nvoptions/UserFiles.hpp>

#include "nvinspector/EditorSupport.hpp"
#include "nvinspector/PluginDescriptions.hpp"

namespace nv {

class TVISPlugInList;
class TGenPlugInList;

inline constexpr const char* kDVGeneralFileName = "DVGeneral.xml";
inline constexpr const char* kDVVisualFileName = "DVVisual.xml";
inline constexpr const char* kDVFormFileName = "DVForm.xml";

// An entry list with the operations every list kind shares.
class TEditorSupportEntries {
public:
    int Count() const { return int(items_.size()); }
    // A copy of entry index; EOutOfBounds outside the list.
    TVisPlugEditorSupport Get(int index) const;
    const std::vector<TVisPlugEditorSupport>& Items() const { return items_; }
    // Sets the default of the first entry of that name ignoring case; unknown
    // names are ignored.
    void SetDefault(const std::string& name, const std::string& value);
    void AddEntry(const std::string& name, const std::string& defaultValue, const std::string& description,
                  bool required, uint8_t editorKind, const std::string& editorData, bool acceptsSensor);
    void AddEntry(const TVisPlugEditorSupport& entry) { items_.push_back(entry); }

protected:
    // The entry of that name (exactly, or ignoring case), else the not-found record.
    TVisPlugEditorSupport FindEntry(const std::string& name, bool exactCase) const;
    // Entries from parameter descriptions, with value editors from the answers.
    void FillFrom(const std::vector<TExInfo>& parameters, const TValueEditorAnswers& editors);

    std::vector<TVisPlugEditorSupport> items_;
};

class TVisPlugEditorSupportList : public TEditorSupportEntries {
public:
    void Build(const TVisPluginDescription& plugin);
    // Exact letter case.
    TVisPlugEditorSupport Find(const std::string& name) const { return FindEntry(name, true); }

    int InterfaceVersion = 0;
    std::string PluginName;
    uint16_t PluginVersion = 0;
};

class TVisEditorSupportList {
public:
    void Build(const std::vector<TVisPluginDescription>& plugins);
    // From the loaded visual plug-ins, in list order.
    void Build(const TVISPlugInList& plugins);
    int Count() const { return int(items_.size()); }
    // EOutOfBounds outside the list.
    TVisPlugEditorSupportList& Items(int index);
    const TVisPlugEditorSupportList& Items(int index) const;
    // The plug-in whose name equals the name exactly, or -1.
    int IndexOfPlugin(const std::string& name) const;

    // "DVVisual.xml": false when the file does not exist; EDefaultValuesError
    // when it cannot be read or parsed (nothing is applied then).
    bool LoadDefaults(const std::filesystem::path& file);
    void LoadDefaultsText(std::string_view text);
    // EFileError when the file cannot be written (the old file stays).
    void SaveDefaults(const std::filesystem::path& file) const;
    std::string DefaultsText() const;

private:
    std::vector<TVisPlugEditorSupportList> items_;
};

class TSensorParamEditorSupportList : public TEditorSupportEntries {
public:
    void Build(const TGenPluginDescription& plugin, int sensorIndex, const std::string& sensorName);
    // Ignoring case.
    TVisPlugEditorSupport Find(const std::string& name) const { return FindEntry(name, false); }

    std::string SensorName;
    int SensorIndex = 0;
};

class TGenPlugEditorsupportList {
public:
    void Build(const TGenPluginDescription& plugin);
    int SensorCount() const { return int(sensors_.size()); }
    // EOutOfBounds outside the list.
    TSensorParamEditorSupportList& Sensor(int index);
    const TSensorParamEditorSupportList& Sensor(int index) const;

    std::string PluginName;
    uint16_t PluginVersion = 0;

private:
    std::vector<TSensorParamEditorSupportList> sensors_;
};

class TGenEditorSupportList : public IGenEditorSupport {
public:
    void Build(const std::vector<TGenPluginDescription>& plugins);
    // From the loaded general plug-ins, in list order.
    void Build(const TGenPlugInList& plugins);
    int Count() const { return int(items_.size()); }
    TGenPlugEditorsupportList& Items(int index);
    const TGenPlugEditorsupportList& Items(int index) const;

    // "plug-in.sensor": the plug-in name is the text before the first "." and
    // the sensor name the rest. Both indexes -1 and false when either is missing.
    bool FindSensor(const std::string& fullName, int& pluginIndex, int& sensorIndex) const;
    bool FindSensor(const std::string& pluginName, const std::string& sensorName, int& pluginIndex,
                    int& sensorIndex) const;
    // The sensor's list, or null.
    const TSensorParamEditorSupportList* FindSensorList(const std::string& fullName) const;
    // For the document: the sensor's default parameters in list order.
    bool FindSensor(const std::string& fullName, std::vector<TDefaultParam>& defaults) const override;

    // "DVGeneral.xml"; as for the visual list.
    bool LoadDefaults(const std::filesystem::path& file);
    void LoadDefaultsText(std::string_view text);
    void SaveDefaults(const std::filesystem::path& file) const;
    std::string DefaultsText() const;

private:
    std::vector<TGenPlugEditorsupportList> items_;
};

class TFormEditorSupportList : public TEditorSupportEntries, public IFormEditorSupport {
public:
    // The seven built-in form parameters.
    TFormEditorSupportList();
    // Ignoring case.
    TVisPlugEditorSupport Find(const std::string& name) const { return FindEntry(name, false); }
    // The default of that entry, or empty text.
    std::string GetDefault(const std::string& name) const override;

    // "DVForm.xml"; as for the visual list.
    bool LoadDefaults(const std::filesystem::path& file);
    void LoadDefaultsText(std::string_view text);
    void SaveDefaults(const std::filesystem::path& file) const;
    std::string DefaultsText() const;
};

// Reads the three files in start-up order (general, visual, form), each the
// user's copy when there is one, else the shipped file. Missing files are
// skipped; a file that cannot be read is reported in the answer and the
// others are still read.
std::vector<std::string> LoadDefaultValueFiles(const TFileLocations& files, TGenEditorSupportList& general,
                                               TVisEditorSupportList& visual, TFormEditorSupportList& form);
// Writes all three as the user's copies; raises EFileError at the first file
// that cannot be written. The shipped files are never written.
void SaveDefaultValueFiles(const TFileLocations& files, const TGenEditorSupportList& general,
                           const TVisEditorSupportList& visual, const TFormEditorSupportList& form);
// The same for the files beside the program in programFolder, the user's
// copies in the user's configuration folder (BesideProgram).
std::vector<std::string> LoadDefaultValueFiles(const std::filesystem::path& programFolder,
                                               TGenEditorSupportList& general, TVisEditorSupportList& visual,
                                               TFormEditorSupportList& form);
void SaveDefaultValueFiles(const std::filesystem::path& programFolder, const TGenEditorSupportList& general,
                           const TVisEditorSupportList& visual, const TFormEditorSupportList& form);

}  // namespace nv
