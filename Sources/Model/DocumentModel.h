// The one export in progress inside the plug-in: its composition set, and the file-format predicates.
#pragma once

#include <QString>

namespace NQVideoEngine {
namespace Fennick {

class DOM;

class DocumentModel {
public:
    // The process-wide model, created on first use and never destroyed.
    static DocumentModel* Current();
    // The current model's composition set.
    static class DOM* DOM();

    // The lower-cased suffix of the file name is one of avi, mp4, mov, m4v, m4a, mkv, mp3, aac.
    static bool IsSupportedVideoFormat(const QString& path);
    // Likewise: png, jpg, jpeg, bmp, jp2, j2k, gif.
    static bool IsSupportedImageFormat(const QString& path);
    // Likewise: psd, ai.
    static bool IsSupportedLayeredImageSource(const QString& path);
    // Likewise: image formats the engine does not read (tga, tif, tiff, exr, dpx, ...).
    static bool IsUnsupportedImageFormat(const QString& path);
    // Likewise: video and audio formats the engine does not read (flv, wav, wmv, mxf, mpg, ...).
    static bool IsUnsupportedVideoFormat(const QString& path);

    virtual ~DocumentModel();
    DocumentModel(const DocumentModel&) = delete;
    DocumentModel& operator=(const DocumentModel&) = delete;

private:
    DocumentModel();

    class DOM* mDOM;
};

} // namespace Fennick
} // namespace NQVideoEngine
