// Finding the template's background music in the host's selection.
#pragma once

#include <functional>

#include <QString>
#include <QVector>

#include "HostAPI.h"

class QObject;
class QPushButton;
class QWidget;

namespace NQVideoEngine {
namespace Fennick {

class TemplateSettingsDocument;

class BackgroundMusic {
public:
    // The source files of the first selected layer of the active composition when that layer is audio-only
    // footage; without an active composition, the files of the active project item. Host failures are logged
    // and give no candidates.
    static QVector<QString> HostCandidates(SPBasicSuite* suite, int pluginId);
    // Asks the host for the candidates at its next idle call and hands them to done, unless owner is gone by
    // then. Without the plug-in's idle queue it logs an error and does nothing.
    static void FindInHostLater(QObject* owner, std::function<void(const QVector<QString>& candidates)> done);
    // The first file whose suffix is exactly "aac" or "mp3"; empty for none.
    static QString FirstMusicFile(const QVector<QString>& files);
    // A chosen file: the button shows its name and path, the document stores it. Without one the button
    // reads "Add background music" again and no file is stored; with showError the user is told first.
    static void Apply(QWidget* owner, QPushButton* button, TemplateSettingsDocument* document, const QString& path,
        bool showError);
};

} // namespace Fennick
} // namespace NQVideoEngine
