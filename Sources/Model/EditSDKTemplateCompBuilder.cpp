#include "Model/EditSDKTemplateCompBuilder.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTime>

#include "Fennick.h"
#include "Helper/ScriptHelper.h"
#include "Model/DOM.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

struct RatioRow {
    const char* name;
    int width;
    int height;
    bool horizontal;
};

const RatioRow kRatios[] = {
    {"1_1", 500, 500, true},
    {"3_4", 540, 720, false},
    {"4_3", 720, 540, true},
    {"16_9", 960, 540, true},
    {"9_16", 540, 960, false},
};

const RatioRow& Row(TemplateCompRatio ratio)
{
    static const RatioRow kOther = {"1_1", 500, 500, false};
    const unsigned index = static_cast<unsigned>(ratio);
    return index < sizeof(kRatios) / sizeof(kRatios[0]) ? kRatios[index] : kOther;
}

// The name part of a placeholder file: characters a file name cannot hold become underscores, so the file
// always lands in the project folder.
QString FileNamePart(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|'
            || c.unicode() < 0x20) {
            c = '_';
        }
    }
    return out;
}

QString WritePlaceholder(const QString& resource, const QString& prefix, const QString& name)
{
    const QString root = DOM::ProjectRootFolder(Fennick::Pica());
    if (root.isEmpty()) {
        return QString();
    }
    const QString path
        = root + "/" + prefix + FileNamePart(name) + "_" + QTime::currentTime().toString("HH_mm") + ".png";
    QFile::copy(resource, path);
    return path;
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// Runs a creation script with its parameters as string literals; true for the result "OK".
bool RunCreateScript(SPBasicSuite* suite, const QString& resource, std::initializer_list<QString> parameters)
{
    QString script = EditSDKTemplateCompBuilder::ReadScriptFile(resource);
    if (script.isEmpty()) {
        return false;
    }
    std::vector<QString> literals;
    for (const QString& parameter : parameters) {
        literals.push_back(QString::fromStdString(ScriptHelper::StringLiteral(parameter.toStdString())));
    }
    // One pass over the placeholders: a literal that contains "%2" is not substituted again.
    switch (literals.size()) {
    case 2:
        script = script.arg(literals[0], literals[1]);
        break;
    case 3:
        script = script.arg(literals[0], literals[1], literals[2]);
        break;
    case 7:
        script = script.arg(literals[0], literals[1], literals[2], literals[3], literals[4], literals[5], literals[6]);
        break;
    default:
        return false;
    }
    const QByteArray utf8 = script.toUtf8();
    return ScriptHelper::RunSriptAndGetStringResult(suite, utf8.constData()) == "OK";
}

QString ForwardSlashes(QString path)
{
    return path.replace('\\', '/');
}

} // namespace

int EditSDKTemplateCompBuilder::WidthForRatio(TemplateCompRatio ratio)
{
    return Row(ratio).width;
}

int EditSDKTemplateCompBuilder::HeightForRatio(TemplateCompRatio ratio)
{
    return Row(ratio).height;
}

QString EditSDKTemplateCompBuilder::StringForRatio(TemplateCompRatio ratio)
{
    return QString::fromLatin1(Row(ratio).name);
}

bool EditSDKTemplateCompBuilder::IsRatioHorizontal(TemplateCompRatio ratio)
{
    return Row(ratio).horizontal;
}

TemplateCompRatio EditSDKTemplateCompBuilder::GuessRatioFromSize(int width, int height)
{
    static const float kBounds[] = {0.5625f, 0.75f, 1.0f, 4.0f / 3.0f, 16.0f / 9.0f};
    static const TemplateCompRatio kEnums[] = {kRatio9_16, kRatio3_4, kRatio1_1, kRatio4_3, kRatio16_9};
    const float r = static_cast<float>(width) / static_cast<float>(height);
    if (std::isnan(r)) {
        return kRatio1_1;
    }
    if (r <= kBounds[0]) {
        return kRatio9_16;
    }
    for (int i = 0; i < 4; ++i) {
        if (kBounds[i] < r && r <= kBounds[i + 1]) {
            return kEnums[i + 1];
        }
    }
    return kRatio16_9;
}

QString EditSDKTemplateCompBuilder::Translate(const QString& english, const QString& chinese)
{
    return QLocale::system().language() == QLocale::Chinese ? chinese : english;
}

QString EditSDKTemplateCompBuilder::WriteStiker(const QString& name)
{
    return WritePlaceholder(":/imgs/imgs/hsticker.png", "JX_sticker_", name);
}

QString EditSDKTemplateCompBuilder::WriteBubble(const QString& name)
{
    return WritePlaceholder(":/imgs/imgs/hbubble.png", "JX_bubble_", name);
}

