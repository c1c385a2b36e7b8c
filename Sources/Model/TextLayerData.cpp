#include "Model/TextLayerData.h"

#include <QFont>
#include <QFontMetrics>

#include "Model/LayerModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

std::unique_ptr<QPainterPath> Copy(const QPainterPath* path)
{
    return path ? std::make_unique<QPainterPath>(*path) : nullptr;
}

} // namespace

TextLayerData::TextLayerData(const TextLayerData* other, bool origin)
    : mOrigin(origin)
{
    if (other) {
        static_cast<TextDocument&>(*this) = *other;
        adapt = other->adapt;
        mOutline = Copy(other->mOutline.get());
    }
}

TextLayerData::TextLayerData(const TextLayerData& other)
    : TextDocument(other)
    , adapt(other.adapt)
    , mOrigin(other.mOrigin)
    , mOutline(Copy(other.mOutline.get()))
{
}

TextLayerData& TextLayerData::operator=(const TextLayerData& other)
{
    if (this != &other) {
        TextDocument::operator=(other);
        adapt = other.adapt;
        mOrigin = other.mOrigin;
        mOutline = Copy(other.mOutline.get());
    }
    return *this;
}

TextLayerData::~TextLayerData() = default;

int TextLayerData::getSuggestedMaxCharCount(const QSize& size) const
{
    double width = size.width();
    double height = size.height();
    if (size.width() < 1 || size.height() < 1) {
        width = boxText ? boxSize.width : 1000;
        height = boxText ? boxSize.height : 1000;
    }
    QFont font;
    font.setPixelSize(fontSize);
    const double line = QFontMetrics(font).height();
    const int count = line > 0 ? static_cast<int>((width / line) * (height / line)) : 0;
    return text.size() <= count ? count : text.size() + 10;
}

Core::Mat4T<float> TextLayerData::ConvertAEMatrixToJXMatrix(const A_Matrix4& matrix)
{
    return Fennick::ConvertAEMatrixToJXMatrix(matrix);
}

} // namespace Fennick
} // namespace NQVideoEngine
