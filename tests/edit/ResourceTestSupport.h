#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace edittest {

// The scratch folder of this test process inside the test work folder.
inline std::string scratchDir()
{
    static const std::string dir = [] {
        const std::string path = std::string(NQ_TEST_WORK_DIR) + "/edit-resources-" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        return path;
    }();
    return dir;
}

// A folder of the scratch folder, made on first use; named after the test that asks.
inline std::string testDir()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "any";
    const std::string path = scratchDir() + "/" + name;
    mkdir(path.c_str(), 0700);
    return path;
}

inline bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Media made once per process with the ffmpeg command line:
// "rgb.mp4" 2 s of 320x240 red, green and blue at 30 fps with a 440 Hz tone; "rotated.mp4" the same marked
// as rotated by 90 degrees; "pic.png" 64x48; "anim.gif" 40x30, 5 frames at 10 fps; "tone.wav" 1 s of
// 44.1 kHz stereo; "scene.mp4" 2 s of 640x360 moving test pattern at 30 fps with a 440 Hz tone, "bars.mp4" 2 s of
// 640x360 colour bars with a 660 Hz tone.
inline std::string media(const std::string& name)
{
    static std::map<std::string, std::string> made;
    auto it = made.find(name);
    if (it != made.end()) {
        return it->second;
    }
    const std::string quiet = "ffmpeg -hide_banner -loglevel error -nostdin -y ";
    const std::string out = scratchDir() + "/" + name;
    std::string command;
    if (name == "rgb.mp4") {
        command = quiet
            + "-f lavfi -i 'color=c=red:s=320x240:r=30:d=0.7,format=yuv420p' "
              "-f lavfi -i 'color=c=green:s=320x240:r=30:d=0.7,format=yuv420p' "
              "-f lavfi -i 'color=c=blue:s=320x240:r=30:d=0.6,format=yuv420p' "
              "-f lavfi -i sine=frequency=440:sample_rate=44100 "
              "-filter_complex '[0:v][1:v][2:v]concat=n=3:v=1:a=0[v]' -map '[v]' -map 3:a -t 2 "
              "-c:v libx264 -preset ultrafast -c:a aac '"
            + out + "'";
    } else if (name == "rotated.mp4") {
        command = quiet + "-i '" + media("rgb.mp4") + "' -c copy -metadata:s:v:0 rotate=90 '" + out + "'";
    } else if (name == "pic.png") {
        command = quiet + "-f lavfi -i color=c=red:s=64x48 -frames:v 1 '" + out + "'";
    } else if (name == "anim.gif") {
        command = quiet + "-f lavfi -i color=c=green:s=40x30:r=10 -frames:v 5 '" + out + "'";
    } else if (name == "tone.wav") {
        command = quiet + "-f lavfi -i sine=frequency=440:sample_rate=44100 -ac 2 -t 1 '" + out + "'";
    } else if (name == "scene.mp4" || name == "bars.mp4") {
        const bool scene = name == "scene.mp4";
        command = quiet + "-f lavfi -i '" + (scene ? "testsrc2" : "smptebars") + "=s=640x360:r=30:d=2' "
            + "-f lavfi -i sine=frequency=" + (scene ? "440" : "660") + ":sample_rate=44100:duration=2 "
            + "-c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p -c:a aac -shortest '" + out + "'";
    } else if (name == "tone.m4a") {
        command = quiet + "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 1 -c:a aac '" + out + "'";
    }
    if (command.empty() || std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "could not make " << name;
        return "";
    }
    made[name] = out;
    return out;
}

// A package folder holding one JX2 main file: "type" and "mod_type" as given, 200x100 at 25 fps for 50
// frames, and extra top-level members (text after a comma, e.g. "\"trackanim\": {...}").
inline std::string packageFolder(const std::string& name, int templateType, int moduleType,
    const std::string& extra = "", const std::string& prefix = "")
{
    const std::string folder = testDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    std::string json = prefix + "{\"config_v\": 3, \"type\": " + std::to_string(templateType) + ", \"mod_type\": "
        + std::to_string(moduleType) + ", \"uuid\": \"" + name + "-uuid\", \"description\": \"" + name
        + " package\", \"version\": \"1.0\", \"fps\": 25, \"size\": [200, 100], \"duration\": 50, "
          "\"main\": \"main\", \"comps\": [{\"name\": \"main\", \"duration\": 50, \"layers\": []}], \"assets\": []";
    if (!extra.empty()) {
        json += ", " + extra;
    }
    json += "}";
    if (!writeText(folder + "/jx.json", json)) {
        ADD_FAILURE() << "could not write " << folder;
    }
    return folder;
}

// A text bubble package folder: a width x height template of 2 s at 25 fps whose main composition shows a blue
// solid and, above it from the middle, the text asset "title" named by "/bubble/text_source".
inline std::string bubbleFolder(const std::string& name, int width = 240, int height = 120)
{
    const std::string folder = testDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    const std::string size = "[" + w + ", " + h + "]";
    // The template's own text, replaced by the track's.
    const std::string text = ", {\"m\": \"ADBE Text Properties\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Text Document\", "
                             "\"g\": 0, \"t\": 12, \"v\": {\"c\": \"Bubble\", \"s\": 20, \"fi\": \"#FF000000\"}}]}";
    const auto layer = [&](int id, const char* kind, const char* key, const std::string& anchor) {
        const std::string match = std::string(kind) == "3" ? "ADBE Text Layer" : "ADBE AV Layer";
        return std::string("{\"l\": ") + kind + ", \"f\": 7, \"a\": " + std::to_string(id) + ", \"s\": \"" + key
            + "\", \"r\": [0, 0, 2], \"ss\": {\"m\": \"" + match
            + "\", \"g\": 1, \"gs\": [{\"m\": "
              "\"ADBE Transform Group\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Anchor Point\", \"g\": 0, \"t\": 1, "
              "\"v\": "
            + anchor + "}, {\"m\": \"ADBE Position\", \"g\": 0, \"t\": 1, \"v\": [" + std::to_string(width / 2) + ", "
            + std::to_string(height / 2) + ", 0]}]}" + (match == "ADBE Text Layer" ? text : std::string()) + "]}}";
    };
    const std::string json = "{\"config_v\": 3, \"type\": 1024, \"mod_type\": 6, \"uuid\": \"" + name
        + "-uuid\", \"version\": \"1.0\", \"fps\": 25, \"size\": " + size
        + ", \"duration\": 50, \"main\": \"main\", \"comps\": [{\"name\": \"main\", \"id\": 1, \"fps\": 25, "
          "\"duration\": 50, \"size\": "
        + size + ", \"layers\": ["
        + layer(1, "0", "box", "[" + std::to_string(width / 2) + ", " + std::to_string(height / 2) + ", 0]") + ", "
        + layer(2, "3", "title", "[0, 0, 0]")
        + "]}], \"assets\": [{\"key\": \"box\", \"type\": 4, \"name\": \"#2040ff\", \"size\": " + size
        + "}, {\"key\": \"title\", \"type\": 6, \"name\": \"title\", \"size\": " + size
        + "}], \"bubble\": {\"text_source\": "
          "\"title\"}}";
    if (!writeText(folder + "/jx.json", json)) {
        ADD_FAILURE() << "could not write " << folder;
    }
    return folder;
}

} // namespace edittest
