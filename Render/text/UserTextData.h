#pragma once

#include "core/ColorT.h"

#include <cstdint>
#include <string>

namespace NQVideoEngine {
namespace Core {

// The caller's replacement values for a text source, each with a change flag that its setter sets. A default
// record changes nothing.
class UserTextData {
public:
    UserTextData() = default;

    // "\r\n" and lone "\r" become "\n".
    void setContent(const std::string& text);
    void setFontFile(const std::string& path);
    void setFontFamily(const std::string& name);
    void setFillColor(const ColorT<float>& color);
    void setStrokeColor(const ColorT<float>& color);
    void setStrokeWidth(float width);
    void setStrokeOverFill(bool over);
    void setFontSize(int size);
    // Negative: not given; 0 off; other on.
    void setAdapt(int value);
    void setTruncate(int value);
    void setLineSpace(float value);
    void setLineSpaceOfScale(float value);

    bool contentChanged() const { return mFlags1 & kContent; }
    bool fontFileChanged() const { return mFlags1 & kFontFile; }
    bool fontFamilyChanged() const { return mFlags2 & kFontFamily; }
    bool fillColorChanged() const { return mFlags1 & kFillColor; }
    bool strokeColorChanged() const { return mFlags1 & kStrokeColor; }
    bool strokeWidthChanged() const { return mFlags1 & kStrokeWidth; }
    bool strokeStyleChanged() const { return mFlags1 & kStrokeStyle; }
    bool fontSizeChanged() const { return mFlags1 & kFontSize; }
    bool adaptChanged() const { return mFlags1 & kAdapt; }
    bool truncateChanged() const { return mFlags2 & kTruncate; }
    bool lineSpaceChanged() const { return mFlags2 & kLineSpace; }
    bool lineSpaceOfScaleChanged() const { return mFlags2 & kLineSpaceOfScale; }

    const std::string& getContent() const { return mContent; }
    const std::string& getFontFile() const { return mFontFile; }
    const std::string& getFontFamily() const { return mFontFamily; }
    const ColorT<float>& getFillColor() const { return mFillColor; }
    const ColorT<float>& getStrokeColor() const { return mStrokeColor; }
    float getStrokeWidth() const { return mStrokeWidth; }
    bool strokeOverFill() const { return mStrokeOverFill; }
    int getFontSize() const { return mFontSize; }
    int adapt() const { return mAdapt; }
    int truncate() const { return mTruncate; }
    float lineSpace() const { return mLineSpace; }
    float lineSpaceOfScale() const { return mLineSpaceOfScale; }

    // Strings emptied, colours (-1, -1, -1, -1), numbers to their defaults and every change flag cleared.
    void reset();

    // Flags, values and colours compared (colours with a negative component all count as "no colour"); the
    // truncate value takes no part.
    bool operator==(const UserTextData& other) const;
    bool operator!=(const UserTextData& other) const { return !(*this == other); }

private:
    enum Flag1 : uint8_t {
        kContent = 0x01,
        kFontFile = 0x02,
        kFillColor = 0x04,
        kStrokeColor = 0x08,
        kFontSize = 0x10,
        kStrokeWidth = 0x20,
        kStrokeStyle = 0x40,
        kAdapt = 0x80,
    };
    enum Flag2 : uint8_t {
        kFontFamily = 0x01,
        kTruncate = 0x02,
        kLineSpace = 0x04,
        kLineSpaceOfScale = 0x08,
    };

    std::string mContent;
    std::string mFontFile;
    std::string mFontFamily;
    ColorT<float> mFillColor;
    ColorT<float> mStrokeColor;
    float mStrokeWidth = 0.0f;
    bool mStrokeOverFill = false;
    int mFontSize = 0;
    int mAdapt = -1;
    int mTruncate = 1;
    float mLineSpace = 0.0f;
    float mLineSpaceOfScale = 1.2f;
    uint8_t mFlags1 = 0;
    uint8_t mFlags2 = 0;
};

} // namespace Core
} // namespace NQVideoEngine
