// The one client of the web service: JSON POSTs over HTTPS, a one-line diagnostic log per reply, the
// network-error prompt and the downloaded-image cache.
#pragma once

#include <functional>

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QVariant>

#include "Helper/Semaphore.h"

class QHttpMultiPart;
class QHttpPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace NQVideoEngine {
namespace Fennick {

enum NetworkStatusError {
    NetworkNoError = 0,
    NetworkOtherFailure = 1,
    NetworkServerFailure = 2,
    NetworkNoResponse = 3,
    NetworkNoReply = 4,
    // The server's certificate was refused (not from a trusted authority, or not for the address's host).
    NetworkCertificateRefused = 5
};

class NetworkUtils : public QObject {
    Q_OBJECT
public:
    using ReplyCallback = std::function<void(QNetworkReply*)>;
    using JsonCallback = std::function<void(const QJsonObject&)>;
    using ImageCallback = std::function<void(const QImage&)>;
    using PromptHandler = std::function<void(NetworkStatusError status, const QString& text)>;

    class ImageDownloadTask {
    public:
        explicit ImageDownloadTask(const QString& url);
        void addCallback(const ImageCallback& callback);
        // Runs every callback once, in order of registration, with a copy of the image.
        void clearCallbacks();

        QString url;
        QImage image;

    private:
        Semaphore mLock{1};
        QList<ImageCallback> mCallbacks;
    };

    // Limits of every transfer. The time-outs are the defaults of the settings "web/transferTimeoutMs" (no
    // byte moved for that long) and "web/requestTimeoutMs" (the whole transfer); a request that exceeds one
    // fails as class 3. A reply body past its size cap fails the request.
    static constexpr int kDefaultTransferTimeoutMs = 30000;
    static constexpr int kDefaultRequestTimeoutMs = 120000;
    static constexpr qint64 kMaxJsonReplyBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxImageReplyBytes = 16 * 1024 * 1024;
    static constexpr qint64 kMaxImagePixels = 4096 * 4096;
    // How long a failed image download is answered with a null image before it is tried again; the default of
    // the setting "web/imageRetryDelayMs".
    static constexpr int kDefaultImageRetryDelayMs = 60000;

    static NetworkUtils* shared();
    static QNetworkAccessManager* manager();
    // Replaces the shared manager (taking ownership); null restores a plain one.
    static void setManager(QNetworkAccessManager* manager);
    // Certificate authorities trusted besides the system's.
    static void setTrustedCertificates(const QList<QSslCertificate>& authorities);

    // Settings of the deployment, empty by default: "web/serviceAddress", "web/uploadAddress",
    // "web/communityAddress".
    static QString serviceAddress();
    static QString uploadAddress();
    static QString communityAddress();
    // The service address joined to an endpoint path with exactly one "/" between; empty without an address.
    static QString serviceUrl(const QString& path);
    // An https: URL with a host.
    static bool IsSecureUrl(const QString& url);

    // The POST body: empty for an empty map, else the map as indented JSON with sorted keys.
    static QByteArray RequestBody(const QMap<QString, QVariant>& parameters);
    static NetworkStatusError GetNetWorkError(QNetworkReply* reply);
    // Whether a reply object is the client's own failure (a failed transport or a body that is no JSON object),
    // for which the client shows its network prompt: the caller adds no box of its own.
    static bool IsClientFailure(const QJsonObject& reply);
    static QString PromptText(NetworkStatusError status);
    // Replaces the modal prompt (tests); an empty handler restores it.
    static void setPromptHandler(const PromptHandler& handler);
    static QString logFilePath();

    // Calls back once with the finished reply, then deletes it later; false, and no callback, when the URL is
    // not https: with a host. With a receiver the callback is skipped once the receiver is gone.
    bool getPostRequest(const QString& url, const ReplyCallback& callback, const QMap<QString, QVariant>& parameters,
        const QObject* receiver = nullptr);
    // The same for a GET of url, which carries its query.
    bool getRequest(const QString& url, const ReplyCallback& callback, const QObject* receiver = nullptr);
    // Calls back exactly once (unless the receiver is gone) with the reply's object, or with
    // {"errno": -1, "errormsg": ...} when the request failed, was not sent or its body is not a JSON object.
    void getPostRequestToJson(const QString& url, const JsonCallback& callback,
        const QMap<QString, QVariant>& parameters, const QObject* receiver = nullptr);
    void showErrorPromptBox(NetworkStatusError status);

    // The image at once when it is known, else a null image and one later callback (null on failure). Images
    // of more than kMaxImagePixels pixels count as failures, also when read from the cache folder.
    QImage cacheImage(const QString& url, const ImageCallback& callback, const QObject* receiver = nullptr);
    void deleteImage(const QString& url);
    void clearImageCache();
    static void OpenUrlInDefaultBrowser(const QString& url);

private:
    NetworkUtils();
    void prepare(QNetworkRequest& request) const;
    void finishWith(QNetworkReply* reply, const ReplyCallback& callback, const QObject* receiver);
    void imageDownloaded(const QString& url, QNetworkReply* reply);
    void writeLogLine(const QString& url, QNetworkReply* reply, NetworkStatusError status) const;

    Semaphore mTableLock{1};
    QMap<QString, ImageDownloadTask*> mTable;
    // Image URLs whose download failed, with the time of the failure (ms since the epoch).
    QMap<QString, qint64> mFailedAt;
    QList<QSslCertificate> mAuthorities;
};

// A form-data part named name.
QHttpPart buildPart(const QString& name, const QByteArray& body);
// The upload form: "key", "token" and the file "file1.png", in that order.
QHttpMultiPart* getBody(const QString& key, const QString& token, const QByteArray& file);

// Uploads one file to the storage upload address.
class QiNiuUploadManager : public QObject {
    Q_OBJECT
public:
    explicit QiNiuUploadManager(QObject* parent);
    // False, with nothing sent, when the upload address is not an https: URL with a host.
    bool put(const QByteArray& file, const QString& key, const QString& token);

signals:
    void uploadFinished(QByteArray body);

private:
    QNetworkAccessManager* mManager;
};

} // namespace Fennick
} // namespace NQVideoEngine
