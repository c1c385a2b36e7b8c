/*
 * Lets the user choose where a sticker sits and how it loops, and writes the choices into the
 * sticker export settings. The member position holds the sticker's centre, while the boxes and the
 * exported position hold the point named by the checked anchor. With a composition loaded, a
 * change of unit, anchor, typed value or source layer ends in buttonGroupEvent(), which derives
 * the anchor's point from the centre, stores it and shows it. Percent and pixels convert through
 * compSize, which reset() and setSliderValue() take from the loaded composition.
 */
#include "View/TemplateSDK/StickerSetting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Helper/SuiteScoper.h"
#include "Model/DOM.h"
#include "Model/LayerModel.h"
#include "Model/ZudezodaExtraData.h"
#include "View/TemplateSDK/LoopSettingGroup.h"
#include "View/TemplateSDK/TemplateSettingsDocument.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Looks the text up under the "Language" context; without a translation there, Qt returns the text
// itself.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// Layer kind bit of LayerModel::GetLayerType for a text layer.
const int kKindText = 0x8;

// Where each anchor code's point lies from the centre, in halves of the sticker's size.
const int kAnchorOffsets[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Same order as kAnchorOffsets, the index being the anchor code minus 1. Each name needs a second
// icon ending in "_active" for the checked state.
const char* const kAnchorImages[9] = {"top_left", "top_center", "top_right", "center_left", "center", "center_right",
    "bottom_left", "bottom_center", "bottom_right"};

// What the box shows of a value: rounded to its decimals.
double RoundedToBox(const QDoubleSpinBox* box, double value)
{
    return QString::number(value, 'f', box->decimals()).toDouble();
}

} // namespace

StickerSetting::StickerSetting(QWidget* parent)
    : GeneralSettingPanel(Tr("Sticker Settings:"), QString(), false, false, parent)
{
    contentLayout->setContentsMargins(0, 0, 0, 0);

    locationGroup = addSettingGroup(Tr("Default Location:"), nullptr);
    absolutePosBox = new QCheckBox(Tr("Absolute pos(pixels)"), this);
    relativePosBox = new QCheckBox(Tr("Relative pos(percentage)"), this);
    relativePosBox->setChecked(true);
    unitGroup = new QButtonGroup(this);
    unitGroup->setExclusive(true);
    // The handlers ignore the ids and read absolutePosBox itself.
    unitGroup->addButton(absolutePosBox, 0);
    unitGroup->addButton(relativePosBox, 1);
    // One above the other: side by side they would not fit the settings column.
    locationGroup->addWidget(absolutePosBox);
    locationGroup->addWidget(relativePosBox);

    anchorLabel = new QLabel(Tr("Anchor point:"), this);
    locationGroup->addWidget(anchorLabel);
    // Addresses of the member pointers, in anchor order, so that the loop can fill the members
    // while it builds the grid.
    QPushButton** buttons[9] = {&topLeftButton, &topCenterButton, &topRightButton, &centerLeftButton, &centerButton,
        &centerRightButton, &bottomLeftButton, &bottomCenterButton, &bottomRightButton};
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    grid->setAlignment(Qt::AlignLeft);
    anchorGroup = new QButtonGroup(this);
    anchorGroup->setExclusive(true);
    for (int i = 0; i < 9; ++i) {
        auto* button = new QPushButton(this);
        button->setCheckable(true);
        button->setFixedSize(30, 30);
        button->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:icons/%1.png);}"
                                             "QPushButton:checked{border-image: url(:icons/%1_active.png);}")
                                  .arg(QLatin1String(kAnchorImages[i])));
        *buttons[i] = button;
        // The id is the anchor code stored in the settings: i = 5 gives code 6 in row 1, column 2,
        // the centre right button.
        anchorGroup->addButton(button, i + 1);
        grid->addWidget(button, i / 3, i % 3);
    }
    centerButton->setChecked(true);
    locationGroup->addLayout(grid);

    positionLabel = new QLabel(Tr("Position:"), this);
    locationGroup->addWidget(positionLabel);
    auto* form = new QFormLayout();
    for (QDoubleSpinBox** input : {&positionInputX, &positionInputY}) {
        *input = new QDoubleSpinBox(this);
        (*input)->setSuffix(QStringLiteral("%"));
        (*input)->setFixedWidth(200);
        (*input)->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    form->addRow(QStringLiteral("x:"), positionInputX);
    form->addRow(QStringLiteral("y:"), positionInputY);
    locationGroup->addLayout(form);
    loadPositionButton = new QPushButton(Tr("Load location from AE layer"), this);
    loadPositionButton->setFixedHeight(35);
    locationGroup->addWidget(loadPositionButton);

    loopGroup = addSettingGroup(Tr("Loop Setting:"), nullptr);
    // The loop group gets callbacks rather than values because mDocument is still null here and
    // the loaded composition changes later.
    loop = new LoopSettingGroup(
        this, loopGroup,
        [this]() -> TemplateLoopSettings* {
            StickerTemplateZudezodaExtraData* data = settings();
            return data ? &data->timing : nullptr;
        },
        [this] { return isLoadComp() ? mDocument->dom()->duration() : -1; });
    loop->loopNumBox->setMinimum(1);
    loopGroup->addStretch();

    // idClicked comes from clicks only, so reset() can call setChecked() without running these
    // handlers.
    connect(unitGroup, &QButtonGroup::idClicked, this, &StickerSetting::absolutePosBoxEvent);
    connect(anchorGroup, &QButtonGroup::idClicked, this, &StickerSetting::buttonGroupEvent);
    connect(positionInputX, &QDoubleSpinBox::editingFinished, this, &StickerSetting::positionInputXEvent);
    connect(positionInputY, &QDoubleSpinBox::editingFinished, this, &StickerSetting::positionInputYEvent);
    connect(loadPositionButton, &QPushButton::clicked, this, &StickerSetting::loadPositionAEEvent);
}

