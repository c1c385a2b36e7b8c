// The oldest engine version that plays a document: the highest minimal version, from the effect definitions and
// the built-in table, of the host properties (effects above all) that the main composition's layers use, never
// below the format's floor.
#pragma once

#include <string>
#include <vector>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

class DOM;

class StreamCoreVersionManager {
public:
    // Records the match name of every layer's root group and its members down to depth (0: the root alone),
    // through the plug-in's host.
    StreamCoreVersionManager(DOM* dom, int depth);
    // The same through the given host.
    StreamCoreVersionManager(DOM* dom, int depth, SPBasicSuite* suite, int pluginId);
    // The same without a depth limit.
    explicit StreamCoreVersionManager(DOM* dom);
    ~StreamCoreVersionManager();
    StreamCoreVersionManager(const StreamCoreVersionManager&) = delete;
    StreamCoreVersionManager& operator=(const StreamCoreVersionManager&) = delete;

    void storeMatchName(AEGP_StreamRefH stream, int depth, std::vector<std::string>& names);
    void storeMatchName(AEGP_StreamRefH stream, std::vector<std::string>& names);
    // Records the property at a "$$"-separated path of match names below each layer's root (with its members
    // down to depth); true when at least one layer has the whole path.
    bool addMatchNamesInGroup(std::string path, int depth);
    bool addMatchNamesInGroup(std::string path);
    bool getTargetSubStreamInGroup(int pluginId, AEGP_StreamRefH group, std::string matchName, AEGP_StreamRefH* member);
    bool hasTargetStream(AEGP_StreamRefH group, std::string matchName);
    bool isMatchNameInVector(std::vector<std::string> names, std::string name);

    static std::vector<std::string> SplitStringBySingleSymbol(const std::string& text, const std::string& separator);
    // The minimal version of one match name: the "core_version" of its effect definition, else the table's;
    // "2.0.0" when neither gives one.
    static std::string getCoreVersion(std::string matchName);
    // "2.0.0" for the older format, "3.0.0" for the newer, raised by every recorded name's version.
    std::string getStreamsMaximumCoreVersion(DOM* dom);
    // The same over the given match names, for the older format or the newer.
    static std::string MaximumCoreVersion(bool olderFormat, const std::vector<std::string>& matchNames);

    const std::vector<std::string>& matchNames() const { return mMatchNames; }

private:
    static constexpr int kUnbounded = -1;
    void scanLayers(int depth);
    bool addPath(const std::string& path, int depth);
    void store(AEGP_StreamRefH stream, int depth, std::vector<std::string>& names);
    // The host layers of the main composition's layer tree, in order of layer id.
    std::vector<AEGP_LayerH> layers() const;

    std::vector<std::string> mMatchNames;
    DOM* mDOM;
    SPBasicSuite* mSuite;
    int mPluginId;
};

} // namespace Fennick
} // namespace NQVideoEngine
