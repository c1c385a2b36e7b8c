/*
 * Makes a project on disk for tests to open: ffmpeg renders a still and a clip, then a fixed JSON
 * description of compositions, layers and footage is written beside them. Nothing is filled into
 * the JSON, so its footage paths, item ids and layer ids must agree by hand with the file names in
 * WriteDesignerProject and with the enums in the header. The media come first and the JSON last,
 * and a failed ffmpeg run ends the work with an empty path.
 */
#include "DesignerProject.h"

#include <string>

#include <QDir>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"

namespace PluginTest {

namespace {

// Runs the ffmpeg command line with the arguments; false, with a test failure naming its output, when it fails.
bool Ffmpeg(const std::string& arguments)
{
    std::string output;
    // 2>&1 puts ffmpeg's error stream into output, so the failure below can show it. -nostdin
    // stops ffmpeg from reading the test's input, and -y overwrites earlier files instead of
    // asking.
    const int status = RunCommand("ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments + " 2>&1", &output);
    // Not an ASSERT_EQ, which cannot be used in a function that returns a value; the caller stops
    // on the false result instead.
    EXPECT_EQ(status, 0) << arguments << ": " << output;
    return status == 0;
}

// The fixture: the text's style as the host's script objects give it, in the Chinese font the machine has.
const char kProject[] = R"({
  "path": "Designer Project.aep",
  "active_item": 1,
  "items": [
    {"id": 1, "name": "Main Comp 1", "type": "comp", "width": 1920, "height": 1080,
     "comp": {"frame_rate": 29.97, "duration": 10.01, "current_time": 2.5, "layers": [
       {"id": 1, "name": "标题 Title", "object_type": "text", "duration": 10.01,
        "streams": [
          {"match_name": "ADBE Text Properties", "name": "Text", "grouping": "named", "children": [
            {"match_name": "ADBE Text Document", "name": "Source Text", "type": 12, "value": "标题 Title",
             "document": {"font": "WenQuanYiMicroHei", "fontFamily": "WenQuanYi Micro Hei", "fontStyle": "Regular",
                          "fontLocation": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                          "fontSize": 96, "applyFill": true, "fillColor": [1, 1, 1], "applyStroke": false,
                          "strokeColor": [0, 0, 0], "strokeWidth": 0, "strokeOverFill": false,
                          "justification": "CENTER_JUSTIFY", "tracking": 0, "leading": 115.2,
                          "baselineShift": 0, "fauxBold": false, "fauxItalic": false, "boxText": false,
                          "pointText": true, "baselineLocs": [-240, 0, 240, 0]}}]}]},
       {"id": 2, "name": "Clip 01.mp4", "source_item": 3, "flags": ["video", "audio", "effects"],
        "duration": 5},
       {"id": 3, "name": "Pre-comp 1", "source_item": 2, "in_point": 5, "offset": 5, "duration": 5.01},
       {"id": 4, "name": "IMG_2043.JPG", "source_item": 4, "flags": ["video", "effects"], "duration": 10.01,
        "streams": [
          {"match_name": "ADBE Effect Parade", "grouping": "indexed", "children": [
            {"match_name": "ADBE Linear Wipe", "name": "Linear Wipe", "grouping": "named", "children": [
              {"match_name": "ADBE Linear Wipe-0001", "type": 5, "value": 0},
              {"match_name": "ADBE Linear Wipe-0002", "type": 5, "value": 90},
              {"match_name": "ADBE Linear Wipe-0003", "type": 5, "value": 0}]}]}]}
     ]}},
    {"id": 2, "name": "Pre-comp 1", "type": "comp", "width": 1920, "height": 1080,
     "comp": {"frame_rate": 23.976, "duration": 5.01, "layers": [
       {"id": 1, "name": "Dark Gray Solid 1", "source_item": 6, "duration": 5.01}
     ]}},
    {"id": 3, "name": "Clip 01.mp4", "type": "footage", "width": 1920, "height": 1080, "file": "Footage/Clip 01.mp4",
     "item_flags": ["video", "audio"], "fps": 29.97, "parent_folder": 5},
    {"id": 4, "name": "IMG_2043.JPG", "type": "footage", "width": 4032, "height": 3024,
     "file": "Footage/IMG_2043.JPG", "still": true, "parent_folder": 5},
    {"id": 5, "name": "Footage", "type": "folder"},
    {"id": 6, "name": "Dark Gray Solid 1", "type": "solid", "width": 1920, "height": 1080,
     "color": [0.2, 0.2, 0.2], "parent_folder": 7},
    {"id": 7, "name": "Solids", "type": "folder"}
  ]
}
)";

} // namespace

QString WriteDesignerProject(const QString& folder)
{
    const QString footage = folder + "/Footage";
    // ffmpeg does not create missing folders. This also makes folder itself, which the JSON goes
    // into.
    QDir().mkpath(footage);
    // The paths stand between single quotes in the commands because of the space in Clip 01.mp4,
    // so folder must not contain a single quote.
    const std::string media = footage.toStdString();
    // A phone's picture and five seconds of 1080p video at 29.97 fps with a tone.
    if (!Ffmpeg("-f lavfi -i testsrc2=size=4032x3024 -frames:v 1 -q:v 3 '" + media + "/IMG_2043.JPG'")
        || !Ffmpeg("-f lavfi -i testsrc2=size=1920x1080:rate=30000/1001:duration=5 -f lavfi -i "
                   "sine=frequency=440:sample_rate=48000:duration=5 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                   "-c:a aac -shortest '"
            + media + "/Clip 01.mp4'")) {
        // The || stops at the first failure, so no clip is rendered after a failed picture and no
        // JSON is written without its media.
        return QString();
    }
    const QString fixture = folder + "/Designer Project.json";
    // The main composition's 10.01 s at 29.97 fps come to 299.9997, the 300 frames the preview
    // test expects; the clip gives way to the precomposition at 5 s, about frame 150.
    WriteFile(fixture, QByteArray(kProject));
    return fixture;
}

} // namespace PluginTest
