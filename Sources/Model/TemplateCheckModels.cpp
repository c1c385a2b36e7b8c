/*
 * Builds the records that report a template's problems and, on request, the sentence shown for
 * each. A constructor hands a fixed kind, level and cause type to TemplateCheckBaseModel along
 * with the caller's cause path, and keeps the values its sentence needs. The sentence is not
 * stored: getWarnString() translates the text and then fills in the values, so it follows the
 * translation in force at the time of the call. Five macros write the records of a common shape,
 * and records with other values are written out by hand. Each use must match the constructor and
 * fields declared in the header.
 */
#include "Model/TemplateCheckModels.h"

#include <initializer_list>
#include <utility>

#include <QCoreApplication>
#include <QStringList>

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Looks a text up in the "Language" context, the one GetTemplateCheckTypeStr uses for the titles.
// Qt returns the source text itself when it finds no translation. The literal is the lookup key,
// so changing even a space in a message cuts it off from its existing translation.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// A text of several lines: each line translated by itself, joined with line feeds.
QString TrLines(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines) {
        // Each line is a lookup key of its own, so a line without a translation stays as written
        // while the others are translated. A marker such as %1 passes through and is filled by the
        // caller after the join.
        out << Tr(line);
    }
    // The separator goes between entries only: four lines give three line feeds and none at the
    // end.
    return out.join(QLatin1Char('\n'));
}

// Frame rates use QString::arg(double) defaults: at most six significant digits (29.97 stays 29.97).
QString Fps(float fps)
{
    // Widening the float shows its rounding error, 29.97f being about 29.9699993 as a double, and
    // six digits hide it. The 'g' format also drops trailing zeros, so a rate of 30 prints as 30.
    return QString::number(static_cast<double>(fps), 'g', 6);
}

} // namespace

// Writes a record whose sentence has no values. The message must be an expression that gives the
// finished QString, so the uses wrap their literals in Tr() or TrLines(); a bare literal would
// miss the translation. It is pasted into getWarnString() and so evaluated on each call, not once
// at construction. The commas in TrLines({...}) do not split the macro argument, because they sit
// inside the parentheses of the call.
#define NQ_CHECK_PLAIN(Name, kind, level, cause, message)                                                              \
    Name::Name(std::string causePath)                                                                                  \
        : TemplateCheckBaseModel(kind, level, cause, std::move(causePath))                                             \
    {                                                                                                                  \
    }                                                                                                                  \
    Name::~Name() = default;                                                                                           \
    QString Name::getWarnString()                                                                                      \
    {                                                                                                                  \
        return message;                                                                                                \
    }

// Writes a record about one name, which replaces %1. The text must already be a QString, because
// arg() is called on it directly; the macros below take the raw literal instead. In
// name(std::move(name)) the outer name is the member and the inner one the parameter. Code added
// to the constructor body would see the parameter, already moved from, and would need this->name
// to read the member.
#define NQ_CHECK_NAMED(Name, kind, level, cause, text)                                                                 \
    Name::Name(QString name, std::string causePath)                                                                    \
        : TemplateCheckBaseModel(kind, level, cause, std::move(causePath))                                             \
        , name(std::move(name))                                                                                        \
    {                                                                                                                  \
    }                                                                                                                  \
    Name::~Name() = default;                                                                                           \
    QString Name::getWarnString()                                                                                      \
    {                                                                                                                  \
        return (text).arg(name);                                                                                       \
    }

// Writes a record about a layer, from a raw literal that the macro itself passes to Tr(). Each
// arg() call fills the lowest-numbered marker still in the text, so the calls follow the numbers
// and not the positions: %1 is the composition, %2 the index, %3 the layer name. With "Main", 2
// and "Sky", "The [%2] layer [%3] under composition [%1]" becomes "The [2] layer [Sky] under
// composition [Main]". A translation may move the markers but must keep their numbers.
#define NQ_CHECK_LAYER(Name, kind, level, cause, text)                                                                 \
    Name::Name(QString compName, QString layerName, int layerIndex, std::string causePath)                             \
        : TemplateCheckBaseModel(kind, level, cause, std::move(causePath))                                             \
        , compName(std::move(compName))                                                                                \
        , layerName(std::move(layerName))                                                                              \
        , layerIndex(layerIndex)                                                                                       \
    {                                                                                                                  \
    }                                                                                                                  \
    Name::~Name() = default;                                                                                           \
    QString Name::getWarnString()                                                                                      \
    {                                                                                                                  \
        return Tr(text).arg(compName).arg(layerIndex).arg(layerName);                                                  \
    }

