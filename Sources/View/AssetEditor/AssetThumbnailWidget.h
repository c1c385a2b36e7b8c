// The asset editor's view of a non-editable asset: its name, type and size over a preview scaled to fit.
#pragma once

#include <functional>

#include <QWidget>

class QImage;
class QLabel;

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;

class AssetThumbnailWidget : public QWidget {
    Q_OBJECT
public:
    // Receives the asset and a new preview (null when none could be made); the image is the callee's.
    using PreviewCallback = std::function<void(AssetModel* asset, QImage* image)>;

    explicit AssetThumbnailWidget(QWidget* parent = nullptr);
    ~AssetThumbnailWidget() override;

    // Shows the asset (null clears the information); the same asset again changes nothing.
    void setContentAsset(AssetModel* asset);
    AssetModel* contentAsset() const { return mAsset; }
    const QImage* previewImage() const { return mImage; }
    QString nameText() const;
    QString typeText() const;
    QString dimensionText() const;

    // Files and solids call back before returning; compositions from a later idle task (the asset's bin's idle
    // queue), which renders the host item at time 0. Other assets get a null image.
    static void CreatePreviewForAsset(AssetModel* asset, const PreviewCallback& callback);

signals:
    void thumbnailImageGenerated(QImage* image);

public slots:
    void updateThumbnailContent(QImage* image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AssetModel* mAsset = nullptr;
    QImage* mImage = nullptr;
    QWidget* mInfo = nullptr;
    QLabel* mName = nullptr;
    QLabel* mType = nullptr;
    QLabel* mDimension = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
