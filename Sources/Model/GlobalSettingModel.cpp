/*
 * Wraps one shared QSettings object behind typed static calls. Each reader checks that the key
 * exists before converting the stored value, and each writer stores and then syncs.
 */
#include "Model/GlobalSettingModel.h"

#include <QSettings>

namespace NQVideoEngine {
namespace Fennick {

// Created on the first call and never deleted. The default constructor takes the organisation and
// application names from QCoreApplication, so these must be set before that call.
QSettings* GlobalSettingModel::Settings()
{
    static QSettings* settings = new QSettings();
    return settings;
}

void GlobalSettingModel::Save()
{
    Settings()->sync();
}

bool GlobalSettingModel::HasValue(const QString& key)
{
    return Settings()->contains(key);
}

// An empty string that was stored is returned as it is; def stands only for a missing key.
QString GlobalSettingModel::StringValue(const QString& key, const QString& def)
{
    if (HasValue(key)) {
        return Settings()->value(key, QVariant()).toString();
    }
    return def;
}

QStringList GlobalSettingModel::StringListValue(const QString& key, const QStringList& def)
{
    if (HasValue(key)) {
        return Settings()->value(key, QVariant()).toStringList();
    }
    return def;
}

bool GlobalSettingModel::BoolValue(const QString& key, bool def)
{
    if (HasValue(key)) {
        return Settings()->value(key, QVariant()).toBool();
    }
    return def;
}

// A stored text that is not a number converts to 0, not to def.
int GlobalSettingModel::IntValue(const QString& key, int def)
{
    if (HasValue(key)) {
        return Settings()->value(key, QVariant()).toInt();
    }
    return def;
}

void GlobalSettingModel::SetValue(const QString& key, const QString& value)
{
    Settings()->setValue(key, value);
    Settings()->sync();
}

void GlobalSettingModel::SetValue(const QString& key, const QStringList& value)
{
    Settings()->setValue(key, value);
    Settings()->sync();
}

void GlobalSettingModel::SetValue(const QString& key, bool value)
{
    Settings()->setValue(key, value);
    Settings()->sync();
}

void GlobalSettingModel::SetValue(const QString& key, int value)
{
    Settings()->setValue(key, value);
    Settings()->sync();
}

} // namespace Fennick
} // namespace NQVideoEngine