// Adds a fourth value to the layer's three, the name of an effect or style. It is filled last
// because its marker, %4, has the highest number. A text without %4 would lose the name, and Qt
// would log a missing argument.
#define NQ_CHECK_LAYER_NAMED(Name, kind, level, cause, text)                                                           \
    Name::Name(QString compName, QString layerName, int layerIndex, QString name, std::string causePath)               \
        : TemplateCheckBaseModel(kind, level, cause, std::move(causePath))                                             \
        , compName(std::move(compName))                                                                                \
        , layerName(std::move(layerName))                                                                              \
        , layerIndex(layerIndex)                                                                                       \
        , name(std::move(name))                                                                                        \
    {                                                                                                                  \
    }                                                                                                                  \
    Name::~Name() = default;                                                                                           \
    QString Name::getWarnString()                                                                                      \
    {                                                                                                                  \
        return Tr(text).arg(compName).arg(layerIndex).arg(layerName).arg(name);                                        \
    }

// Puts the count in place of %1 as a decimal number. Tr() is not told the count, so the same
// sentence serves 2 and 12 and has no plural forms.
#define NQ_CHECK_COUNT(Name, kind, level, cause, text)                                                                 \
    Name::Name(int count, std::string causePath)                                                                       \
        : TemplateCheckBaseModel(kind, level, cause, std::move(causePath))                                             \
        , count(count)                                                                                                 \
    {                                                                                                                  \
    }                                                                                                                  \
    Name::~Name() = default;                                                                                           \
    QString Name::getWarnString()                                                                                      \
    {                                                                                                                  \
        return Tr(text).arg(count);                                                                                    \
    }

// The number after the class name is the kind, which GetTemplateCheckTypeStr uses as an index into
// its title table: 9 gives "Lack of background music" and 20 "No replacement source specified".
// Changing a number here, or the order of that table, puts another title on the record. The level
// decides where addCheck files it: the first of these two goes to the warnings, the second to the
// errors.
NQ_CHECK_PLAIN(BackgroundMusicCheckModel, 9, kTemplateWarning, kCauseItem,
    Tr("No background music has been added to the template"))
NQ_CHECK_PLAIN(CameraReplaceSourceCheckModel, 20, kTemplateError, kCauseItem,
    Tr("The camera template does not specify a camera screen replacement source"))

AssetFpsCheckModel::AssetFpsCheckModel(
    QString compName, QString layerName, int layerIndex, float fps, std::string causePath)
    : TemplateCheckBaseModel(0, kTemplateWarning, kCauseLayer, std::move(causePath))
    , compName(std::move(compName))
    , layerName(std::move(layerName))
    , layerIndex(layerIndex)
    , fps(fps)
{
}
AssetFpsCheckModel::~AssetFpsCheckModel() = default;
// One record type covers both a whole composition and the footage of a single layer, so the
// sentence is chosen here from the stored values.
QString AssetFpsCheckModel::getWarnString()
{
    // Both conditions must hold for the composition sentence. A layer with an empty name but index
    // 3 still gets the layer sentence, with empty brackets where its name would be.
    if (layerName.isEmpty() && layerIndex < 0) {
        // This text has only two markers, the composition and its rate; the layer values have no
        // place in it and are left out.
        return Tr("Composite [%1] frame rate is [%2] is higher than the main composite frame rate, which may cause "
                  "the rendering speed to decrease.")
            .arg(compName)
            .arg(Fps(fps));
    }
    // The rate comes first in the sentence but is %4, so Fps(fps) has to be the last arg() call.
    // For "Main", 2, "clip" and 120 the text starts "Asset frame rate [120] of the [2] layer
    // [clip] under composite [Main]".
    return Tr("Asset frame rate [%4] of the [%2] layer [%3] under composite [%1] is too high than the main composite "
              "frame rate, which may cause the rendering speed to decrease.")
        .arg(compName)
        .arg(layerIndex)
        .arg(layerName)
        .arg(Fps(fps));
}

// The constructor does not test fps: whoever creates the record has already decided that the rate
// is not a whole number.
CompFpsIntCheckModel::CompFpsIntCheckModel(QString compName, float fps, std::string causePath)
    : TemplateCheckBaseModel(1, kTemplateWarning, kCauseItem, std::move(causePath))
    , compName(std::move(compName))
    , fps(fps)
{
}
CompFpsIntCheckModel::~CompFpsIntCheckModel() = default;
QString CompFpsIntCheckModel::getWarnString()
{
    // A rate of 23.976 shows as [23.976]. One that differs from a whole number only beyond six
    // digits, such as 29.99999, shows as [30].
    return Tr("Composite [%1] frame rate is [%2], and it is recommended to use the integer frame rate.")
        .arg(compName)
        .arg(Fps(fps));
}

