#include "Model/DocumentModel.h"

#include <QFileInfo>
#include <QSet>

#include "Model/DOM.h"

namespace NQVideoEngine {
namespace Fennick {

DocumentModel::DocumentModel()
    : mDOM(new class DOM(kDOMTypeJX2))
{
}

DocumentModel::~DocumentModel()
{
    delete mDOM;
}

DocumentModel* DocumentModel::Current()
{
    static DocumentModel* const model = new DocumentModel();
    return model;
}

DOM* DocumentModel::DOM()
{
    return Current()->mDOM;
}

namespace {

bool HasSuffixIn(const QSet<QString>& suffixes, const QString& path)
{
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

bool DocumentModel::IsSupportedVideoFormat(const QString& path)
{
    static const QSet<QString> suffixes = {"avi", "mp4", "mov", "m4v", "m4a", "mkv", "mp3", "aac"};
    return HasSuffixIn(suffixes, path);
}

bool DocumentModel::IsSupportedImageFormat(const QString& path)
{
    static const QSet<QString> suffixes = {"png", "jpg", "jpeg", "bmp", "jp2", "j2k", "gif"};
    return HasSuffixIn(suffixes, path);
}

bool DocumentModel::IsSupportedLayeredImageSource(const QString& path)
{
    static const QSet<QString> suffixes = {"psd", "ai"};
    return HasSuffixIn(suffixes, path);
}

bool DocumentModel::IsUnsupportedImageFormat(const QString& path)
{
    static const QSet<QString> suffixes = {"tga", "hdr", "ppm", "pgm", "eps", "pdf", "tif", "crw", "nef", "raf", "orf",
        "mrw", "dcr", "mos", "raw", "pef", "srf", "dng", "x3f", "cr2", "erf", "rle", "dib", "flm", "tiff", "wmf", "dxf",
        "pcx", "sgi", "rla", "rpf", "cin", "dpx", "ma", "iff", "tdi", "exr", "sxr", "mxr", "pct", "rgbe", "xyze", "egb",
        "pic", "vda", "icb", "vst"};
    return HasSuffixIn(suffixes, path);
}

bool DocumentModel::IsUnsupportedVideoFormat(const QString& path)
{
    static const QSet<QString> suffixes = {"avid", "dv", "img", "ei", "flv", "f4v", "wav", "wmv", "wma", "asf", "red",
        "r3d", "mxf", "mpeg", "mpe", "mpg", "m2v", "mpa", "mp2", "m2a", "mpv", "m2p", "m2t", "m2ts", "swf"};
    return HasSuffixIn(suffixes, path);
}

} // namespace Fennick
} // namespace NQVideoEngine
