#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "template/Config.h"

namespace kindtest {

// A solid layer showing asset key at full size of a w x h composition, lasting seconds.
inline std::string solidLayer(int id, const std::string& key, int w, int h, double seconds)
{
    std::ostringstream s;
    s << R"({"l":0,"f":7,"a":)" << id << R"(,"s":")" << key << R"(","r":[0,0,)" << seconds
      << R"(],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[)"
      << R"({"m":"ADBE Anchor Point","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << ",0]},"
      << R"({"m":"ADBE Position","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << ",0]}]}]}}";
    return s.str();
}

// A JX2 template of one composition named main, w x h at 25 fps, frames long, showing one solid of colour
// (a "#rrggbb" text) under key "fill"; extra goes into the main object (a leading comma included).
inline std::string templateJson(
    int type, const std::string& main, int w, int h, int frames, const std::string& colour, const std::string& extra)
{
    const double seconds = frames / 25.0;
    std::ostringstream s;
    s << R"({"config_v":3,"type":)" << type << R"(,"fps":25,"size":[)" << w << "," << h << R"(],"duration":)"
      << frames << R"(,"main":")" << main << R"(","comps":[{"name":")" << main << R"(","id":1,"fps":25,"duration":)"
      << frames << R"(,"size":[)" << w << "," << h << R"(],"layers":[)" << solidLayer(1, "fill", w, h, seconds)
      << R"(]}],"assets":[{"key":"fill","type":4,"name":")" << colour << R"(","size":[)" << w << "," << h << "]}]"
      << extra << "}";
    return s.str();
}

// The same template written as JX1: the solid fills the composition from its centre.
inline std::string jx1TemplateJson(
    int type, const std::string& main, int w, int h, int frames, const std::string& colour, const std::string& extra)
{
    std::ostringstream s;
    s << R"({"config_v":2,"type":)" << type << R"(,"fps":25,"size":[)" << w << "," << h << R"(],"duration":)" << frames
      << R"(,"main":")" << main << R"(","comps":[{"name":")" << main << R"(","fps":25,"duration":)" << frames
      << R"(,"size":[)" << w << "," << h << R"(],"layers":[{"type":1,"source":"fill","range":[0,0,)" << frames
      << R"(]}]}],"assets":[{"key":"fill","type":4,"name":")" << colour << R"(","size":[)" << w << "," << h << "]}]"
      << extra << "}";
    return s.str();
}

// A template folder written into a temporary directory that lives as long as the object; the main file is
// "jx.json", or mainFile ("config.json" for JX1).
class TemplateFolder {
public:
    explicit TemplateFolder(const std::string& json, const std::string& mainFile = "jx.json")
    {
        std::ofstream(mDir.path().toStdString() + "/" + mainFile) << json;
    }
    std::string path() const { return mDir.path().toStdString(); }
    std::unique_ptr<NQVideoEngine::Core::Config> config() const
    {
        return std::make_unique<NQVideoEngine::Core::Config>(path(), false);
    }

private:
    QTemporaryDir mDir;
};

} // namespace kindtest
