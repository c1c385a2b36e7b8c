// A background or foreground image of an editable asset: an image file, a solid colour or nothing, with a
// 2-D transform and an opacity; compiled into a PNG of a given size, stored as a compact JSON object.
#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QMatrix>
#include <QPointF>
#include <QSize>
#include <QString>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

class IdleQueue;

class DecorationImageModel {
public:
    enum ContentType { kContentNone = 0, kContentImage = 1, kContentColor = 2 };

    DecorationImageModel();
    // Copies every field; a file decoration then re-reads its file, refreshing the size.
    DecorationImageModel(const DecorationImageModel& other);
    DecorationImageModel& operator=(const DecorationImageModel& other);
    ~DecorationImageModel();

    int contentType() const { return mContentType; }
    // No content, or a size that is not positive.
    bool isEmpty() const;
    // No content and the initial transform; the opacity is kept.
    void clear();

    double opacity() const { return mOpacity; }
    void setOpacity(double opacity) { mOpacity = opacity; }
    // The image file path or the colour name.
    const QString& content() const { return mContent; }
    QSize size() const { return mSize; }
    QPointF anchor() const { return mAnchor; }
    QPointF position() const { return mPosition; }
    QPointF scale() const { return mScale; }
    double rotation() const { return mRotation; }
    void setTransform(const QPointF& anchor, const QPointF& position, const QPointF& scale, double rotation);

    // An image file; an error of the reader before reading leaves no content, an unreadable header the
    // size (-1, -1). done, when set, is called at the end.
    void loadFromFile(const QString& path, std::function<void()> done);
    void loadFromColor(const QColor& colour, const QSize& size, std::function<void()> done);
    // Clears the content type now and, on a later idle call, loads the first selected layer of the active
    // composition (a solid's colour, a composition rendered into the cache folder, a still's file) with its
    // 2-D transform, then calls done. The task holds the decoration's id: a decoration destroyed before it
    // runs is skipped, done included. The first form uses the plug-in's queue and host.
    void loadFromLayer(std::function<void()> done);
    void loadFromLayer(IdleQueue* queue, SPBasicSuite* pica, int pluginId, std::function<void()> done);

    // A new image (the caller owns it): the colour area, or the file with its orientation applied (null when
    // it cannot be read); nullptr without content.
    QImage* generateImage() const;
    // The decoration drawn onto a transparent width x height canvas, saved to path; the save's result.
    bool compileToPath(const QString& path, int width, int height) const;
    // A point p of the image lands at R(rotation) S(scale) (p - anchor) + position.
    static QMatrix ComposeTransformMatrix(
        const QPointF& anchor, const QPointF& position, const QPointF& scale, double rotation);

    // "I" always; "A", "P", "S", "R", "T", "C", "Z" with content.
    QJsonObject toJson() const;
    // Without "I" nothing changes. An image file named by "C" is used only when it is an image inside the
    // project or decoration folder (a missing one is looked up by name in the decoration folder); any other
    // file is refused with a logged message, leaving no content.
    void fromJson(const QJsonObject& object);

private:
    // The id of a live decoration, for tasks that outlive it.
    static DecorationImageModel* Live(unsigned long long id);
    void readSelectedLayer(SPBasicSuite* pica, int pluginId);

    unsigned long long mId;
    int mContentType = kContentNone;
    double mOpacity = 1.0;
    QString mContent;
    QSize mSize = QSize(0, 0);
    QPointF mAnchor = QPointF(0, 0);
    QPointF mPosition = QPointF(0, 0);
    QPointF mScale = QPointF(1, 1);
    double mRotation = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