// The layer macros call Tr() themselves, so their texts are raw literals, while
// AssetFormatCheckModel passes Tr() because NQ_CHECK_NAMED does not add it. The effect and style
// records use the macro with four values, since their sentences name the effect or style. The
// Motion tile record also has the cause type kCauseEffect but needs no such value, as the effect
// is written into its text. The 4096 is part of that text too, so changing the limit where it is
// tested would not change the message.
NQ_CHECK_LAYER(LayerTypeCheckModel, 3, kTemplateError, kCauseLayer,
    "The [%2] layer [%3] under composition [%1] does not support this type of layer")
NQ_CHECK_LAYER(LightLayerCheckModel, 34, kTemplateWarning, kCauseLayer,
    "The [%2] layer [%3] under composition [%1] is light layer, it won't work except for JX_Quick3D Effect")
NQ_CHECK_LAYER(LayerBlendCheckModel, 4, kTemplateError, kCauseLayer,
    "The [%2] layer [%3] under composition [%1] uses an unsupported blend mode")
NQ_CHECK_LAYER(LayerCollapseCheckModel, 5, kTemplateError, kCauseLayer,
    "The [%2] layer [%3] under composition [%1] uses an unsupported fold transformation attribute")
NQ_CHECK_LAYER_NAMED(LayerEffectCheckModel, 6, kTemplateError, kCauseEffect,
    "The [%2] layer [%3] under composition [%1] uses an unsupported effect [%4]")
NQ_CHECK_LAYER_NAMED(LayerStyleCheckModel, 7, kTemplateError, kCauseLayer,
    "The [%2] layer [%3] under composition [%1] uses an unsupported layer style [%4]")
NQ_CHECK_LAYER(MotionTileSizeCheckModel, 10, kTemplateWarning, kCauseEffect,
    "The [%2] layer [%3] under composition [%1] effect [Motion tile] extension exceeds 4096, some devices do not "
    "support")
NQ_CHECK_NAMED(AssetFormatCheckModel, 2, kTemplateError, kCauseItem, Tr("Asset [%1] format is currently not supported"))

AssetSizeCheckModel::AssetSizeCheckModel(QString assetName, int width, int height, std::string causePath)
    : TemplateCheckBaseModel(21, kTemplateWarning, kCauseItem, std::move(causePath))
    , assetName(std::move(assetName))
    , width(width)
    , height(height)
{
}
AssetSizeCheckModel::~AssetSizeCheckModel() = default;
QString AssetSizeCheckModel::getWarnString()
{
    // Width is %2 and height %3, so 5000 and 3000 show as [5000 * 3000]. The exceeded limit is not
    // kept in the record, and the sentence gives no number for it.
    return Tr("Composite or resource [%1] size is [%2 * %3], exceeded preset size")
        .arg(assetName)
        .arg(width)
        .arg(height);
}

// Kind 8 is the title "Text size is higher than line height". Being a warning, the record is filed
// apart from errors such as the unsupported asset format above.
NQ_CHECK_NAMED(TextLineHeightCheckModel, 8, kTemplateWarning, kCauseItem,
    Tr("Asset [%1] text layer font size greater than line height may cause text to collapse"))

BGFGImageFileCheckModel::BGFGImageFileCheckModel(int kind, QString assetName, std::string causePath)
    : TemplateCheckBaseModel(11, kTemplateError, kCauseItem, std::move(causePath))
    , kind(kind)
    , assetName(std::move(assetName))
{
}
BGFGImageFileCheckModel::~BGFGImageFileCheckModel() = default;
// The member kind only picks a word of the sentence. The kind of the check is the fixed 11 handed
// to the base class, so both cases share the title "The required file is missing".
QString BGFGImageFileCheckModel::getWarnString()
{
    // The word for the image is translated by itself and then fills %2. The asset "intro" with
    // kind 1 gives "Asset [intro] 's background image file does not exist"; kind 0 or 2 gives
    // "foreground" instead.
    return Tr("Asset [%1] 's %2 image file does not exist")
        .arg(assetName)
        .arg(kind == 1 ? Tr("background") : Tr("foreground"));
}

