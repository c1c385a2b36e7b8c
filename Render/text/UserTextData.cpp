/*
 * Records which text properties a caller has overridden: a setter stores its value and raises that
 * property's bit in one of two flag bytes, and no setter lowers a bit again. Assigning a fresh
 * record, as reset does, clears them. Equality looks at the bits as well as at values.
 */
#include "text/UserTextData.h"

#include "core/StringUtil.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {
bool noColor(const ColorT<float>& c)
{
    return c.r < 0 || c.g < 0 || c.b < 0 || c.a < 0;
}

bool sameColor(const ColorT<float>& a, const ColorT<float>& b)
{
    // Two unset colours match whatever their components: (-1, -1, -1, -1) equals (0.5, -0.2, 0,
    // 1). If just one is unset, the tolerance test below decides.
    if (noColor(a) && noColor(b)) {
        return true;
    }
    return std::fabs(a.r - b.r) <= 1e-6f && std::fabs(a.g - b.g) <= 1e-6f && std::fabs(a.b - b.b) <= 1e-6f
        && std::fabs(a.a - b.a) <= 1e-6f;
}
} // namespace

void UserTextData::setContent(const std::string& text)
{
    mContent = StringUtil::formatNewLine(text);
    mFlags1 |= kContent;
}

void UserTextData::setFontFile(const std::string& path)
{
    mFontFile = path;
    mFlags1 |= kFontFile;
}

void UserTextData::setFontFamily(const std::string& name)
{
    mFontFamily = name;
    // The bit has to go into mFlags2: kFontFamily and kContent are both 0x01, so in mFlags1 it
    // would report changed content instead.
    mFlags2 |= kFontFamily;
}

void UserTextData::setFillColor(const ColorT<float>& color)
{
    mFillColor = color;
    mFlags1 |= kFillColor;
}

void UserTextData::setStrokeColor(const ColorT<float>& color)
{
    mStrokeColor = color;
    mFlags1 |= kStrokeColor;
}

void UserTextData::setStrokeWidth(float width)
{
    mStrokeWidth = width;
    mFlags1 |= kStrokeWidth;
}

void UserTextData::setStrokeOverFill(bool over)
{
    mStrokeOverFill = over;
    mFlags1 |= kStrokeStyle;
}

void UserTextData::setFontSize(int size)
{
    mFontSize = size;
    mFlags1 |= kFontSize;
}

void UserTextData::setAdapt(int value)
{
    mAdapt = value;
    mFlags1 |= kAdapt;
}

void UserTextData::setTruncate(int value)
{
    mTruncate = value;
    mFlags2 |= kTruncate;
}

void UserTextData::setLineSpace(float value)
{
    mLineSpace = value;
    mFlags2 |= kLineSpace;
}

void UserTextData::setLineSpaceOfScale(float value)
{
    mLineSpaceOfScale = value;
    mFlags2 |= kLineSpaceOfScale;
}

void UserTextData::reset()
{
    *this = UserTextData();
    // Written straight to the fields, because the colour setters would raise flags that the
    // assignment has just cleared.
    mFillColor = ColorT<float>(-1, -1, -1, -1);
    mStrokeColor = ColorT<float>(-1, -1, -1, -1);
}

bool UserTextData::operator==(const UserTextData& o) const
{
    // Since flags count, a record after setFontSize(0) differs from a default one although both
    // sizes are 0. Line spacings are compared exactly, the stroke width within 1e-6.
    return mFlags1 == o.mFlags1 && mFlags2 == o.mFlags2 && mContent == o.mContent && mFontSize == o.mFontSize
        && mFontFile == o.mFontFile && sameColor(mFillColor, o.mFillColor) && sameColor(mStrokeColor, o.mStrokeColor)
        && std::fabs(mStrokeWidth - o.mStrokeWidth) <= 1e-6f && mStrokeOverFill == o.mStrokeOverFill
        && mAdapt == o.mAdapt && mFontFamily == o.mFontFamily && mLineSpace == o.mLineSpace
        && mLineSpaceOfScale == o.mLineSpaceOfScale;
}

} // namespace Core
} // namespace NQVideoEngine
