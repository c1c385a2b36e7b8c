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

bool DocumentModel::IsSupportedVideoFormat(const QString& path)
{
    static const QSet<QString> suffixes = {"avi", "mp4", "mov", "m4v", "m4a", "mkv", "mp3", "aac"};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

} // namespace Fennick
} // namespace NQVideoEngine
