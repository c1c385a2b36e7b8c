/*
 * Sends HTTPS requests through one shared network manager, and uploads through a manager of their
 * own, and turns each finished reply into a callback, a log line, a prompt or a cached image. A
 * request passes the https check, gets the extra certificate authorities, is posted or fetched and
 * is then put under time and size limits that may abort it. The limits leave their reason as a
 * property on the reply, which the error classification and the log text read later. JSON calls
 * are built on the plain POST, while image calls share a table of tasks, guarded by a semaphore,
 * in which callers for one address wait for a single download. Callbacks run from the event loop,
 * after the call that asked for them has returned.
 */
#include "Model/NetworkUtils.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QHttpMultiPart>
#include <QImageReader>
#include <QJsonDocument>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include "Helper/CacheUtils.h"
#include "Helper/PrivateLog.h"
#include "Model/GlobalSettingModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Stays null until manager() is first called; setManager deletes it on replacement, so a pointer
// kept from an earlier manager() call does not outlive the change.
QNetworkAccessManager* gManager = nullptr;
NetworkUtils::PromptHandler gPromptHandler;
// Read each time a request is built, so a change reaches later requests but not those already
// under way.
QList<QSslCertificate> gAuthorities;

// Reply properties set when the client itself ends a transfer.
const char* const kTimedOutProperty = "nqTimedOut";
const char* const kTooLargeProperty = "nqTooLarge";
// Set when the TLS set-up refused the server's certificate.
const char* const kCertificateProperty = "nqCertificateRefused";
// The key of the client's own failure objects.
const char* const kClientFailureKey = "clientFailure";

// Zero and negative settings count as unset: a time-out of 0 would otherwise end every transfer at
// once. For example, 0 with a fallback of 30000 gives 30000, while 5 stays 5.
int PositiveSetting(const char* key, int fallback)
{
    const int value = GlobalSettingModel::IntValue(QString::fromLatin1(key), fallback);
    return value > 0 ? value : fallback;
}

// Ends reply when nothing moved for the idle time, when the whole transfer outlasts the total time, or when its
// body (announced or received) exceeds maxBytes.
void GuardReply(QNetworkReply* reply, qint64 maxBytes)
{
    const int idleMs = PositiveSetting("web/transferTimeoutMs", NetworkUtils::kDefaultTransferTimeoutMs);
    const int totalMs = PositiveSetting("web/requestTimeoutMs", NetworkUtils::kDefaultRequestTimeoutMs);
    // Both timers are children of the reply and go with it, so neither can fire for a reply that
    // has been deleted.
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(idleMs);
    auto* total = new QTimer(reply);
    total->setSingleShot(true);
    total->setInterval(totalMs);
    // The property must be set before abort(), because abort() emits finished at once and the
    // handlers connected there read the property to tell a time-out from another cancellation. A
    // finished reply is left alone, so a late timer cannot relabel its result.
    const auto timedOut = [reply]() {
        if (!reply->isFinished()) {
            reply->setProperty(kTimedOutProperty, true);
            reply->abort();
        }
    };
    QObject::connect(idle, &QTimer::timeout, reply, timedOut);
    QObject::connect(total, &QTimer::timeout, reply, timedOut);
    const auto tooLarge = [reply]() {
        if (!reply->isFinished()) {
            reply->setProperty(kTooLargeProperty, true);
            reply->abort();
        }
    };
    // Acts on the announced length as soon as the headers are in, before the body has to arrive. A
    // missing or unreadable header leaves known false, and the count of received bytes decides
    // instead.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLarge]() {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > maxBytes) {
            tooLarge();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [idle, maxBytes, tooLarge](qint64 received, qint64 size) {
            // Restarting the single-shot timer sets its countdown back to the full idle time. The
            // total timer is never restarted, so a slow but steady transfer still ends at the
            // total limit.
            idle->start();
            // A body of exactly maxBytes passes: with the 4 MiB cap, 4194304 bytes are accepted
            // and 4194305 are not. An unknown size is reported as -1 and never trips the second
            // test.
            if (received > maxBytes || size > maxBytes) {
                tooLarge();
            }
        });
    // Without this a long upload would look idle, since no reply bytes arrive while the request
    // body is still going out.
    QObject::connect(reply, &QNetworkReply::uploadProgress, idle, [idle](qint64, qint64) { idle->start(); });
    // Verification stays on: the errors are only remembered, so that the failure is named as what it is.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError>& errors) {
        QStringList texts;
        for (const QSslError& error : errors) {
            texts << error.errorString();
        }
        // Nothing here calls ignoreSslErrors, so the handshake still fails afterwards; the stored
        // text lets GetNetWorkError and ErrorText tell a refused certificate from a handshake that
        // broke for another reason.
        reply->setProperty(kCertificateProperty, texts.join(QStringLiteral("; ")));
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [idle, total]() {
        idle->stop();
        total->stop();
    });
    idle->start();
    total->start();
}

