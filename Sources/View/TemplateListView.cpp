/*
 * Lists template kinds and editing modules in two columns and turns one click into a signal for
 * the chosen kind. Each list item holds only its row number: the delegate paints title and icon
 * from the list's own arrays by row, and the slots of TemplateListView read the number back to
 * choose the signal. The order of titles, icons, kinds and switch cases must therefore agree. The
 * headings above the columns are painted by hand, using the same column width.
 */
#include "View/TemplateListView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QVBoxLayout>

#include "Fennick.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "View/StyleSheet.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Shared by the lists, their rows and the header boxes. The 282 and 294 in
// InitHeaderWidget::paintEvent follow from it and have to change with it.
constexpr int kListWidth = 270;

// The module kind of each row of the module list.
const int kModuleKinds[9] = {2, 66, 4, 3, 5, 7, 6, 8, 1};

QColor HostBackground()
{
    // The function StyleSheet hides the class of the same name, so the type needs the word class.
    // Without a style a fixed dark grey is used.
    class StyleSheet* style = Fennick::StyleSheet();
    return style ? style->bgColor() : QColor(35, 35, 35);
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

} // namespace

TemplateEntryList::TemplateEntryList(
    const QStringList& titles, const QStringList& icons, const QStringList& activeIcons, QWidget* parent)
    : ClickableListWidget(parent)
    , mTitles(titles)
    , mIconPaths(icons)
    , mActiveIconPaths(activeIcons)
{
    setFixedWidth(kListWidth);
    setFlow(QListView::TopToBottom);
    setFrameStyle(0);
    setStyleSheet(QStringLiteral("QListWidget{background-color:%1;}").arg(HostBackground().name()));
    setAttribute(Qt::WA_MouseTracking, true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setItemDelegate does not take ownership; the delegate is deleted with the list because the
    // list is its parent.
    setItemDelegate(new TemplateEntryListItemPainter(this));
    for (int i = 0; i < titles.size(); ++i) {
        // A missing icon path gives an empty pixmap, so that index i means the same entry in the
        // titles and in both icon lists.
        mIcons.append(QPixmap(i < icons.size() ? icons[i] : QString()));
        mActiveIcons.append(QPixmap(i < activeIcons.size() ? activeIcons[i] : QString()));
        auto* item = new QListWidgetItem(titles[i]);
        // Replaces the title set above with the row number: the delegate draws the title itself,
        // and the click handlers need the number.
        item->setData(Qt::DisplayRole, i);
        addItem(item);
    }
}

TemplateEntryListItemPainter::TemplateEntryListItemPainter(TemplateEntryList* list)
    : QStyledItemDelegate(list)
    , mList(list)
{
}

QSize TemplateEntryListItemPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // A row is 60 high: paint leaves a gap of 15 at the top and fills the other 45 with the box.
    return QSize(kListWidth, 60);
}

void TemplateEntryListItemPainter::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect rect = option.rect;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const int row = index.row();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->save();
    painter->setPen(QPen(QColor(47, 47, 47), 1.0));
    painter->setBrush(hovered ? QColor(138, 138, 138) : HostBackground());
    QPainterPath path;
    path.addRect(rect.x(), rect.y() + 15, rect.width() - 1, rect.height() - 15);
    painter->drawPath(path);
    painter->setPen(hovered ? QColor(35, 35, 35) : QColor(189, 189, 189));
    const QList<QPixmap>& icons = hovered ? mList->activeIconPixmaps() : mList->iconPixmaps();
    if (row >= 0 && row < icons.size()) {
        painter->drawPixmap(QRect(rect.x() + 22, rect.y() + 30, 20, 20), icons[row]);
    }
    if (row >= 0 && row < mList->titles().size()) {
        // The text area is 15 taller than the row, 75 for a row of 60; its middle, 37.5, is also
        // the middle of the box, which runs from 15 to 60.
        painter->drawText(QRect(rect.x() + 50, rect.y(), rect.width() - 50, rect.height() + 15),
            Qt::AlignLeft | Qt::AlignVCenter, mList->titles()[row]);
    }
    painter->restore();
}

InitHeaderWidget::InitHeaderWidget(QWidget* parent)
    : QWidget(parent)
    , mEditIcon(QStringLiteral(":/icons/editsdk.png"))
    , mTemplateIcon(QStringLiteral(":/icons/templatesdk.png"))
    , mTemplateText(Tr("Template SDK"))
    , mEditText(Tr("Edit SDK"))
{
    mFont.setPointSize(10);
    const QFontMetrics metrics(mFont);
    // The extra 40 hold a 20 wide icon and a gap of 20 before the text. The text is measured in
    // mFont, so paintEvent has to draw with mFont too, or it might not fit.
    mTemplateBox = QRect(0, 0, metrics.horizontalAdvance(mTemplateText) + 40, 40);
    mEditBox = QRect(0, 0, metrics.horizontalAdvance(mEditText) + 40, 40);
    setFixedHeight(45);
}

void InitHeaderWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    const int y0 = area.y();
    const int width = area.width();
    const int height = area.height() - 1;
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(QColor(51, 51, 51));
    // Two boxes of 270 with a gap of 24 are 564 wide, and 282 is half of that. In an area 1000
    // wide they start at 218 and 512, and the second ends at 782, which leaves 218 on both sides.
    const int left = static_cast<int>(width * 0.5 - 282);
    QPainterPath path;
    path.addRect(left, y0, kListWidth, height);
    path.addRect(left + 294, y0, kListWidth, height);
    painter.drawPath(path);
    painter.setFont(mFont);
    painter.setPen(Qt::white);
    auto drawBox = [&](int boxLeft, const QRect& box, const QPixmap& icon, const QString& text) {
        const int b = box.width();
        // Centres icon and text as one block: a block 130 wide starts (270 - 130) / 2 = 70 from
        // the left edge of its column box.
        const int ix = static_cast<int>((kListWidth - b) * 0.5 + boxLeft);
        const int iy = static_cast<int>((height - 40) * 0.5 + y0);
        painter.drawPixmap(QRect(ix, iy + 10, 20, 20), icon);
        painter.drawText(QRect(ix + 40, iy, b - 40, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    drawBox(left, mTemplateBox, mTemplateIcon, mTemplateText);
    drawBox(left + 294, mEditBox, mEditIcon, mEditText);
}

TemplateListView::TemplateListView(QWidget* parent)
    : QWidget(parent)
    , mHeader(new InitHeaderWidget(this))
{
    const QStringList templateTitles = {Tr("C Normal templates"), Tr("C Dynamic templates"),
        Tr("C Filter templates"), Tr("C Sticker templates"), Tr("C Camera templates")};
    const QStringList templateIcons = {QStringLiteral(":icons/tpls/nt.png"), QStringLiteral(":icons/tpls/dt.png"),
        QStringLiteral(":icons/tpls/ft.png"), QStringLiteral(":icons/tpls/st.png"),
        QStringLiteral(":icons/tpls/ct.png")};
    const QStringList templateActiveIcons = {QStringLiteral(":icons/tpls/nta.png"),
        QStringLiteral(":icons/tpls/dta.png"), QStringLiteral(":icons/tpls/fta.png"),
        QStringLiteral(":icons/tpls/sta.png"), QStringLiteral(":icons/tpls/cta.png")};
    // One name for each entry of kModuleKinds, in the same order: row 1 is kind 66 and shows
    // sticker.png, or stickera.png while hovered.
    const char* const moduleIconNames[9] = {"f", "sticker", "va", "ve", "sa", "ts", "tb", "ta", "vt"};
    QStringList moduleTitles;
    QStringList moduleIcons;
    QStringList moduleActiveIcons;
    for (int i = 0; i < 9; ++i) {
        moduleTitles << GeneralEditSDKTemplateWidget::NameForTemplateType(kModuleKinds[i]);
        moduleIcons << QStringLiteral(":icons/tpls/%1.png").arg(QLatin1String(moduleIconNames[i]));
        moduleActiveIcons << QStringLiteral(":icons/tpls/%1a.png").arg(QLatin1String(moduleIconNames[i]));
    }
    mTemplateList = new TemplateEntryList(templateTitles, templateIcons, templateActiveIcons, this);
    mModuleList = new TemplateEntryList(moduleTitles, moduleIcons, moduleActiveIcons, this);

    auto* layout = new QVBoxLayout(this);
    layout->setMargin(0);
    layout->addSpacing(15);
    layout->addWidget(mHeader);
    layout->addSpacing(10);
    auto* columns = new QHBoxLayout();
    layout->addLayout(columns, 1);
    layout->addSpacing(50);
    // The equal stretches on both sides keep the two columns centred, as the header boxes are.
    columns->addStretch();
    columns->addWidget(mTemplateList);
    columns->addSpacing(20);
    columns->addWidget(mModuleList);
    columns->addStretch();

    // A single click is enough, whatever the slot names say.
    connect(mTemplateList, &QListWidget::itemClicked, this, &TemplateListView::templateItemDoubleClicked);
    connect(mModuleList, &QListWidget::itemClicked, this, &TemplateListView::editItemDoubleClicked);
}

void TemplateListView::templateItemDoubleClicked(QListWidgetItem* item)
{
    // The cases follow the order of templateTitles in the constructor.
    switch (item->data(Qt::DisplayRole).toInt()) {
    case 0: emit initNormalTemplate2(); break;
    case 1: emit initDynamicTemplate(); break;
    case 2: emit initFilterTemplate(); break;
    case 3: emit initStickerTemplate(); break;
    case 4: emit initCameraTemplate(); break;
    default: break;
    }
}

void TemplateListView::editItemDoubleClicked(QListWidgetItem* item)
{
    const int index = item->data(Qt::DisplayRole).toInt();
    // Keeps the array access in range. Row 0 emits kind 2 and row 8 emits kind 1.
    if (index >= 0 && index < 9) {
        emit initEditSDKTemplate(kModuleKinds[index]);
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
