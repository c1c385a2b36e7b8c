#include "text/UserTextData.h"

#include "core/StringUtil.h"

namespace NQVideoEngine {
namespace Core {

namespace {
template <class T, class U> void assign(T& field, bool& changed, const U& value)
{
    field = value;
    changed = true;
}
} // namespace

void UserTextData::setContent(const std::string& text)
{
    assign(content, contentChanged, StringUtil::formatNewLine(text));
}

void UserTextData::setFontFile(const std::string& file)
{
    assign(fontFile, fontFileChanged, file);
}

void UserTextData::setFontFamily(const std::string& family)
{
    assign(fontFamily, fontFamilyChanged, family);
}

void UserTextData::setFillColor(const ColorT<float>& color)
{
    assign(fillColor, fillColorChanged, color);
}

void UserTextData::setStrokeColor(const ColorT<float>& color)
{
    assign(strokeColor, strokeColorChanged, color);
}

void UserTextData::setStrokeWidth(float width)
{
    assign(strokeWidth, strokeWidthChanged, width);
}

void UserTextData::setStrokeOverFill(bool over)
{
    assign(strokeOverFill, strokeOverFillChanged, over);
}

void UserTextData::setFontSize(int size)
{
    assign(fontSize, fontSizeChanged, size);
}

void UserTextData::setAdapt(int value)
{
    assign(adapt, adaptChanged, value);
}

void UserTextData::setLineSpaceOfScale(float scale)
{
    assign(lineSpaceOfScale, lineSpaceOfScaleChanged, scale);
}

void UserTextData::setLineSpace(float space)
{
    assign(lineSpace, lineSpaceChanged, space);
}

void UserTextData::setTruncate(int value)
{
    assign(truncate, truncateChanged, value);
}

} // namespace Core
} // namespace NQVideoEngine
