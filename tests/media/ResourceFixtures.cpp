/*
 * Makes test inputs on disk: pictures rendered by the ffmpeg command line, a text file, a folder,
 * and a template folder with its type number rewritten. Paths made by name are remembered for the
 * life of the process, while a template folder is written again on each call.
 */
#include "ResourceFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "MediaTestSupport.h"

namespace resourcetest {

namespace {

bool makePicture(const std::string& path, bool animated)
{
    // ffmpeg picks the output format from the extension of the path, so one command serves png,
    // jpg, bmp and gif.
    const std::string frames = animated ? "-frames:v 5" : "-frames:v 1";
    return mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=blue:s=16x8:r=10 "
        + frames + " '" + path + "'");
}

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

std::string file(const std::string& name)
{
    // Without this map a second request for "folder" would fail, because mkdir refuses an existing
    // path.
    static std::map<std::string, std::string> made;
    auto it = made.find(name);
    if (it != made.end()) {
        return it->second;
    }
    const std::string path = mediatest::scratchPath(name);
    bool ok = false;
    if (name == "bad.png" || name == "note.txt") {
        ok = writeText(path, "not a picture\n");
    } else if (name == "folder") {
        ok = mkdir(path.c_str(), 0700) == 0;
    } else {
        ok = makePicture(path, name == "anim.gif");
    }
    if (!ok) {
        ADD_FAILURE() << "could not make " << name;
        return "";
    }
    made[name] = path;
    return path;
}

std::string templateOfType(int type)
{
    const std::string source = std::string(NQ_TEST_DATA_DIR) + "/templates/normal/jx.json";
    std::ifstream in(source);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    // The search needs this exact spacing and comma, and replaces the first match: type 128 turns
    // it into "type": 128 with the comma kept.
    const std::string key = "\"type\": 1,";
    const size_t at = json.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the test template has no type";
        return "";
    }
    json.replace(at, key.size(), "\"type\": " + std::to_string(type) + ",");
    const std::string folder = mediatest::scratchPath("template-" + std::to_string(type));
    mkdir(folder.c_str(), 0700);
    writeText(folder + "/jx.json", json);
    return folder;
}

} // namespace resourcetest
