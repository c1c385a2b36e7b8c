/*
 * Fills a text document's fields from a host text layer at one moment and writes them out as JSON
 * under short keys. loadValue reads the characters through the stream suites, runs a script whose
 * JSON answer supplies the font, colours and box geometry, and then works out the bounds. A field
 * that the answer lacks, or gives with the wrong type, keeps its earlier value, so the order of
 * loading and writing matters: toJson writes whatever the fields hold by then. When masks would
 * cut the measured bounds, a temporary copy of the layer is measured instead and deleted
 * afterwards.
 */
#include "Model/TextDocument.h"

#include <algorithm>
#include <cmath>

#include <cstring>
#include <limits>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <rapidjson/document.h>

#include "Helper/ScriptHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/HeldNumbers.h"
#include "Model/MaskPathModel.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The export option bit that keeps the white space around point text (advanced character animation).
constexpr int kKeepPointTextSpaces = 2;

// The characters of the layer's source text at a composition time; empty when the host gives none.
QString SourceText(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, const A_Time& compTime)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    AEGP_StreamRefH stream = nullptr;
    streams->AEGP_GetNewLayerStream(pluginId, layer, AEGP_LayerStream_SOURCE_TEXT, &stream);
    if (!stream) {
        return QString();
    }
    QString text;
    try {
        text = TextDocument::StreamText(suite, pluginId, stream, AEGP_LTimeMode_CompTime, compTime);
    } catch (...) {
        // A throwing host call must not leak the stream reference, so it is given back here before
        // the exception goes on to the caller.
        streams->AEGP_DisposeStream(stream);
        throw;
    }
    streams->AEGP_DisposeStream(stream);
    return text;
}

// The one-dimensional value of "ADBE Text Properties" / "ADBE Text More Options" / "ADBE Text Render Order";
// false when a step yields no stream.
bool RenderOrderValue(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, const A_Time& compTime, double* out)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    AEGP_StreamRefH current = nullptr;
    dynamic->AEGP_GetNewStreamRefForLayer(pluginId, layer, &current);
    // Walks down one group per pass and gives the parent back as soon as the child has been asked
    // for, so one reference at most is carried into the next pass. A missing group leaves null,
    // which the next pass, or the check after the loop, turns into false with nothing left to
    // dispose of.
    for (const char* name : {"ADBE Text Properties", "ADBE Text More Options", "ADBE Text Render Order"}) {
        if (!current) {
            return false;
        }
        AEGP_StreamRefH next = nullptr;
        dynamic->AEGP_GetNewStreamRefByMatchname(pluginId, current, name, &next);
        streams->AEGP_DisposeStream(current);
        current = next;
    }
    if (!current) {
        return false;
    }
    AEGP_StreamValue2 value;
    std::memset(&value, 0, sizeof(value));
    // Only a successful read owns a value that has to be disposed of; after a failed one the
    // caller's number stays as it was.
    const bool read
        = streams->AEGP_GetNewStreamValue(pluginId, current, AEGP_LTimeMode_CompTime, &compTime, false, &value)
        == A_Err_NONE;
    if (read) {
        *out = value.val.one_d;
        streams->AEGP_DisposeStreamValue(&value);
    }
    streams->AEGP_DisposeStream(current);
    return read;
}

// False for a member that is absent or not a number, with the output untouched. Integers count as
// numbers too, so 12 and 12.5 are both taken.
bool Number(const rapidjson::Value& object, const char* key, double* out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsNumber()) {
        return false;
    }
    *out = member->value.GetDouble();
    return true;
}

// A number of the script's object held within low .. high (a value that is not finite leaves the field).
void Float(const rapidjson::Value& object, const char* key, double low, double high, float* out)
{
    double value = 0;
    if (Number(object, key, &value)) {
        *out = static_cast<float>(HeldNumber(key, value, low, high, *out));
    }
}

// Takes JSON true and false only: a 0 or 1 from the script leaves the field as it was.
void Bool(const rapidjson::Value& object, const char* key, bool* out)
{
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsBool()) {
        *out = member->value.GetBool();
    }
}

