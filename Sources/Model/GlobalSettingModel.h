// The plug-in's persistent user settings: typed reads that give the default when nothing is stored (a read
// writes nothing), writes flushed to disk at once.
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace NQVideoEngine {
namespace Fennick {

class GlobalSettingModel {
public:
    static QSettings* Settings();
    static void Save();
    static bool HasValue(const QString& key);

    static QString StringValue(const QString& key, const QString& def);
    static QStringList StringListValue(const QString& key, const QStringList& def);
    static bool BoolValue(const QString& key, bool def);
    static int IntValue(const QString& key, int def);

    static void SetValue(const QString& key, const QString& value);
    static void SetValue(const QString& key, const QStringList& value);
    static void SetValue(const QString& key, bool value);
    static void SetValue(const QString& key, int value);
};

} // namespace Fennick
} // namespace NQVideoEngine