QString EditSDKTemplateCompBuilder::WriteLookUpImage(const QString& name)
{
    return WritePlaceholder(":/imgs/imgs/lookup.png", "JX_lookup_", name);
}

QString EditSDKTemplateCompBuilder::WriteVideoImage1(const QString& name, TemplateCompRatio ratio)
{
    return WritePlaceholder(":/imgs/imgs/video1_" + StringForRatio(ratio) + ".png", "JX_video1_", name);
}

QString EditSDKTemplateCompBuilder::WriteVideoImage2(const QString& name, TemplateCompRatio ratio)
{
    return WritePlaceholder(":/imgs/imgs/video2_" + StringForRatio(ratio) + ".png", "JX_video2_", name);
}

QString EditSDKTemplateCompBuilder::ReadScriptFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QByteArray bytes = file.readAll();
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

bool EditSDKTemplateCompBuilder::CreateFilterTemplateComp(SPBasicSuite* suite, int, const QString& name)
{
    const QString picture = WriteLookUpImage(name);
    if (picture.isEmpty()) {
        return false;
    }
    return RunCreateScript(suite, ":/scripts/CreateFilterComp.jsx",
        {ForwardSlashes(picture), name, Tr("Adjust this layer to create your filter")});
}

bool EditSDKTemplateCompBuilder::CreateVideoAnimationTemplateComp(
    SPBasicSuite* suite, int, const QString& name, TemplateCompRatio ratio)
{
    const QString still = WriteVideoImage1(name, ratio);
    if (still.isEmpty()) {
        return false;
    }
    return RunCreateScript(suite, ":/scripts/CreateVideoAnimationComp.jsx",
        {ForwardSlashes(still), name, Tr("This layer represents user footage, please design your animation")});
}

bool EditSDKTemplateCompBuilder::CreateVideoEffectTemplateComp(
    SPBasicSuite* suite, int, const QString& name, TemplateCompRatio ratio)
{
    const QString still = WriteVideoImage1(name, ratio);
    if (still.isEmpty()) {
        return false;
    }
    return RunCreateScript(suite, ":/scripts/CreateVideoEffectComp.jsx",
        {ForwardSlashes(still), name, Tr("This layer represents user footage, please design your effect")});
}

bool EditSDKTemplateCompBuilder::CreateVideoTransitionTemplateComp(
    SPBasicSuite* suite, int, const QString& name, TemplateCompRatio ratio)
{
    const QString first = WriteVideoImage1(name, ratio);
    const QString second = WriteVideoImage2(name, ratio);
    if (first.isEmpty() || second.isEmpty()) {
        return false;
    }
    return RunCreateScript(suite, ":/scripts/CreateVideoTransitionComp.jsx",
        {ForwardSlashes(first), ForwardSlashes(second), name, Tr("Disappear"), Tr("Appear"),
            Tr("Animate this layer to make it disappear"), Tr("Animate this layer to make it appear")});
}

bool EditSDKTemplateCompBuilder::CreateTrackAnimationTemplateComp(SPBasicSuite* suite, int, const QString& name)
{
    const QString still = WriteVideoImage1(name, kRatio1_1);
    if (still.isEmpty()) {
        return false;
    }
    return RunCreateScript(suite, ":/scripts/CreateVideoAnimationComp.jsx",
        {ForwardSlashes(still), name,
            Tr("This layer represents user footage, you can only add keyframe to this layer")});
}

bool EditSDKTemplateCompBuilder::CreateStickerTemplateComp(SPBasicSuite* suite, int, const QString& name)
{
    const QString picture = WriteStiker(name);
    if (picture.isEmpty()) {
        return false;
    }
    return RunCreateScript(suite, ":/scripts/CreateStickerComp.jsx",
        {ForwardSlashes(picture), name, Tr("Please replace this layer with your sticker design")});
}

bool EditSDKTemplateCompBuilder::CreateTextStyleTemplateComp(SPBasicSuite* suite, int, const QString& name)
{
    return RunCreateScript(
        suite, ":/scripts/CreateTextStyleComp.jsx", {name, Tr("Adjust the style of this text layer")});
}

bool EditSDKTemplateCompBuilder::CreateTextBubbleTemplateComp(SPBasicSuite* suite, int, const QString& name)
{
    const QString picture = WriteBubble(name);
    if (picture.isEmpty()) {
        return false;
    }
    return RunCreateScript(suite, ":/scripts/CreateTextBubbleComp.jsx",
        {ForwardSlashes(picture), name, Tr("Please replace this layer with your text bubble design")});
}

bool EditSDKTemplateCompBuilder::CreateTextAnimationTemplateComp(SPBasicSuite* suite, int, const QString& name)
{
    return RunCreateScript(
        suite, ":/scripts/CreateTextStyleComp.jsx", {name, Tr("You can animate this layer with character animators")});
}

} // namespace Fennick
} // namespace NQVideoEngine
