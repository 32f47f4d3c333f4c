// The growable record lists the hosts fill from plug-in answers.
#pragma once

#include <string>
#include <vector>

#include <nv2/NV2PlugInTypes.h>

namespace nv {

// An ordered list of records: Add copies in, Get copies out. An index outside
// the list raises EOutOfBounds naming the list.
template <typename Record>
class TRecordList {
public:
    explicit TRecordList(const char* listName) : FListName(listName) {}
    void Add(const Record& record) { FItems.push_back(record); }
    int Count() const { return static_cast<int>(FItems.size()); }
    Record Get(int index) const { return At(index); }
    const Record& At(int index) const {
        if (index < 0 || index >= Count())
            throw EOutOfBounds(std::string(FListName) + ".Get index is out of bounds");
        return FItems[static_cast<size_t>(index)];
    }
    void Clear() { FItems.clear(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    const char* FListName;
    std::vector<Record> FItems;
};

class TInfoList : public TRecordList<TInfo> {
public:
    TInfoList() : TRecordList("TInfoList") {}
};

class TSensorList : public TRecordList<TSensor> {
public:
    TSensorList() : TRecordList("TSensorList") {}
};

// Parameter descriptions: the default parameters first, then the optional ones.
class TExInfoList : public TRecordList<TExInfo> {
public:
    TExInfoList() : TRecordList("TExInfoList") {}
    using TRecordList::Add;
    void Add(const std::string& name, const std::string& value, int32_t optional, const std::string& description) {
        Add(TExInfo{name, value, description, optional});
    }
};

}  // namespace nv
