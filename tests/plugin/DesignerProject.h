// A host project named and sized as designers make them: a 1920 x 1080 composition at 29.97 fps for 10.01 s
// holding the text layer "标题 Title", a precomposition at 23.976 fps, the phone picture "IMG_2043.JPG" as a
// wallpaper under a linear wipe that wipes nothing, and the clip "Clip 01.mp4" with sound; the media made by the
// ffmpeg command line.
#pragma once

#include <QString>

namespace PluginTest {

// Item ids of the designer's project.
enum DesignerItem {
    kDesignerMainComp = 1,
    kDesignerPrecomp = 2,
    kDesignerClip = 3,
    kDesignerPicture = 4,
};
// Layer ids of the main composition.
enum DesignerLayer {
    kDesignerTitleLayer = 1,
    kDesignerClipLayer = 2,
    kDesignerPrecompLayer = 3,
    kDesignerPictureLayer = 4,
};

// Makes the media in folder and writes the project fixture beside them; the fixture's path, or an empty string
// (with a test failure) when the media cannot be made.
QString WriteDesignerProject(const QString& folder);

} // namespace PluginTest
