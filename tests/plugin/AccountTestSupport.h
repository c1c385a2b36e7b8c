// Helpers of the account tests: a keyring that keeps the token in memory, the login trace's messages.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include "Helper/TokenKeyring.h"
#include "View/DesignerLoginWidget.h"

namespace PluginTest {

class FakeKeyring : public NQVideoEngine::Fennick::TokenKeyring {
public:
    bool store(const QString& token) override
    {
        stored = token;
        return true;
    }
    QString read() override { return stored; }
    void remove() override { stored.clear(); }
    QString stored;
};

// The messages of the login trace, oldest first.
inline QStringList LoginTraceMessages()
{
    QFile file(NQVideoEngine::Fennick::loginTracePath());
    QStringList messages;
    if (!file.open(QIODevice::ReadOnly)) {
        return messages;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int bar = line.indexOf(" | ");
        if (bar >= 0) {
            messages << QString::fromUtf8(line.mid(bar + 3));
        }
    }
    return messages;
}

} // namespace PluginTest