// The reply's error text, naming the client's own reasons for ending it.
QString ErrorText(QNetworkReply* reply)
{
    // The client's own reasons come first, because after abort() the reply itself reports only
    // that the operation was cancelled.
    if (reply->property(kTimedOutProperty).toBool()) {
        return QStringLiteral("transfer timed out");
    }
    if (reply->property(kTooLargeProperty).toBool()) {
        return QStringLiteral("reply too large");
    }
    const QString certificate = reply->property(kCertificateProperty).toString();
    if (!certificate.isEmpty()) {
        return QStringLiteral("certificate refused: ") + certificate;
    }
    return reply->errorString();
}

// The request's TLS settings with the extra authorities; peer verification stays on.
void TrustAuthorities(QNetworkRequest& request)
{
    // With no extra authorities the request keeps its default TLS configuration untouched.
    if (gAuthorities.isEmpty()) {
        return;
    }
    QSslConfiguration config = request.sslConfiguration();
    // setCaCertificates replaces the whole list, so the system's authorities are added back; with
    // gAuthorities alone, servers certified by a system authority would be refused.
    config.setCaCertificates(QSslConfiguration::systemCaCertificates() + gAuthorities);
    request.setSslConfiguration(config);
}

// f, skipped once receiver (when one was given) is destroyed.
template <typename Arg> std::function<void(Arg)> BoundTo(const std::function<void(Arg)>& f, const QObject* receiver)
{
    // Without a receiver the function is handed back as it is, with neither the lifetime check nor
    // the check for an empty function, so the caller must keep alive whatever it captures.
    if (receiver == nullptr) {
        return f;
    }
    // QPointer turns null by itself when the object is destroyed, so the wrapper can be called at
    // any later time on the receiver's thread and then does nothing.
    QPointer<QObject> guard(const_cast<QObject*>(receiver));
    return [f, guard](Arg value) {
        if (guard && f) {
            f(value);
        }
    };
}

// The image in the file; null when it does not decode or has more than kMaxImagePixels pixels.
QImage ReadImage(const QString& path)
{
    QImageReader reader(path);
    // The format is taken from the file's bytes, so a cache file whose suffix does not match its
    // content still decodes.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size comes from the image header, so an oversized picture is turned down before memory
    // is spent on its pixels. The cast keeps the product in 64 bits: 65536 by 65536 would overflow
    // an int. 4096 by 4096 is just allowed, 8192 by 4096 is not. A format that cannot tell its
    // size beforehand is refused too.
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > NetworkUtils::kMaxImagePixels) {
        return QImage();
    }
    const QImage image = reader.read();
    // Checks the pixels really decoded, in case they differ from the header. A failed read gives a
    // 0 by 0 image, which passes this test and is returned as the null image that callers look
    // for.
    if (static_cast<qint64>(image.width()) * image.height() > NetworkUtils::kMaxImagePixels) {
        return QImage();
    }
    return image;
}