// Takes whole numbers that fit an int. A value written with a fraction, even 2.0, is a double to
// rapidjson and leaves the field as it was.
void Int(const rapidjson::Value& object, const char* key, int* out)
{
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsInt()) {
        *out = member->value.GetInt();
    }
}

// Decodes the bytes in the system's 8-bit encoding, the same one in which loadValue hands the
// script to the host.
void Local8Bit(const rapidjson::Value& object, const char* key, QString* out)
{
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsString()) {
        *out = QString::fromLocal8Bit(member->value.GetString(), static_cast<int>(member->value.GetStringLength()));
    }
}

// The string is one that QColor can parse, for example "#ff8000" for red 255, green 128, blue 0.
void Color(const rapidjson::Value& object, const char* key, QColor* out)
{
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsString()) {
        *out = QColor(QString::fromUtf8(member->value.GetString()));
    }
}

// Elements 0 and 1 of an array of at least two numbers.
bool Pair(const rapidjson::Value& object, const char* key, double* first, double* second)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsArray() || member->value.Size() < 2
        || !member->value[0].IsNumber() || !member->value[1].IsNumber()) {
        // Both outputs are written together or not at all, so a new x is not paired with an old y.
        return false;
    }
    *first = member->value[0].GetDouble();
    *second = member->value[1].GetDouble();
    return true;
}

// Switches the stream's expression off and deletes all its keyframes.
void RemoveStreamKeyframes(SPBasicSuite* suite, int pluginId, AEGP_StreamRefH stream)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);
    // An expression left on would go on overriding a value that is set on the stream afterwards.
    streams->AEGP_SetExpressionState(pluginId, stream, false);
    A_long count = 0;
    keys->AEGP_GetStreamNumKFs(stream, &count);
    // The count is taken once, and index 0 is deleted each time because the remaining keys move
    // down. With three keys, deleting 0 and then 1 would skip the second key.
    for (A_long i = 0; i < count; ++i) {
        keys->AEGP_DeleteKeyframe(stream, 0);
    }
}

// A layer stream, disposed of at the end of the scope.
class LayerStream {
public:
    // The reference stays null when the layer has no such stream, so callers check get() first.
    // The suite pointer is borrowed and has to stay valid until the destructor has run.
    LayerStream(const AEGP_StreamSuite9* streams, int pluginId, AEGP_LayerH layer, AEGP_LayerStream which)
        : mStreams(streams)
    {
        mStreams->AEGP_GetNewLayerStream(pluginId, layer, which, &mStream);
    }
    ~LayerStream()
    {
        if (mStream) {
            mStreams->AEGP_DisposeStream(mStream);
        }
    }
    // A copy would dispose of the same stream reference a second time.
    LayerStream(const LayerStream&) = delete;
    LayerStream& operator=(const LayerStream&) = delete;

    AEGP_StreamRefH get() const { return mStream; }

private:
    const AEGP_StreamSuite9* mStreams;
    AEGP_StreamRefH mStream = nullptr;
};

// Deletes a temporary layer at the end of the scope, also when a host call throws, so the user's project is
// left as it was.
class TemporaryLayer {
public:
    TemporaryLayer(SPBasicSuite* suite, AEGP_LayerH layer)
        : mSuite(suite)
        , mLayer(layer)
    {
    }
    ~TemporaryLayer()
    {
        // Null after release(), or when the duplication gave no layer; there is nothing to delete
        // then.
        if (!mLayer) {
            return;
        }
        // The destructor may run while another exception is unwinding, and an exception leaving it
        // would end the program, so a thrown host error code is only logged.
        try {
            SuiteScoper<AEGP_LayerSuite13> layers(mSuite, kAEGPLayerSuite, 13);
            layers->AEGP_DeleteLayer(mLayer);
        } catch (int) {
            JXLogError("a temporary text layer could not be deleted");
        }
    }
    TemporaryLayer(const TemporaryLayer&) = delete;
    TemporaryLayer& operator=(const TemporaryLayer&) = delete;

    // Passes the duty to delete the layer to the caller; the destructor then does nothing.
    AEGP_LayerH release()
    {
        AEGP_LayerH layer = mLayer;
        mLayer = nullptr;
        return layer;
    }

private:
    SPBasicSuite* mSuite;
    AEGP_LayerH mLayer;
};