// In the named records built with TrLines(), %1 stands in the first line and arg() runs on the
// joined text, so one call fills it. The digits of "1." and "2." are not markers, as no percent
// sign precedes them. The highest kind used here is 34, the last index of the title table; a
// record with a new kind needs a new entry at the end of that table, or its title is empty.
NQ_CHECK_NAMED(DynamicMainEffectCheckModel, 15, kTemplateError, kCauseItem,
    Tr("Effects cannot be added on composition [%1], special effects need to be added inside the corresponding "
       "composite"))
NQ_CHECK_NAMED(DynamicHaveSourceCheckModel, 16, kTemplateError, kCauseItem,
    TrLines({"Composition [%1] lacks a replaceable material source composition, possible cause:",
        "1.'source' word misspelled.", "2.source is not a pre-composite.", "3.Does not exist"}))
NQ_CHECK_PLAIN(DynamicMainHaveSegmentCheckModel, 13, kTemplateError, kCauseItem,
    TrLines({"The template lacks the necessary segment composition, possibly because:", "1.segment word is misspelled.",
        "2.segment is not a composition.", "3.Does not exist"}))
NQ_CHECK_PLAIN(DynamicMainStructCheckModel, 14, kTemplateWarning, kCauseLayer,
    Tr("The main composition contains layers other than exit, entity, segment, foreground, background composition, "
       "and its effect is ignored."))
NQ_CHECK_NAMED(DynamicSourceSuperFrameCheckModel, 19, kTemplateError, kCauseItem,
    TrLines({"Dynamic frame requires comp[%1]:", "1.has a solid layer with 'RU Rudov Idoda' applied.",
        "2.has an av layer which is set to the 'Frame Layer' parameter of 'RU Rudov Idoda'.",
        "3.has an av layer which is set to the 'Content Layer' parameter of 'RU Rudov Idoda'."}))
NQ_CHECK_NAMED(DynamicSourceOneLayerCheckModel, 17, kTemplateError, kCauseItem,
    Tr("Only one layer is allowed in composition [%1]"))
NQ_CHECK_NAMED(DynamicSourceEffectCheckModel, 18, kTemplateError, kCauseItem,
    Tr("Layers in composite [%1] cannot add any special effects. Effects can be added to source composition."))
NQ_CHECK_PLAIN(MontageMissJxLookUpCheckModel, 22, kTemplateError, kCauseItem,
    Tr("No adjustment layer with JX Look Up Image plugin founded."))
NQ_CHECK_PLAIN(MontageJXVideoName1CheckModel, 24, kTemplateError, kCauseItem,
    Tr("Must have a layer of which  footage is a image file with the beginning name of 'JX_video1_'."))
NQ_CHECK_PLAIN(MontageJXVideoName2CheckModel, 25, kTemplateError, kCauseItem,
    Tr("Must have a layer of which  footage is a image file with the beginning name of 'JX_video2_'."))
NQ_CHECK_COUNT(MontageOnlyOneCompCheckModel, 33, kTemplateError, kCauseItem,
    "There can only be one composition in this mode. You have added %1 compositions at present.")
NQ_CHECK_COUNT(MontageOnlyOneLayerCheckModel, 33, kTemplateError, kCauseItem,
    "There can only be one layer. You have added %1 compositions at present.")
NQ_CHECK_COUNT(MontageManyTextWarningCheckModel, 29, kTemplateWarning, kCauseItem,
    "You can only export one valid text layer at most. You have %1 text layers added, the first one is exported in "
    "default, and the others are invalid.")
NQ_CHECK_COUNT(MontageManyTextErrorCheckModel, 30, kTemplateError, kCauseItem,
    "You have %1 text layers added. There is only one valid layer in the current mode.")
NQ_CHECK_PLAIN(MontageHaveTextCheckModel, 27, kTemplateError, kCauseItem, Tr("No text layer is detected with content"))
NQ_CHECK_PLAIN(MontageBubbleBoxTextCheckModel, 28, kTemplateError, kCauseItem,
    Tr("Text bubbles require a text box to constrain the text"))
NQ_CHECK_NAMED(MontageManyTextTransformAnimationCheckModel, 32, kTemplateWarning, kCauseLayer,
    Tr("Animation is detected on text transform of '%1' text layer. Export of this animation is not supported at "
       "present."))
NQ_CHECK_NAMED(MontageManyTextAnimationCheckModel, 31, kTemplateError, kCauseLayer,
    Tr("No character animation is detected in '%1' text layer."))

} // namespace Fennick
} // namespace NQVideoEngine
