// The settings column of the sticker template page: where an application places the sticker (in pixels or
// percent of the frame, and which of its nine points the location names) and how it loops.
#pragma once

#include <QPointF>
#include <QSizeF>

#include "View/GeneralSettingPanel.h"

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace NQVideoEngine {
namespace Fennick {

class LoopSettingGroup;
class StickerTemplateZudezodaExtraData;
class TemplateSettingsDocument;

class StickerSetting : public GeneralSettingPanel {
    Q_OBJECT
public:
    explicit StickerSetting(QWidget* parent = nullptr);

    // The export the controls write into; not owned.
    void setDocument(TemplateSettingsDocument* document) { mDocument = document; }

    // The defaults back into the export settings and the controls.
    void reset();
    // reset(), then the segment over the whole main composition.
    void loadComp();
    bool isLoadComp() const;
    // The segment covers n frames, and the composition's size is taken.
    void setSliderValue(int n);
    void setSliderHandleWidth(int length);
    // "Pixel" and a range of 10000 when absolute, else "%" and 1000.
    void switchPositionSuffix();

    GeneralSettingPanelGroup* locationGroup = nullptr;
    QCheckBox* absolutePosBox = nullptr;
    QCheckBox* relativePosBox = nullptr;
    QButtonGroup* unitGroup = nullptr;
    QLabel* anchorLabel = nullptr;
    // The anchor grid row by row: anchor codes 1 to 9.
    QPushButton* topLeftButton = nullptr;
    QPushButton* topCenterButton = nullptr;
    QPushButton* topRightButton = nullptr;
    QPushButton* centerLeftButton = nullptr;
    QPushButton* centerButton = nullptr;
    QPushButton* centerRightButton = nullptr;
    QPushButton* bottomLeftButton = nullptr;
    QPushButton* bottomCenterButton = nullptr;
    QPushButton* bottomRightButton = nullptr;
    QButtonGroup* anchorGroup = nullptr;
    QLabel* positionLabel = nullptr;
    QDoubleSpinBox* positionInputX = nullptr;
    QDoubleSpinBox* positionInputY = nullptr;
    QPushButton* loadPositionButton = nullptr;
    GeneralSettingPanelGroup* loopGroup = nullptr;
    LoopSettingGroup* loop = nullptr;

    // The sticker's centre, in the current unit (the boxes show the anchor's point, typed or loaded); its size
    // and the composition's, in pixels.
    QPointF position;
    QSizeF stickerSize;
    QSizeF compSize{1, 1};

public slots:
    void absolutePosBoxEvent(int id);
    void buttonGroupEvent(int id);
    void positionInputXEvent();
    void positionInputYEvent();
    // Takes the position and size of the first selected layer of the host's active composition, later.
    void loadPositionAEEvent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    StickerTemplateZudezodaExtraData* settings() const;
    // Position from percent of the composition to pixels and back; unchanged without a composition size.
    QPointF toPixels(const QPointF& percent) const;
    QPointF toPercent(const QPointF& pixels) const;
    // The point of the sticker that the anchor code names, for a centre, and back; in the current unit.
    QPointF anchorPoint(const QPointF& centre, int anchor, bool relative) const;
    QPointF centreOf(const QPointF& point, int anchor, bool relative) const;
    // A position box confirmed: what it shows is the anchor's point.
    void positionTyped();
    void showPosition(const QPointF& value);

    TemplateSettingsDocument* mDocument = nullptr;
    bool mFirstShow = true;
};

} // namespace Fennick
} // namespace NQVideoEngine