QRect Corners(const A_FloatRect& rect)
{
    QRect bounds;
    const auto corner
        = [](double value) { return HeldInteger("text bounds", value, -kMaxTextCoordinate, kMaxTextCoordinate); };
    bounds.setCoords(corner(std::floor(rect.left)), corner(std::floor(rect.top)), corner(std::ceil(rect.right)),
        corner(std::ceil(rect.bottom)));
    return bounds;
}

} // namespace

// Gives a copy of the layer without masks, 3D, rotation, scaling or transparency, so that its
// measured bounds are those of the text and not of a masked part. The output is null when the host
// makes no copy; otherwise the caller owns the layer and has to delete it.
void TextDocument::DuplicateFormatTextLayer(
    SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_LayerH* duplicate)
{
    *duplicate = nullptr;
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    AEGP_LayerH copy = nullptr;
    layers->AEGP_DuplicateLayer(layer, &copy);
    if (!copy) {
        JXLogError("a text layer could not be duplicated");
        return;
    }
    // From here until release() at the end, a throwing host call also removes the half-prepared
    // copy.
    TemporaryLayer guard(suite, copy);
    layers->AEGP_SetLayerFlag(copy, AEGP_LayerFlag_LAYER_IS_3D, false);
    // With the copy at the end of the stack, the user's layers keep the indices they had before
    // the duplication.
    layers->AEGP_ReorderLayer(copy, AEGP_REORDER_LAYER_TO_END_OF_LAYERS);
    // These two lose only their keyframes and expression; no neutral value is written to them,
    // unlike the streams in the table below.
    for (AEGP_LayerStream which : {AEGP_LayerStream_ANCHORPOINT, AEGP_LayerStream_POSITION}) {
        LayerStream stream(streams.get(), pluginId, copy, which);
        if (stream.get()) {
            RemoveStreamKeyframes(suite, pluginId, stream.get());
        }
    }
    struct Neutral {
        AEGP_LayerStream which;
        double value[3];
    };
    // Scale and opacity are percentages. Scale uses all three numbers, the others only the first.
    const Neutral neutral[] = {{AEGP_LayerStream_SCALE, {100, 100, 100}}, {AEGP_LayerStream_OPACITY, {100, 0, 0}},
        {AEGP_LayerStream_ROTATION, {0, 0, 0}}};
    for (const Neutral& n : neutral) {
        LayerStream stream(streams.get(), pluginId, copy, n.which);
        if (!stream.get()) {
            continue;
        }
        // This has to come before setting the value, as the host accepts a plain value only for a
        // stream without keyframes.
        RemoveStreamKeyframes(suite, pluginId, stream.get());
        AEGP_StreamValue2 value;
        std::memset(&value, 0, sizeof(value));
        value.streamH = stream.get();
        if (n.which == AEGP_LayerStream_SCALE) {
            value.val.three_d = {n.value[0], n.value[1], n.value[2]};
        } else {
            value.val.one_d = n.value[0];
        }
        streams->AEGP_SetStreamValue(pluginId, stream.get(), &value);
    }
    MaskModel::RemoveLayerMasks(suite, pluginId, copy);
    *duplicate = guard.release();
}

// Turns seconds into a host time. A scale below 1000 is too coarse for exact sampling and is
// replaced by 6000: 0.04 s at scale 25 becomes 240/6000, while 1.001 s at scale 24000 stays in
// that scale as 24024/24000.
A_Time TextDocument::SampleLayerTime(double seconds, A_u_long currentTimeScale)
{
    const A_u_long scale = currentTimeScale < 1000 ? 6000 : currentTimeScale;
    // To the nearest tick: a key's time given in seconds is found again, not the tick before it.
    const double ticks = std::round(seconds * static_cast<double>(scale));
    // Converting a double outside the integer's range is undefined, so the ticks are held at the
    // limits first, and a time that is not finite becomes 0.
    const double limit = static_cast<double>(std::numeric_limits<A_long>::max());
    return {static_cast<A_long>(std::max(-limit, std::min(limit, std::isfinite(ticks) ? ticks : 0.0))), scale};
}

