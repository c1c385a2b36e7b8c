// The starting compositions of editing-API modules: a placeholder picture copied beside the saved project and a
// host script that builds the composition around it; and the table of composition ratios.
#pragma once

#include <QString>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

enum TemplateCompRatio : int {
    kRatio1_1 = 0,
    kRatio3_4 = 1,
    kRatio4_3 = 2,
    kRatio16_9 = 3,
    kRatio9_16 = 4,
};

class EditSDKTemplateCompBuilder {
public:
    // Values outside the table read as 1_1 (500 x 500, not horizontal).
    static int WidthForRatio(TemplateCompRatio ratio);
    static int HeightForRatio(TemplateCompRatio ratio);
    static QString StringForRatio(TemplateCompRatio ratio);
    static bool IsRatioHorizontal(TemplateCompRatio ratio);
    static TemplateCompRatio GuessRatioFromSize(int width, int height);

    // chinese when the system locale's language is Chinese, else english.
    static QString Translate(const QString& english, const QString& chinese);

    // The placeholder's path in the saved project's folder (prefix + name + "_HH_mm.png"), or empty for an
    // unsaved project. An existing file of that name is kept.
    static QString WriteStiker(const QString& name);
    static QString WriteBubble(const QString& name);
    static QString WriteLookUpImage(const QString& name);
    static QString WriteVideoImage1(const QString& name, TemplateCompRatio ratio);
    static QString WriteVideoImage2(const QString& name, TemplateCompRatio ratio);

    // The file's text (UTF-8, up to a zero byte); empty when it cannot be opened.
    static QString ReadScriptFile(const QString& path);

    // True when the host script built the composition (its result is "OK").
    static bool CreateFilterTemplateComp(SPBasicSuite* suite, int pluginId, const QString& name);
    static bool CreateVideoAnimationTemplateComp(
        SPBasicSuite* suite, int pluginId, const QString& name, TemplateCompRatio ratio);
    static bool CreateVideoEffectTemplateComp(
        SPBasicSuite* suite, int pluginId, const QString& name, TemplateCompRatio ratio);
    static bool CreateVideoTransitionTemplateComp(
        SPBasicSuite* suite, int pluginId, const QString& name, TemplateCompRatio ratio);
    static bool CreateTrackAnimationTemplateComp(SPBasicSuite* suite, int pluginId, const QString& name);
    static bool CreateStickerTemplateComp(SPBasicSuite* suite, int pluginId, const QString& name);
    static bool CreateTextStyleTemplateComp(SPBasicSuite* suite, int pluginId, const QString& name);
    static bool CreateTextBubbleTemplateComp(SPBasicSuite* suite, int pluginId, const QString& name);
    static bool CreateTextAnimationTemplateComp(SPBasicSuite* suite, int pluginId, const QString& name);
};

} // namespace Fennick
} // namespace NQVideoEngine