QString AddressSetting(const char* key)
{
    return GlobalSettingModel::StringValue(QString::fromLatin1(key), QString());
}

// The object of a failure the client prompts for.
QJsonObject FailureObject(const QString& message)
{
    // The mark is what IsClientFailure looks for, so this object belongs only to failures that are
    // followed by showErrorPromptBox.
    return QJsonObject{{"errno", -1}, {"errormsg", message}, {kClientFailureKey, true}};
}

} // namespace

NetworkUtils::ImageDownloadTask::ImageDownloadTask(const QString& u)
    : url(u)
{
}

void NetworkUtils::ImageDownloadTask::addCallback(const ImageCallback& callback)
{
    mLock.wait();
    mCallbacks.append(callback);
    mLock.signal();
}

void NetworkUtils::ImageDownloadTask::clearCallbacks()
{
    // The list and the image are copied under the lock and the callbacks run after it is released,
    // so a callback may register another on this task without waiting for a lock its own caller
    // holds. Emptying the list first is what makes each callback run only once.
    mLock.wait();
    const QList<ImageCallback> callbacks = mCallbacks;
    mCallbacks.clear();
    const QImage copy = image;
    mLock.signal();
    for (const ImageCallback& callback : callbacks) {
        if (callback) {
            callback(copy);
        }
    }
}

NetworkUtils::NetworkUtils() = default;

NetworkUtils* NetworkUtils::shared()
{
    // Created on first use and never deleted, so lambdas that capture the instance stay valid
    // until the process ends.
    static NetworkUtils* instance = new NetworkUtils();
    return instance;
}

QNetworkAccessManager* NetworkUtils::manager()
{
    // The manager belongs to the thread of the first caller, as any QObject does, so requests have
    // to be made from that thread.
    if (gManager == nullptr) {
        gManager = new QNetworkAccessManager();
    }
    return gManager;
}

void NetworkUtils::setManager(QNetworkAccessManager* m)
{
    // Passing the manager already in use must not delete it. Any other one is deleted here, so m
    // has to be heap-allocated and owned by nobody else.
    if (gManager != m) {
        delete gManager;
    }
    gManager = m;
}

void NetworkUtils::setTrustedCertificates(const QList<QSslCertificate>& authorities)
{
    gAuthorities = authorities;
}

QString NetworkUtils::serviceAddress()
{
    return AddressSetting("web/serviceAddress");
}

QString NetworkUtils::uploadAddress()
{
    return AddressSetting("web/uploadAddress");
}

QString NetworkUtils::communityAddress()
{
    return AddressSetting("web/communityAddress");
}

QString NetworkUtils::serviceUrl(const QString& path)
{
    QString base = serviceAddress();
    if (base.isEmpty()) {
        // An empty result fails IsSecureUrl, so a request made with it is turned down before
        // anything is sent.
        return QString();
    }
    if (!base.endsWith('/')) {
        base += '/';
    }
    // Only one leading slash is dropped: base "B" with "/x/y" and base "B/" with "x/y" both give
    // "B/x/y", but "//x" gives "B//x".
    return base + (path.startsWith('/') ? path.mid(1) : path);
}

bool NetworkUtils::IsSecureUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    // QUrl returns the scheme in lower case, so "HTTPS" passes as well. The requests, image
    // downloads and uploads here all go through this test before they touch the network.
    return parsed.isValid() && parsed.scheme() == "https" && !parsed.host().isEmpty();
}

QByteArray NetworkUtils::RequestBody(const QMap<QString, QVariant>& parameters)
{
    if (parameters.isEmpty()) {
        return QByteArray();
    }
    return QJsonDocument::fromVariant(QVariant(parameters)).toJson();
}

