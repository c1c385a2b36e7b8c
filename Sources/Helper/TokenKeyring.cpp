#include "Helper/TokenKeyring.h"

#include <QEventLoop>

#include <qt5keychain/keychain.h>

namespace NQVideoEngine {
namespace Fennick {

namespace {

const char* const kService = "JX_Zudezoda";
const char* const kKey = "designer/token";

// Runs a keychain job to its end; true when it finished without error.
bool RunJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setKey(QString::fromLatin1(kKey));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

} // namespace

bool SystemTokenKeyring::store(const QString& token)
{
    QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
    job.setTextData(token);
    return RunJob(job);
}

QString SystemTokenKeyring::read()
{
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
    return RunJob(job) ? job.textData() : QString();
}

void SystemTokenKeyring::remove()
{
    QKeychain::DeletePasswordJob job(QString::fromLatin1(kService));
    RunJob(job);
}

} // namespace Fennick
} // namespace NQVideoEngine
