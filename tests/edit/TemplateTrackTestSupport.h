#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTemplateTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/RenderManager.h"
#include "tree/RenderComp.h"

namespace templatetest {

using namespace NQEdit;

// A layer of the template: an AV layer (id) showing asset key over [in, in + duration) seconds, its anchor at
// the asset's centre (w x h) placed at (x, y). extra is added to the record (a leading comma included).
inline std::string layer(int id, const std::string& key, int w, int h, double x, double y, double in, double duration,
    const std::string& extra = "")
{
    std::ostringstream s;
    s << R"({"l":0,"f":7,"a":)" << id << R"(,"s":")" << key << R"(","r":[0,)" << in << "," << duration << "]" << extra
      << R"(,"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[)"
      << R"({"m":"ADBE Anchor Point","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << ",0]},"
      << R"({"m":"ADBE Position","g":0,"t":1,"v":[)" << x << "," << y << ",0]},"
      << R"({"m":"ADBE Scale","g":0,"t":1,"v":[100,100,100]},)"
      << R"({"m":"ADBE Rotate Z","g":0,"t":1,"v":0}]}]}})";
    return s.str();
}

// A solid asset of a colour ("#rrggbb"); extra is added to the record (a leading comma included).
inline std::string solid(const std::string& key, const std::string& colour, int w, int h, const std::string& extra = "")
{
    std::ostringstream s;
    s << R"({"key":")" << key << R"(","type":4,"name":")" << colour << R"(","size":[)" << w << "," << h << "]" << extra
      << "}";
    return s.str();
}

// A JX2 main file of kind type with one composition "main" (id 1) of w x h at fps, frames long.
inline std::string templateJson(int type, int w, int h, double fps, int frames, const std::vector<std::string>& layers,
    const std::vector<std::string>& assets, const std::string& extra = "")
{
    std::ostringstream s;
    s << R"({"config_v":3,"type":)" << type << R"(,"fps":)" << fps << R"(,"size":[)" << w << "," << h
      << R"(],"duration":)" << frames << R"(,"main":"main","comps":[{"name":"main","id":1,"fps":)" << fps
      << R"(,"duration":)" << frames << R"(,"size":[)" << w << "," << h << R"(],"layers":[)";
    for (size_t i = 0; i < layers.size(); ++i) {
        s << (i ? "," : "") << layers[i];
    }
    s << R"(]}],"assets":[)";
    for (size_t i = 0; i < assets.size(); ++i) {
        s << (i ? "," : "") << assets[i];
    }
    s << "]" << extra << "}";
    return s.str();
}

// A template folder named name in this test's own folder holding jx.json; its path.
inline std::string writeTemplate(const std::string& name, const std::string& json)
{
    const std::string folder = edittest::testDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/assets").c_str(), 0700);
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", json));
    return folder;
}

// A 64 x 48 template of 2 s at 25 fps: a red full-frame solid "fill" (replaceable, UI key "fillKey") under a
// green 16 x 16 solid "dot" at (8, 8).
inline std::string redTemplateJson(const std::string& extraAssets = "")
{
    return templateJson(1, 64, 48, 25, 50,
        {layer(1, "fill", 64, 48, 32, 24, 0, 2, R"(,"ui_key":"fillKey")"), layer(2, "dot", 16, 16, 8, 8, 0, 2)},
        {solid("fill", "#ff0000", 64, 48, R"(,"ui_key":"fill","ui":{"type":1})"), solid("dot", "#00ff00", 16, 16)},
        extraAssets);
}

inline bool runFfmpeg(const std::string& arguments)
{
    return std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments).c_str()) == 0;
}

struct Rgb {
    int r, g, b;
};

inline ::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance = 8)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
        && std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.r << "," << actual.g << "," << actual.b << ") expected ("
                                         << expected.r << "," << expected.g << "," << expected.b << ")";
}

// An edit of w x h at 25 fps, 4 s long, drawn and read back whole.
struct Edit {
    Edit(int w = 64, int h = 48)
        : manager(NQJXOptions(w, h, 25), false, 0, -1)
    {
        manager.setDuration(4.0);
    }
    ~Edit() { std::free(frame); }
    NQEditManagerInternal* session() { return manager.internal(); }

    // A template track of the folder in a new group at time 0 (null with a failure when refused).
    NQTemplateTrackImpl* add(
        const std::string& folder, double duration = 0.0, bool timeExtend = false, bool grouped = true)
    {
        NQJX_ERROR_CODE error = NQJX_ERROR;
        NQJXTemplateTrack* track = session()->createTemplateTrack(
            NQJXResource(NQJXResourceTypeTemplate, folder), duration, timeExtend, &error);
        EXPECT_EQ(error, NQJX_NO_ERROR) << folder;
        if (track == nullptr) {
            return nullptr;
        }
        if (grouped) {
            EXPECT_TRUE(session()->addGroupAtIndex(-1)->addTrack(track, 0.0));
        }
        return dynamic_cast<NQTemplateTrackImpl*>(track);
    }
    bool draw(long long index)
    {
        std::free(frame);
        frame = nullptr;
        manager.setCurrentFrame(index);
        frame = static_cast<uint8_t*>(manager.drawToMemory(width, height, true));
        return frame != nullptr;
    }
    Rgb at(int x, int y) const
    {
        const uint8_t* p = frame + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    NQJXEditManager manager;
    uint8_t* frame = nullptr;
    int width = 0;
    int height = 0;
};

} // namespace templatetest