NetworkStatusError NetworkUtils::GetNetWorkError(QNetworkReply* reply)
{
    if (reply == nullptr) {
        return NetworkNoReply;
    }
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return NetworkNoError;
    case QNetworkReply::OperationCanceledError:
        // Both limits end in abort() and hence in this code: a time-out becomes NetworkNoResponse,
        // an oversized reply NetworkOtherFailure.
        return reply->property(kTimedOutProperty).toBool() ? NetworkNoResponse : NetworkOtherFailure;
    // HTTP error statuses arrive here as reply errors as well: 500 and 401 fall in this group,
    // while 404 has a code that is not listed and ends as NetworkOtherFailure.
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::UnknownServerError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
        return NetworkServerFailure;
    case QNetworkReply::SslHandshakeFailedError:
        // The property exists only if sslErrors was emitted; a handshake that broke off without
        // certificate errors counts as no response.
        return reply->property(kCertificateProperty).isValid() ? NetworkCertificateRefused : NetworkNoResponse;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return NetworkNoResponse;
    default:
        return NetworkOtherFailure;
    }
}

bool NetworkUtils::IsClientFailure(const QJsonObject& reply)
{
    // An object without the key gives false, and getPostRequestToJson strips the key from server
    // replies, so a server cannot pass its answer off as a client failure.
    return reply.value(QLatin1String(kClientFailureKey)).toBool();
}

QString NetworkUtils::PromptText(NetworkStatusError status)
{
    switch (status) {
    case NetworkServerFailure:
        return QApplication::translate("Language", "Unable to connect to remote server.");
    case NetworkNoResponse:
        return QApplication::translate("Language", "The server did not respond to the request you sent.");
    case NetworkNoReply:
        return QApplication::translate("Language", "No relevant data loaded, please try again later.");
    case NetworkCertificateRefused:
        return QApplication::translate(
            "Language", "The server's certificate was refused: the connection would not be safe, so nothing was sent.");
    // Also reached with NetworkNoError, which getPostRequestToJson passes when the transfer went
    // well but the body was not a JSON object.
    default:
        return QApplication::translate("Language", "Network Connection Failure");
    }
}

void NetworkUtils::setPromptHandler(const PromptHandler& handler)
{
    gPromptHandler = handler;
}

QString NetworkUtils::logFilePath()
{
    const QString folder = CacheUtils::cacheFolder();
    return folder.isEmpty() ? QString() : folder + "/jx_net_diag.log";
}

bool NetworkUtils::getPostRequest(const QString& url, const ReplyCallback& callback,
    const QMap<QString, QVariant>& parameters, const QObject* receiver)
{
    if (!IsSecureUrl(url)) {
        qWarning() << "Refused a request to an address that is not https:" << url;
        return false;
    }
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setRawHeader("Content-Type", "application/json");
    TrustAuthorities(request);
    QNetworkReply* reply = manager()->post(request, RequestBody(parameters));
    // Guarded before finishWith connects the callback: slots run in order of connection, so the
    // timers are already stopped when the callback runs, even if it opens a modal box with its own
    // event loop.
    GuardReply(reply, kMaxJsonReplyBytes);
    finishWith(reply, callback, receiver);
    return true;
}

bool NetworkUtils::getRequest(const QString& url, const ReplyCallback& callback, const QObject* receiver)
{
    if (!IsSecureUrl(url)) {
        qWarning() << "Refused a request to an address that is not https:" << url;
        return false;
    }
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    TrustAuthorities(request);
    QNetworkReply* reply = manager()->get(request);
    GuardReply(reply, kMaxJsonReplyBytes);
    finishWith(reply, callback, receiver);
    return true;
}

void NetworkUtils::finishWith(QNetworkReply* reply, const ReplyCallback& callback, const QObject* receiver)
{
    const ReplyCallback bound = BoundTo(callback, receiver);
    connect(reply, &QNetworkReply::finished, this, [reply, bound]() {
        // The reply is released whether or not the receiver still exists, because only the
        // callback is bound to it. A callback must take what it needs from the reply during the
        // call and not keep the pointer.
        bound(reply);
        reply->deleteLater();
    });
}

