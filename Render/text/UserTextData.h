#pragma once

#include "core/ColorT.h"

#include <string>

namespace NQVideoEngine {
namespace Core {

// The caller's replacement values for a text source, each with a flag that says it was set. A default record
// changes nothing.
class UserTextData {
public:
    std::string content;
    bool contentChanged = false;
    std::string fontFile;
    bool fontFileChanged = false;
    std::string fontFamily;
    bool fontFamilyChanged = false;
    ColorF fillColor;
    bool fillColorChanged = false;
    ColorF strokeColor;
    bool strokeColorChanged = false;
    int fontSize = 0;
    bool fontSizeChanged = false;
    float strokeWidth = 0;
    bool strokeWidthChanged = false;
    bool strokeOverFill = false;
    bool strokeOverFillChanged = false;
    int adapt = -1; // -1 unset
    bool adaptChanged = false;
    int truncate = 1;
    bool truncateChanged = false;
    float lineSpace = 0; // absolute line height, pixels
    bool lineSpaceChanged = false;
    float lineSpaceOfScale = 1.2f; // line height relative to the font size
    bool lineSpaceOfScaleChanged = false;

    // "\r\n" and lone "\r" become "\n".
    void setContent(const std::string& text);
    void setFontFile(const std::string& file);
    void setFontFamily(const std::string& family);
    void setFillColor(const ColorT<float>& color);
    void setStrokeColor(const ColorT<float>& color);
    void setStrokeWidth(float width);
    void setStrokeOverFill(bool over);
    void setFontSize(int size);
    void setAdapt(int value);
    void setLineSpaceOfScale(float scale);
    void setLineSpace(float space);
    void setTruncate(int value);
};

} // namespace Core
} // namespace NQVideoEngine
