// The oldest engine version that plays a document: the highest minimal version, from the built-in table, of the
// host properties (effects above all) that the main composition's layers use, never below the format's floor.
#pragma once

#include <string>
#include <vector>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

class DOM;

class StreamCoreVersionManager {
public:
    // Records the match name of every layer's root group and its members down to depth (0: the root alone).
    StreamCoreVersionManager(DOM* dom, int depth);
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
    // The minimal version of one match name; "2.0.0" when the table does not list it or cannot be read.
    static std::string getCoreVersion(std::string matchName);
    // "2.0.0" for the older format, "3.0.0" for the newer, raised by every recorded name's version.
    std::string getStreamsMaximumCoreVersion(DOM* dom);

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
};

} // namespace Fennick
} // namespace NQVideoEngine