void NetworkUtils::getPostRequestToJson(const QString& url, const JsonCallback& callback,
    const QMap<QString, QVariant>& parameters, const QObject* receiver)
{
    const JsonCallback bound = BoundTo(callback, receiver);
    const auto handle = [this, url, bound](QNetworkReply* reply) {
        const NetworkStatusError status = GetNetWorkError(reply);
        writeLogLine(url, reply, status);
        if (status != NetworkNoError) {
            // The caller hears of the failure before the prompt opens, since the modal box blocks
            // until it is closed.
            bound(FailureObject("network request failed"));
            showErrorPromptBox(status);
            return;
        }
        QByteArray body = reply->read(kMaxJsonReplyBytes);
        // Cuts the body at the first zero byte: an object followed by a zero byte and padding
        // parses as the object alone, where the trailing bytes would make the parser report an
        // error.
        const int nul = body.indexOf('\0');
        if (nul >= 0) {
            body.truncate(nul);
        }
        QJsonParseError error;
        // The trip through QString replaces invalid UTF-8 sequences with the replacement
        // character, so one bad byte inside a string does not make the whole reply unreadable. An
        // empty body or a top-level array still counts as a failure.
        const QJsonDocument document = QJsonDocument::fromJson(QString::fromUtf8(body).toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            bound(FailureObject("reply is not a JSON object"));
            showErrorPromptBox(NetworkNoError);
            return;
        }
        // Only the client's own failures carry its mark.
        QJsonObject object = document.object();
        object.remove(QLatin1String(kClientFailureKey));
        bound(object);
    };
    // With a receiver given, the whole handling (prompt included) is dropped once it is gone.
    if (getPostRequest(url, handle, parameters, receiver)) {
        return;
    }
    const QString message
        = url.isEmpty() ? QStringLiteral("web service address is not set") : QStringLiteral("address is not https");
    qWarning() << "Nothing sent:" << message;
    // Nothing was sent and no prompt follows: the object carries no mark of a prompted failure.
    QTimer::singleShot(0, this, [bound, message]() { bound(QJsonObject{{"errno", -1}, {"errormsg", message}}); });
}

void NetworkUtils::writeLogLine(const QString& url, QNetworkReply* reply, NetworkStatusError status) const
{
    const QString path = logFilePath();
    if (path.isEmpty()) {
        return;
    }
    // A null reply is logged with error code -1 and HTTP status 0. The status is also 0 when the
    // transfer failed before any HTTP answer came.
    const int code = reply != nullptr ? static_cast<int>(reply->error()) : -1;
    const QString errorString = reply != nullptr ? ErrorText(reply) : QString();
    const int httpStatus = reply != nullptr ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    const QStringList fields{QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"), "url=" + url,
        "errCode=" + QString::number(code), "errString=" + errorString,
        "netType=" + QString::number(static_cast<int>(status)), "httpStatus=" + QString::number(httpStatus),
        QString("sslSupported=") + (QSslSocket::supportsSsl() ? "1" : "0"),
        "sslVer=" + QSslSocket::sslLibraryVersionString()};
    AppendPrivateLog(path, (fields.join(" | ") + "\n").toUtf8());
}