// Null unless the document has settings of the sticker kind, so each caller checks the result.
StickerTemplateZudezodaExtraData* StickerSetting::settings() const
{
    return TemplateSettingsDocument::SettingsOfKind<StickerTemplateZudezodaExtraData>(mDocument, kTemplateSticker);
}

bool StickerSetting::isLoadComp() const
{
    return TemplateSettingsDocument::HasLoadedComp(mDocument);
}

// On a 1920 by 1080 composition, (50, 50) becomes (960, 540). The results are rounded to float,
// the type in which the position is exported.
QPointF StickerSetting::toPixels(const QPointF& percent) const
{
    if (compSize.width() <= 0 || compSize.height() <= 0) {
        return percent;
    }
    return QPointF(static_cast<float>(percent.x() * compSize.width() / 100),
        static_cast<float>(percent.y() * compSize.height() / 100));
}

QPointF StickerSetting::toPercent(const QPointF& pixels) const
{
    if (compSize.width() <= 0 || compSize.height() <= 0) {
        return pixels;
    }
    return QPointF(static_cast<float>(pixels.x() / compSize.width() * 100),
        static_cast<float>(pixels.y() / compSize.height() * 100));
}

// Signals are blocked so that showing a value is not announced as a change of the boxes.
void StickerSetting::showPosition(const QPointF& value)
{
    const QSignalBlocker blockX(positionInputX);
    const QSignalBlocker blockY(positionInputY);
    positionInputX->setValue(value.x());
    positionInputY->setValue(value.y());
}

// The settings go back to their defaults first, and the controls are then filled from them, or
// from a default object when there are none. stickerSize keeps its value.
void StickerSetting::reset()
{
    StickerTemplateZudezodaExtraData* data = settings();
    if (data) {
        data->resetData();
    }
    const StickerTemplateZudezodaExtraData defaults;
    const StickerTemplateZudezodaExtraData& shown = data ? *data : defaults;
    position = QPointF(shown.position[0], shown.position[1]);
    compSize = QSizeF(1, 1);
    for (QDoubleSpinBox* input : {positionInputX, positionInputY}) {
        // Widened before showPosition(), because a spin box clamps a value that lies outside its
        // range.
        input->setRange(-10000, 10000);
    }
    showPosition(position);
    switchPositionSuffix();

    (shown.absolute ? absolutePosBox : relativePosBox)->setChecked(true);
    // button() returns null for a code without a button; the checked anchor then stays as it was.
    if (QAbstractButton* anchor = anchorGroup->button(shown.anchor)) {
        anchor->setChecked(true);
    }
    loop->reset();
    loop->showTotal(0);
    DOM* dom = isLoadComp() ? mDocument->dom() : nullptr;
    // Without a composition the size is 0 by 0, which makes toPixels() and toPercent() return
    // their input.
    compSize = dom ? QSizeF(dom->width(), dom->height()) : QSizeF(0, 0);
    if (data) {
        // Repeated after the controls were set, so the settings end at their defaults whatever
        // those updates wrote.
        data->resetData();
    }
}