// The order of the steps matters: the composition time is needed by the text read, the script and
// the bounds, and boxText from the script decides both the trimming and the way the bounds are
// found.
void TextDocument::loadValue(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, double time)
{
    std::string script;
    {
        QFile resource(":/scripts/TextLayerHelper.jsx");
        if (resource.open(QIODevice::ReadOnly)) {
            script = resource.readAll().toStdString();
        }
    }
    // Logged but not yet left, so that the characters and their limit are still loaded without the
    // script; the return comes after them.
    if (script.empty()) {
        JXLogError("text layer script is missing");
    }
    A_long itemId = 0;
    A_long layerIndex = 0;
    A_Time compTime = {0, 1};
    {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
        SuiteScoper<AEGP_CompSuite21> comps(suite, kAEGPCompSuite, 21);
        AEGP_CompH comp = nullptr;
        layers->AEGP_GetLayerParentComp(layer, &comp);
        AEGP_ItemH item = nullptr;
        if (comp) {
            comps->AEGP_GetItemFromComp(comp, &item);
        }
        if (item) {
            items->AEGP_GetItemID(item, &itemId);
        }
        layers->AEGP_GetLayerIndex(layer, &layerIndex);
        A_Time current = {0, 1};
        // Only the scale of the current time is used, as the tick size for the requested time.
        layers->AEGP_GetLayerCurrentTime(layer, AEGP_LTimeMode_LayerTime, &current);
        const A_Time layerTime = SampleLayerTime(time, current.scale);
        // Starts as the layer time, so the variable holds a usable time if the conversion writes
        // nothing.
        compTime = layerTime;
        layers->AEGP_ConvertLayerToCompTime(layer, &layerTime, &compTime);
    }

    text = SourceText(suite, pluginId, layer, compTime);
    // Set only while still 0, so an earlier limit survives another load. The count is taken before
    // point text is trimmed: " ab " gives a limit of 4 although "ab" may be what is kept.
    if (maxCharacters == 0) {
        maxCharacters = static_cast<uint16_t>(text.size());
    }
    if (script.empty()) {
        return;
    }

    // Only numbers enter the script.
    DOM::ReplaceAllDistinct(script, "%1", std::to_string(itemId));
    // The host suites count layers from 0 and its scripts from 1, so index 0 enters the script as
    // 1.
    DOM::ReplaceAllDistinct(script, "%2", std::to_string(layerIndex + 1));
    // A host's script times are composition times; every digit of the sample time is kept.
    const double compSeconds = compTime.scale ? static_cast<double>(compTime.value) / compTime.scale : 0.0;
    // The default of six digits would turn 1234.5678 into 1234.57 and could sample another frame;
    // the shortest form that reads back as the same double does not.
    DOM::ReplaceAllDistinct(
        script, "%3", QString::number(compSeconds, 'g', QLocale::FloatingPointShortest).toStdString());
    const std::string result
        = ScriptHelper::RunSriptAndGetStringResult(suite, QString::fromStdString(script).toLocal8Bit().constData());
    rapidjson::Document json;
    json.Parse(result.c_str());
    // On this way out the text and its limit are already new, while the style fields and bounds
    // keep their earlier values.
    if (json.HasParseError() || !json.IsObject()) {
        JXLogError("text layer script gave no object for layer %d", static_cast<int>(layerIndex + 1));
        return;
    }

    Bool(json, "boxText", &boxText);
    if (boxText) {
        Pair(json, "boxTextSize", &boxSize.width, &boxSize.height);
        Pair(json, "boxTextPos", &boxPosition.x, &boxPosition.y);
    } else if (!(DocumentModel::DOM()->exportOptions() & kKeepPointTextSpaces)) {
        // Point text loses the white space at both ends unless bit 2 is set: options 2 and 3 keep
        // it, 1 does not. Box text is not trimmed in either case.
        text = text.trimmed();
    }
    Local8Bit(json, "font", &font);
    Local8Bit(json, "fontStyle", &fontStyle);
    Local8Bit(json, "fontFamily", &fontFamily);
    Local8Bit(json, "fontLocation", &fontLocation);
    double size = 0;
    if (Number(json, "fontSize", &size)) {
        // The lower limit of 0 keeps a negative size from wrapping round in the unsigned field.
        fontSize = static_cast<uint16_t>(HeldInteger("fontSize", size, 0, kMaxTextPixels, fontSize));
    }
    Bool(json, "applyFill", &applyFill);
    Color(json, "fill", &fillColor);
    Color(json, "stroke", &strokeColor);
    Float(json, "strokeWidth", 0, kMaxTextPixels, &strokeWidth);
    Bool(json, "strokeOverFill", &strokeOverFill);
    double order = 1;
    // A value other than 1 sets the flag. When the stream cannot be read, the flag is left alone
    // and not reset.
    if (layer && RenderOrderValue(suite, pluginId, layer, compTime, &order)) {
        renderOrderFlag = order != 1;
    }
    Float(json, "baselineShift", -kMaxTextPixels, kMaxTextPixels, &baselineShift);
    Int(json, "align", &alignment);
    Float(json, "characterSpace", -kMaxTextPixels, kMaxTextPixels, &tracking);
    Float(json, "leading", -kMaxTextPixels, kMaxTextPixels, &leading);
    Bool(json, "fauxBold", &fauxBold);
    Bool(json, "fauxItalic", &fauxItalic);
    Int(json, "direction", &direction);
    const auto rect = json.FindMember("sourcerect");
    // All four elements must be numbers, otherwise the earlier rectangle stays in use for the box
    // bounds below.
    if (rect != json.MemberEnd() && rect->value.IsArray() && rect->value.Size() == 4 && rect->value[0].IsNumber()
        && rect->value[1].IsNumber() && rect->value[2].IsNumber() && rect->value[3].IsNumber()) {
        sourceRect = {rect->value[0].GetDouble(), rect->value[1].GetDouble(), rect->value[2].GetDouble(),
            rect->value[3].GetDouble()};
    }

    if (!boxText) {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        A_FloatRect rect = {0, 0, 0, 0};
        // The host's masked bounds would shrink to the visible part of a masked layer, so the copy
        // without masks is measured in its place.
        if (MaskModel::DoesLayerHasMasks(suite, pluginId, layer)) {
            AEGP_LayerH copy = nullptr;
            DuplicateFormatTextLayer(suite, pluginId, layer, &copy);
            // Takes over the copy and deletes it at the end of this block, once the bounds have
            // been read. A null copy is allowed and leaves the rectangle at zero.
            TemporaryLayer guard(suite, copy);
            if (copy) {
                layers->AEGP_GetLayerMaskedBounds(copy, AEGP_LTimeMode_CompTime, &compTime, &rect);
            }
        } else {
            layers->AEGP_GetLayerMaskedBounds(layer, AEGP_LTimeMode_CompTime, &compTime, &rect);
        }
        bounds = Corners(rect);
    } else {
        // The baseline shift counts upwards while y grows downwards: a box at y 10 with a shift of
        // 4 has its top at 6.
        const double top = boxPosition.y - baselineShift;
        const auto corner = [](double value) {
            return HeldInteger("text box bounds", value, -kMaxTextCoordinate, kMaxTextCoordinate);
        };
        // The smallest whole-pixel rectangle around both the box and the source rectangle. With a
        // box from 10.5, 100 wide, and a source from 8.2, 105 wide, the left is 8 and the right is
        // the larger of 110.5 and 113.2, rounded up to 114.
        bounds.setCoords(corner(std::floor(std::min(sourceRect.left, boxPosition.x))),
            corner(std::floor(std::min(sourceRect.top, top))),
            corner(std::ceil(std::max(boxPosition.x + boxSize.width, sourceRect.left + sourceRect.width))),
            corner(std::ceil(std::max(top + boxSize.height, sourceRect.top + sourceRect.height))));
    }
}