void NetworkUtils::showErrorPromptBox(NetworkStatusError status)
{
    const QString text = PromptText(status);
    // With a handler installed no window is created and the call does not block beyond the handler
    // itself.
    if (gPromptHandler) {
        gPromptHandler(status, text);
        return;
    }
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Used when no window of the application is active. The class is matched by its full
            // meta-object name, so renaming it or moving it to another namespace silently ends the
            // match and leaves the box without a parent.
            if (widget->isVisible() && widget->inherits("NQVideoEngine::Fennick::MainDialog")) {
                parent = widget;
                break;
            }
        }
    }
    QMessageBox box(QMessageBox::Information, QApplication::translate("Language", "Network Error"), text,
        QMessageBox::Ok, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setWindowFlags(box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    box.setDefaultButton(QMessageBox::Ok);
    box.setModal(true);
    box.show();
    box.raise();
    box.activateWindow();
    // Runs a nested event loop until the box is closed, so other replies and timers are handled
    // meanwhile and may call back into this object.
    box.exec();
}

QImage NetworkUtils::cacheImage(const QString& url, const ImageCallback& callback, const QObject* receiver)
{
    const ImageCallback bound = BoundTo(callback, receiver);
    if (!IsSecureUrl(url)) {
        qWarning() << "Refused an image address that is not https:" << url;
        QTimer::singleShot(0, this, [bound]() { bound(QImage()); });
        return QImage();
    }
    // Held over the lookup, the failure check, the read from disk and the insertion, so two
    // callers cannot both start a download for one address. Every return below has to signal it
    // first.
    mTableLock.wait();
    auto found = mTable.find(url);
    if (found != mTable.end()) {
        ImageDownloadTask* task = found.value();
        const QImage image = task->image;
        // An entry with a null image is still being downloaded, so the caller joins its waiting
        // list. With an image present the callback is not registered, since the result is returned
        // directly. The task's lock is taken inside the table lock here, so code holding a task's
        // lock must not ask for the table's.
        if (image.isNull()) {
            task->addCallback(bound);
        }
        mTableLock.signal();
        return image;
    }
    // A download that failed lately is not tried again until the retry delay has passed.
    const auto failed = mFailedAt.constFind(url);
    if (failed != mFailedAt.constEnd()) {
        const qint64 delay = PositiveSetting("web/imageRetryDelayMs", kDefaultImageRetryDelayMs);
        // With a delay of 60000, a failure at 1000 ms is answered with a null image up to 60999
        // ms; at 61000 ms the record is dropped and the download starts anew.
        if (QDateTime::currentMSecsSinceEpoch() - failed.value() < delay) {
            mTableLock.signal();
            QTimer::singleShot(0, this, [bound]() { bound(QImage()); });
            return QImage();
        }
        mFailedAt.remove(url);
    }
    ImageDownloadTask* task = new ImageDownloadTask(url);
    // Entered before the request is made, so that later calls for this address find the task and
    // wait for it.
    mTable.insert(url, task);
    const QString path = CacheUtils::cacheImagePath(url);
    if (!path.isEmpty() && QFile::exists(path)) {
        task->image = ReadImage(path);
        if (!task->image.isNull()) {
            const QImage image = task->image;
            mTableLock.signal();
            return image;
        }
        // A file that does not decode, or decodes too large, is fetched again.
        QFile::remove(path);
    }
    // Registered before the lock is released, so the task is complete when another caller or the
    // finished download finds it.
    task->addCallback(bound);
    mTableLock.signal();

    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    TrustAuthorities(request);
    QNetworkReply* reply = manager()->get(request);
    GuardReply(reply, kMaxImageReplyBytes);
    connect(reply, &QNetworkReply::finished, this, [this, url, reply]() { imageDownloaded(url, reply); });
    return QImage();
}

void NetworkUtils::imageDownloaded(const QString& url, QNetworkReply* reply)
{
    mTableLock.wait();
    // Null when deleteImage or clearImageCache dropped the entry during the download; the body is
    // then not stored, and only the reply is released.
    ImageDownloadTask* task = mTable.value(url, nullptr);
    bool ok = reply->error() == QNetworkReply::NoError;
    if (ok && task != nullptr) {
        const QString path = CacheUtils::cacheImagePath(url);
        // QSaveFile writes to a temporary file and swaps it in on commit, so a half-written image
        // never appears under the cache path.
        QSaveFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::WriteOnly)) {
            file.write(reply->read(kMaxImageReplyBytes));
            file.commit();
        }
        // The image is read back from the file, so a download meets the same format and pixel
        // limits as a cache hit. Without a cache path nothing can be read back, and the download
        // counts as failed.
        task->image = path.isEmpty() ? QImage() : ReadImage(path);
        if (task->image.isNull()) {
            QFile::remove(path);
            ok = false;
        }
    }
    if (!ok && task != nullptr) {
        mTable.remove(url);
        // Recorded under the same lock as the removal and before the callbacks run, so a callback
        // that asks for the address again gets the delayed null answer instead of starting an
        // endless chain of downloads.
        mFailedAt.insert(url, QDateTime::currentMSecsSinceEpoch());
    }
    mTableLock.signal();
    reply->deleteLater();
    if (task != nullptr) {
        // Runs after the table lock is released, because a callback may call cacheImage, which
        // takes that lock.
        task->clearCallbacks();
        // A failed task has left the table and has no other owner, so it is deleted here, after
        // its callbacks; a successful one stays in the table as the cached image.
        if (!ok) {
            delete task;
        }
    }
}