// reset() has to come first: it shows a total of 0, which would otherwise replace the duration set
// here.
void StickerSetting::loadComp()
{
    reset();
    setSliderValue(isLoadComp() ? mDocument->dom()->duration() : 0);
}

void StickerSetting::setSliderValue(int n)
{
    loop->setSliderValue(n);
    DOM* dom = isLoadComp() ? mDocument->dom() : nullptr;
    compSize = dom ? QSizeF(dom->width(), dom->height()) : QSizeF(0, 0);
}

void StickerSetting::setSliderHandleWidth(int length)
{
    loop->setSliderHandleWidth(length);
}

void StickerSetting::switchPositionSuffix()
{
    const bool absolute = absolutePosBox->isChecked();
    for (QDoubleSpinBox* input : {positionInputX, positionInputY}) {
        // A new range can alter the value, which would emit valueChanged.
        const QSignalBlocker blocker(input);
        input->setSuffix(absolute ? Tr("Pixel") : QStringLiteral("%"));
        input->setRange(absolute ? -10000 : -1000, absolute ? 10000 : 1000);
    }
}

// Converts the centre to the newly chosen unit, then lets buttonGroupEvent() derive the exported
// point from it. Without a composition only the suffix, the range and the stored unit change; the
// position is not converted.
void StickerSetting::absolutePosBoxEvent(int)
{
    StickerTemplateZudezodaExtraData* data = settings();
    const bool absolute = absolutePosBox->isChecked();
    if (isLoadComp()) {
        // Clicking the box that is already checked also gets here. Without this test 50% of a
        // width of 1920 would become 960 and, on a second click, 18432.
        if (data && data->absolute != absolute) {
            position = absolute ? toPixels(position) : toPercent(position);
            // Must be set before buttonGroupEvent(), which reads the unit from the settings.
            data->absolute = absolute;
        }
        buttonGroupEvent(0);
    } else {
        switchPositionSuffix();
    }
    if (data) {
        data->absolute = absolute;
    }
}

// The offset is added in pixels, so a percentage makes a round trip through them. With a 1920 by
// 1080 composition, a 200 by 100 sticker and centre (50, 50), anchor 1 gives (960 - 100, 540 - 50)
// = (860, 490), about (44.79, 45.37) percent. The anchor must be 1 to 9, as it indexes the table.
QPointF StickerSetting::anchorPoint(const QPointF& centre, int anchor, bool relative) const
{
    // A percentage of no composition size has no pixel offset: the position stays as given.
    if (relative && (compSize.width() <= 0 || compSize.height() <= 0)) {
        return centre;
    }
    QPointF point = relative ? toPixels(centre) : centre;
    point += QPointF(kAnchorOffsets[anchor - 1][0] * stickerSize.width() / 2,
        kAnchorOffsets[anchor - 1][1] * stickerSize.height() / 2);
    return relative ? toPercent(point) : point;
}

// Inverse of anchorPoint(), with the same range for the anchor: it subtracts the offset that the
// other adds.
QPointF StickerSetting::centreOf(const QPointF& point, int anchor, bool relative) const
{
    if (relative && (compSize.width() <= 0 || compSize.height() <= 0)) {
        return point;
    }
    QPointF centre = relative ? toPixels(point) : point;
    centre -= QPointF(kAnchorOffsets[anchor - 1][0] * stickerSize.width() / 2,
        kAnchorOffsets[anchor - 1][1] * stickerSize.height() / 2);
    return relative ? toPercent(centre) : centre;
}