// Accepts both kinds of separator. Without one the index is -1, so mid(0) returns the whole
// string; a path that ends in a separator gives an empty name.
QString TextDocument::FontFileName(const QString& path)
{
    const int slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(slash + 1);
}

// Empty when the value cannot be read or has no characters. The stream stays the caller's; the
// value and the character handle obtained here are released here.
QString TextDocument::StreamText(
    SPBasicSuite* suite, int pluginId, AEGP_StreamRefH stream, AEGP_LTimeMode timeMode, const A_Time& time)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_TextDocumentSuite1> documents(suite, kAEGPTextDocumentSuite, 1);
    SuiteScoper<AEGP_MemorySuite1> memory(suite, kAEGPMemorySuite, 1);
    QString text;
    AEGP_StreamValue2 value;
    std::memset(&value, 0, sizeof(value));
    if (streams->AEGP_GetNewStreamValue(pluginId, stream, timeMode, &time, false, &value) != A_Err_NONE) {
        return text;
    }
    AEGP_MemHandle characters = nullptr;
    documents->AEGP_GetNewText(pluginId, value.val.text_documentH, &characters);
    if (characters) {
        void* data = nullptr;
        memory->AEGP_LockMemHandle(characters, &data);
        if (data) {
            // Copies the characters up to the terminating zero, which has to happen while the
            // handle is still locked.
            text = QString::fromUtf16(static_cast<const char16_t*>(data));
        }
        memory->AEGP_UnlockMemHandle(characters);
        memory->AEGP_FreeMemHandle(characters);
    }
    streams->AEGP_DisposeStreamValue(&value);
    return text;
}