void NetworkUtils::deleteImage(const QString& url)
{
    mTableLock.wait();
    mTable.remove(url);
    // Forgetting the failure time lets the next cacheImage call try at once instead of waiting out
    // the retry delay.
    mFailedAt.remove(url);
    mTableLock.signal();
}

void NetworkUtils::clearImageCache()
{
    mTableLock.wait();
    // Tasks still downloading are deleted too; imageDownloaded looks its task up by address rather
    // than keeping a pointer, so it finds none when such a reply finishes.
    qDeleteAll(mTable);
    mTable.clear();
    mFailedAt.clear();
    mTableLock.signal();
}

void NetworkUtils::OpenUrlInDefaultBrowser(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

QHttpPart buildPart(const QString& name, const QByteArray& body)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QString("form-data; name=\"%1\"").arg(name));
    part.setBody(body);
    return part;
}

QHttpMultiPart* getBody(const QString& key, const QString& token, const QByteArray& file)
{
    // Created without a parent, so the caller owns the form and must keep it alive until the
    // transfer has ended. Key and token are sent as Latin-1, and characters outside that set do
    // not survive.
    QHttpMultiPart* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(buildPart("key", key.toLatin1()));
    form->append(buildPart("token", token.toLatin1()));
    QHttpPart filePart;
    filePart.setHeader(
        QNetworkRequest::ContentDispositionHeader, QString("form-data; name=\"file\"; filename=\"file1.png\""));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QString("application/octet-stream"));
    filePart.setRawHeader("Content-Transfer-Encoding", "binary");
    filePart.setBody(file);
    form->append(filePart);
    return form;
}

QiNiuUploadManager::QiNiuUploadManager(QObject* parent)
    : QObject(parent)
    , mManager(new QNetworkAccessManager(this))
{
    connect(mManager, &QNetworkAccessManager::finished, this, [this](QNetworkReply* reply) {
        // Emitted for failed uploads as well, and the signal carries no status, so a receiver has
        // to judge success from the body, which may be empty.
        emit uploadFinished(reply->read(NetworkUtils::kMaxJsonReplyBytes));
        reply->deleteLater();
    });
}

bool QiNiuUploadManager::put(const QByteArray& file, const QString& key, const QString& token)
{
    const QString url = NetworkUtils::uploadAddress();
    if (!NetworkUtils::IsSecureUrl(url)) {
        qWarning() << "Nothing uploaded: the upload address is not set or not https";
        return false;
    }
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    TrustAuthorities(request);
    QHttpMultiPart* form = getBody(key, token, file);
    QNetworkReply* reply = mManager->post(request, form);
    // The form must outlive the sending, and as a child of the reply it is deleted together with
    // it.
    form->setParent(reply);
    // The size cap applies to the server's answer, not to the file. The total time does include
    // sending, so by default an upload has to be done within 120 seconds however steadily it
    // moves.
    GuardReply(reply, NetworkUtils::kMaxJsonReplyBytes);
    // True means only that the upload has started; its outcome comes later through uploadFinished.
    return true;
}

} // namespace Fennick
} // namespace NQVideoEngine