// Common last step of the position changes. It starts from the centre, so switching between
// anchors moves the named point and leaves the sticker where it is.
void StickerSetting::buttonGroupEvent(int)
{
    StickerTemplateZudezodaExtraData* data = settings();
    const int anchor = anchorGroup->checkedId();
    // checkedId() is -1 when no button is checked.
    if (!data || anchor < 1 || anchor > 9) {
        return;
    }
    const QPointF point = anchorPoint(position, anchor, !data->absolute);
    data->anchor = anchor;
    data->position[0] = static_cast<float>(point.x());
    data->position[1] = static_cast<float>(point.y());
    showPosition(point);
    switchPositionSuffix();
}

void StickerSetting::positionInputXEvent()
{
    positionTyped();
}

void StickerSetting::positionInputYEvent()
{
    positionTyped();
}

// Turns the typed anchor point back into a centre, from which buttonGroupEvent() stores and shows
// the point again.
void StickerSetting::positionTyped()
{
    StickerTemplateZudezodaExtraData* data = settings();
    const int anchor = anchorGroup->checkedId();
    const QPointF typed(positionInputX->value(), positionInputY->value());
    if (!data || anchor < 1 || anchor > 9) {
        // With no settings or anchor to convert by, the typed value itself is kept as the
        // position.
        position = typed;
        return;
    }
    // The boxes show the anchor's point, as exported; a box confirmed as it is changes nothing.
    const QPointF shown(data->position[0], data->position[1]);
    // editingFinished also comes when a box merely loses focus. Taking the rounded 44.79 for a
    // stored 44.7917 would then shift the sticker slightly. The 1 is added because qFuzzyCompare()
    // does not work against zero.
    if (qFuzzyCompare(positionInputX->value() + 1, RoundedToBox(positionInputX, shown.x()) + 1)
        && qFuzzyCompare(positionInputY->value() + 1, RoundedToBox(positionInputY, shown.y()) + 1)) {
        return;
    }
    position = centreOf(typed, anchor, !data->absolute);
    buttonGroupEvent(0);
}

void StickerSetting::loadPositionAEEvent()
{
    // The class keyword is needed because the function IdleQueue() hides the type of the same
    // name.
    class IdleQueue* queue = Fennick::IdleQueue();
    if (!queue) {
        JXLogError("sticker settings: no idle queue to read the selected layer from");
        return;
    }
    // The panel may be destroyed before the queued task runs; this pointer then becomes null and
    // the task ends.
    QPointer<StickerSetting> panel(this);
    queue->async([panel] {
        if (!panel) {
            return;
        }
        SPBasicSuite* pica = Fennick::Pica();
        const int pluginId = Fennick::PluginId();
        try {
            AEGP_LayerH layer = DOM::FirstSelectedLayer(pica, pluginId);
            if (!layer) {
                return;
            }
            AEGP_ItemH item = nullptr;
            const int kind = LayerModel::GetLayerType(pica, layer, &item, nullptr);
            if (kind == 0) {
                return;
            }
            QPointF anchor, at, scale;
            double rotation = 0, opacity = 1;
            LayerModel::ReadLayerWorld2DTransform(pica, pluginId, layer, anchor, at, scale, rotation, opacity);
            // Fractions are cut towards zero, so 100.9 becomes 100. The layer's position is taken
            // as the sticker's centre.
            const QPointF pixels(static_cast<int>(at.x()), static_cast<int>(at.y()));
            StickerTemplateZudezodaExtraData* data = panel->settings();
            panel->position = data && data->absolute ? pixels : panel->toPercent(pixels);
            // A text layer, or one without a source item, leaves stickerSize at its previous
            // value.
            if (!(kind & kKindText) && item) {
                SuiteScoper<AEGP_ItemSuite13> items(pica, kAEGPItemSuite, 13);
                A_long width = 0, height = 0;
                items->AEGP_GetItemDimensions(item, &width, &height);
                panel->stickerSize = QSizeF(width, height);
            }
        } catch (int err) {
            JXLogError("sticker settings: the selected layer could not be read (host error %d)", err);
            return;
        }
        // Derives the anchor's point from the new centre and size, then stores and shows it.
        panel->buttonGroupEvent(0);
    });
    Fennick::ExecuteIdleQueue();
}

void StickerSetting::showEvent(QShowEvent* event)
{
    GeneralSettingPanel::showEvent(event);
    // Just the first showing resets the panel; later ones keep what the user entered.
    if (mFirstShow) {
        mFirstShow = false;
        reset();
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