// Changes the stored text as well as writing it: carriage returns become line feeds, one for one,
// so the number of characters stays the same.
void TextDocument::toJson(JsonWriter& writer)
{
    static const QRegularExpression kLineBreak("[\r\n]");
    text.replace(kLineBreak, "\n");
    writer.StartObject();
    writer.Key("c");
    WriteJsonString(writer, text);
    writer.Key("m");
    writer.Int(maxCharacters);
    writer.Key("f");
    WriteJsonString(writer, font);
    writer.Key("fs");
    WriteJsonString(writer, fontStyle);
    writer.Key("fm");
    WriteJsonString(writer, fontFamily);
    // The export carries no font file, and the engine reads a named one from the template's folder: the font is
    // found by its names above, and no file is named that the engine would look for in vain.
    writer.Key("ff");
    WriteJsonString(writer, QString());
    writer.Key("s");
    writer.Int(fontSize);
    writer.Key("lh");
    // Leading and tracking are written as integers, whereas the stroke width below keeps its
    // fraction.
    writer.Int(HeldInteger("text leading", leading, -kMaxTextPixels, kMaxTextPixels));
    writer.Key("cs");
    writer.Int(HeldInteger("text tracking", tracking, -kMaxTextPixels, kMaxTextPixels));
    writer.Key("af");
    writer.Bool(applyFill);
    writer.Key("fi");
    // HexRgb writes "#rrggbb" without alpha, so the transparency of the colour does not reach the
    // JSON.
    WriteJsonString(writer, fillColor.name(QColor::HexRgb));
    writer.Key("st");
    WriteJsonString(writer, strokeColor.name(QColor::HexRgb));
    writer.Key("w");
    writer.Double(static_cast<double>(strokeWidth));
    writer.Key("sf");
    writer.Bool(strokeOverFill);
    writer.Key("sfa");
    writer.Bool(renderOrderFlag);
    writer.Key("al");
    writer.Int(alignment);
    writer.Key("d");
    writer.Int(direction);
    writer.Key("fb");
    writer.Bool(fauxBold);
    writer.Key("it");
    writer.Bool(fauxItalic);
    writer.Key("bt");
    // Written as the number 1 or 0, unlike the other flags, which are JSON booleans.
    writer.Int(boxText ? 1 : 0);
    writer.Key("bx");
    writer.StartArray();
    // The array is x, y, width, height, with the position rounded down and the size up: x 12.7 and
    // width 80.2 give 12 and 81. A size of -1 is within the limits and is written as it stands.
    writer.Int(HeldInteger("text box x", std::floor(boxPosition.x), -kMaxTextCoordinate, kMaxTextCoordinate));
    writer.Int(HeldInteger("text box y", std::floor(boxPosition.y), -kMaxTextCoordinate, kMaxTextCoordinate));
    writer.Int(HeldInteger("text box width", std::ceil(boxSize.width), -1, kMaxTextPixels));
    writer.Int(HeldInteger("text box height", std::ceil(boxSize.height), -1, kMaxTextPixels));
    writer.EndArray();
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
