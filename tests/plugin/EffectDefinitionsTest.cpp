// The built-in effect definitions and the converter registry's definition-driven rows: every file in the
// resource bundle, every entry of the lists, and lookups by match name.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "Model/Effects/EffectModelManager.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/GeneralEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine;
using namespace NQVideoEngine::Fennick;

namespace {

// The leading ":/" makes this a Qt resource path, so the definitions are read from the bundle
// built into the program and not from disk. The trailing slash lets a bare file name be appended
// directly.
const QString kPrefix = QStringLiteral(":/effectDefines/effects/");
// The type codes a parameter may have. Components and the size table further down show their
// shapes: 1 is three numbers, 3 is two, 5 is one number, 6 is four colour components and 9 is a
// layer, written as one number.
constexpr int kTypeCodes[] = {1, 3, 5, 6, 9};

// An unopenable file, a parse error and a document whose top level is not an object all come back
// as an empty object, so callers need only test isEmpty().
QJsonObject ReadDefinition(const QString& file)
{
    QFile resource(kPrefix + file);
    if (!resource.open(QIODevice::ReadOnly)) {
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(resource.readAll(), &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

// Only the first entry of "defines" is read; the bundle test asserts that there is exactly one.
// Any missing step in the chain yields an undefined JSON value and so an empty array, which is why
// callers check the size before they trust a position.
QJsonArray Params(const QJsonObject& definition)
{
    return definition.value("defines").toArray().at(0).toObject().value("params").toArray();
}

// Takes ownership of the converter that the registry returns, and is null when no row matches. The
// layer and the effect reference are null, so the tests here call only methods that need neither.
std::unique_ptr<EffectModel> Create(const std::string& matchName)
{
    return std::unique_ptr<EffectModel>(EffectModelManager::createEffect(nullptr, matchName, nullptr));
}

// The engine's counterpart of Create: the caller owns the effect, and null means that the engine
// has no effect of this match name.
std::unique_ptr<Core::RenderEffect> EngineEffect(const std::string& matchName)
{
    return std::unique_ptr<Core::RenderEffect>(Core::RenderEffectManager::createEffect(matchName, nullptr));
}

// Builds a whole engine effect and drops it again just to learn whether one exists, so callers ask
// once per file and not once per parameter.
bool EngineDraws(const std::string& matchName)
{
    return EngineEffect(matchName) != nullptr;
}

// The definition files of the bundle, in file-name order.
QStringList BundledFiles()
{
    // The entries are bare file names without the directory, the form that ReadDefinition and the
    // path comparisons expect.
    return QDir(kPrefix).entryList(QDir::Files, QDir::Name);
}

// Every file of the bundle is a definition: it parses and names a match name no other file names; it holds one
// definition for every host and plug-in version, whose parameters each have a name, a host index of their own and a
// type the converter writes, and, where they name an engine stream, one of the effect's own that no other parameter
// names (every parameter does for an effect the engine draws). Its registry row builds a converter that loads it
// from the same path and has its version.
TEST(PluginEffectDefinitions, EveryBundledFileIsADefinitionWithItsRegistryRow)
{
    const QStringList files = BundledFiles();
    // Without this check an empty or unlinked bundle would pass, because the loop below would have
    // nothing to test.
    ASSERT_FALSE(files.isEmpty());
    std::set<QString> matchNames;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QJsonObject definition = ReadDefinition(file);
        ASSERT_FALSE(definition.isEmpty());
        const QString matchName = definition.value("match_name").toString();
        ASSERT_FALSE(matchName.isEmpty());
        EXPECT_TRUE(matchNames.insert(matchName).second) << "named by two files";
        const QJsonArray defines = definition.value("defines").toArray();
        ASSERT_EQ(defines.size(), 1);
        const QJsonObject define = defines.at(0).toObject();
        // The range has to be the full one, since Params takes the first definition without
        // looking at versions.
        EXPECT_EQ(define.value("host_version").toArray(), QJsonArray({"0.0", "9999.99"}));
        EXPECT_EQ(define.value("plugin_version").toArray(), QJsonArray({"0.0", "9999.99"}));
        EXPECT_GE(define.value("define_version").toDouble(), 1);

        const QJsonArray params = Params(definition);
        const bool drawn = EngineDraws(matchName.toStdString());
        // The match name is escaped because it is free text put into a pattern, and the anchors
        // rule out anything before or after. For "CC Image Wipe" the name "CC Image Wipe-0004"
        // fits, while "CC Image Wipe-4" does not.
        const QRegularExpression engineName("^" + QRegularExpression::escape(matchName) + "-\\d{4}$");
        // Both sets start empty for each file: host indices and stream names must be unique within
        // one effect, not across the bundle.
        std::set<int> indices;
        std::set<QString> streams;
        for (const QJsonValue& value : params) {
            const QJsonObject param = value.toObject();
            SCOPED_TRACE(param.value("name").toString().toStdString());
            EXPECT_TRUE(param.value("name").isString());
            EXPECT_TRUE(indices.insert(param.value("param_id").toInt()).second) << "a host index twice";
            // A missing or non-integer "param_id" reads as 0, so this bound catches it as well as
            // a wrong number.
            EXPECT_GE(param.value("param_id").toInt(), 1);
            const int type = param.value("type").toInt();
            EXPECT_NE(std::find(std::begin(kTypeCodes), std::end(kTypeCodes), type), std::end(kTypeCodes)) << type;
            // This is an implication: a drawn effect must name a stream for the parameter, while
            // an effect that the engine does not draw may leave the name out.
            EXPECT_TRUE(param.contains("match_name") || !drawn) << "no engine stream named";
            if (param.contains("match_name")) {
                const QString stream = param.value("match_name").toString();
                EXPECT_TRUE(engineName.match(stream).hasMatch()) << stream.toStdString();
                EXPECT_TRUE(streams.insert(stream).second) << stream.toStdString() << " named twice";
            }
        }

        const std::unique_ptr<EffectModel> converter = Create(matchName.toStdString());
        // The cast gives null both for a missing registry row and for a converter of another
        // class, so the one assertion below covers both.
        const auto* general = dynamic_cast<const GeneralEffect*>(converter.get());
        ASSERT_NE(general, nullptr) << "no definition-driven row";
        EXPECT_EQ(general->definitionPath(), kPrefix + file);
        EXPECT_EQ(general->effectMatchName(), matchName.toStdString());
        EXPECT_EQ(general->coreVersion(), EffectVersions::Of(matchName.toStdString()));
        ASSERT_NE(general->validDefine(), nullptr);
        EXPECT_TRUE(general->validDefine()->valid);
        // Comparing with the raw JSON count shows that the loader dropped no parameter. The cast
        // is there because Qt sizes are signed.
        EXPECT_EQ(general->validDefine()->params.size(), static_cast<size_t>(params.size()));
    }
}

// Entries whose name, index, type or engine number are easy to get wrong: trailing blanks, numbers that differ
// from the index, list order that is not index order, and the repeated blocks of the largest file.
TEST(PluginEffectDefinitions, SelectedParametersAreWrittenAsListed)
{
    // "position" is the zero-based place in the params array, "index" the host's parameter index,
    // and the digits in the match name the engine's number. The three are independent: "Quality"
    // of the camera blur stands at position 12, has host index 15 and engine number 3.
    const struct {
        const char* file;
        int position;
        const char* name;
        int index;
        int type;
        const char* matchName; // null: no match name
    } cases[] = {
        {"JX_Camera_Blur.json", 2, "Show ", 4, 5, "JX_Camera_Blur-0006"},
        {"JX_Camera_Blur.json", 10, "Blur Focal Distance ", 12, 5, "JX_Camera_Blur-0014"},
        {"JX_Camera_Blur.json", 12, "Quality", 15, 5, "JX_Camera_Blur-0003"},
        {"CC_Image_Wipe.json", 5, "Blur", 7, 5, "CC Image Wipe-0004"},
        {"JX_3D_Bevel.json", 19, "L1 Target", 27, 3, "JX_3D_Bevel-0039"},
        {"JX_3D_Bevel.json", 20, "L1 Color", 28, 6, "JX_3D_Bevel-0028"},
        {"ADBE_Magnify.json", 5, "Scaling", 8, 5, "ADBE Magnify-0008"},
        // Engine streams found by name where the host index would miss them.
        {"JX_Super_Pattern.json", 0, "Column Count", 2, 5, "JX_Super_Pattern-0001"},
        {"JX_Super_Pattern.json", 1, "Row Count", 1, 5, "JX_Super_Pattern-0002"},
        {"JX_Neon.json", 0, "Neon Type", 2, 5, "JX_Neon-0001"},
        {"JX_Slicer.json", 8, "Layer Opacity", 9, 5, "JX_Slicer-0011"},
        {"JX_Shape_Echo.json", 17, "Pos X Offset", 21, 5, "JX_Shape_Echo-1021"},
        {"radial_blur.json", 3, "center", 4, 3, "CC Radial Blur-0004"},
        {"CC_Light_Wipe.json", 1, "Center", 2, 3, nullptr},
        {"JX_Levels.json", 26, "Clip To Output Black", 38, 5, "JX_Levels-0037"},
        {"JX_Quick3D.json", 38, "Link Layer", 55, 9, "JX_Quick3D-0308"},
        {"JX_Quick3D.json", 47, "Scale Z", 64, 5, "JX_Quick3D-0063"},
        {"JX_Quick3D.json", 48, "Material", 68, 5, "JX_Quick3D-0067"},
        {"JX_Quick3D.json", 86, "Link Layer", 119, 9, "JX_Quick3D-0309"},
        {"JX_Quick3D.json", 104, "ML2 Layer", 144, 9, "JX_Quick3D-0142"},
        {"JX_Quick3D.json", 148, "Color Stop8", 197, 5, "JX_Quick3D-0195"},
        {"JX_Quick3D.json", 171, "Center", 230, 1, "JX_Quick3D-0228"},
        {"JX_Quick3D.json", 223, "L4 Offset Y", 295, 5, "JX_Quick3D-0293"},
        {"JX_Quick3D.json", 229, "Output", 308, 5, "JX_Quick3D-0306"},
        {"JX_Quick3D.json", 239, "M2LLRotation", 318, 1, "JX_Quick3D-0319"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(c.position));
        const QJsonArray params = Params(ReadDefinition(c.file));
        // This also stops on a missing or unreadable file, whose parameter list is empty, before
        // defaults from absent values can be compared.
        ASSERT_LT(c.position, params.size());
        const QJsonObject param = params.at(c.position).toObject();
        EXPECT_EQ(param.value("name").toString(), c.name);
        EXPECT_EQ(param.value("param_id").toInt(), c.index);
        EXPECT_EQ(param.value("type").toInt(), c.type);
        // A null match name in the table requires the key to be absent; a key with an empty text
        // would fail.
        EXPECT_EQ(param.contains("match_name"), c.matchName != nullptr);
        if (c.matchName) {
            EXPECT_EQ(param.value("match_name").toString(), c.matchName);
        }
    }
    // The only parameters with the two flags.
    const QJsonArray radial = Params(ReadDefinition("radial_blur.json"));
    // The comparison is with a JSON value and not through toBool(), because a missing key is
    // undefined and toBool() would turn it into false. The false flags therefore have to be
    // written out in the file.
    EXPECT_EQ(radial.at(0).toObject().value("force_integer"), QJsonValue(true));
    EXPECT_EQ(radial.at(0).toObject().value("disable_animation"), QJsonValue(false));
    EXPECT_EQ(radial.at(1).toObject().value("disable_animation"), QJsonValue(false));
    EXPECT_EQ(Params(ReadDefinition("JX_Face_Touch.json")).at(0).toObject().value("disable_animation"),
        QJsonValue(false));
}

// Every entry of every list in tests/data/plugin/effect_parameter_lists.txt (all files but the 3D effect's, whose
// blocks the cases above cover) is the file's parameter at its position: name, host index, type and, where the file
// carries listed engine names, the engine number.
TEST(PluginEffectDefinitions, EveryListedParameterIsWrittenInItsPlace)
{
    QFile lists(QStringLiteral(NQ_TEST_DATA_DIR) + "/plugin/effect_parameter_lists.txt");
    ASSERT_TRUE(lists.open(QIODevice::ReadOnly | QIODevice::Text));
    // Group 1 is the file name, group 2 the optional remark that engine numbers are not listed,
    // and group 3 the entries without the closing full stop.
    const QRegularExpression line("^- (\\S+\\.json)( \\(engine numbers not listed\\))?: (.*)\\.$");
    // One entry: the quoted name, the host index, then an optional type and an optional engine
    // number, ended by "; " or the end of the text. The entry "Column Count" 2 [-0001] gives the
    // name, index 2, no type and engine number 0001.
    const QRegularExpression item("\"([^\"]*)\" (\\d+)(?: \\(type (\\d+)\\))?(?: \\[-(\\d{4})\\])?(?:; |$)");
    std::set<std::string> files;
    int entries = 0;
    for (const QString& text : QString::fromUtf8(lists.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (text.startsWith('#')) {
            continue;
        }
        const QRegularExpressionMatch list = line.match(text);
        ASSERT_TRUE(list.hasMatch()) << text.toStdString();
        const std::string file = list.captured(1).toStdString();
        SCOPED_TRACE(file);
        EXPECT_TRUE(files.insert(file).second);
        const QJsonObject definition = ReadDefinition(list.captured(1));
        ASSERT_FALSE(definition.isEmpty());
        const QString matchName = definition.value("match_name").toString();
        // The remark's group is empty when it did not take part in the match, so engine names are
        // checked unless the line opts out.
        const bool engineNumbers = list.captured(2).isEmpty();
        const QJsonArray params = Params(definition);
        const QString body = list.captured(3);
        int position = 0;
        int at = 0;
        for (QRegularExpressionMatchIterator it = item.globalMatch(body); it.hasNext(); ++position) {
            const QRegularExpressionMatch m = it.next();
            // A global match skips text that it cannot read. Requiring each match to begin where
            // the last one ended turns a malformed entry into a failure instead of a silently
            // missing check.
            ASSERT_EQ(m.capturedStart(), at) << "unread text at " << at << " of " << body.toStdString();
            at = m.capturedEnd();
            SCOPED_TRACE(m.captured(0).toStdString());
            ASSERT_LT(position, params.size());
            const QJsonObject param = params.at(position).toObject();
            const int index = m.captured(2).toInt();
            EXPECT_EQ(param.value("name").toString(), m.captured(1));
            EXPECT_EQ(param.value("param_id").toInt(), index);
            // The list leaves out the commonest case: an entry without a type means type 5.
            EXPECT_EQ(param.value("type").toInt(), m.captured(3).isEmpty() ? 5 : m.captured(3).toInt());
            if (engineNumbers) {
                // An entry without an engine number means that the number equals the host index.
                const int number = m.captured(4).isEmpty() ? index : m.captured(4).toInt();
                // The number is padded with zeros to four digits, so index 7 of "JX_Glow" would be
                // expected as "JX_Glow-0007".
                EXPECT_EQ(param.value("match_name").toString(),
                    QString("%1-%2").arg(matchName).arg(number, 4, 10, QChar('0')));
            }
            ++entries;
        }
        // The check inside the loop sees only gaps before a match; this one catches unread text
        // after the last.
        EXPECT_EQ(at, body.size()) << "unread text: " << body.mid(at).toStdString();
        // The loop has counted the entries, so a parameter that is in the file but not in the list
        // fails here.
        EXPECT_EQ(position, params.size());
    }
    // The fixed totals guard the list itself: a line or an entry removed from it would otherwise
    // only mean fewer checks. The expected number of entries comes to 752.
    EXPECT_EQ(files.size(), 53u);
    EXPECT_EQ(files.count("JX_Quick3D.json"), 0u);
    EXPECT_EQ(entries, 992 - 240);
}

// The components of a default as the definition's type lays them out.
std::vector<double> Components(const Core::PropertyValue& value, int type)
{
    // The accessor is chosen by the definition's type and not by the value's own. Types without a
    // case of their own are read as a single number.
    switch (type) {
    case 1:
        return {value.vec3().x, value.vec3().y, value.vec3().z};
    case 3:
        return {value.vec2().x, value.vec2().y};
    case 6:
        return {value.color().r, value.color().g, value.color().b, value.color().a};
    default:
        return {value.number()};
    }
}

std::vector<double> Numbers(const QJsonValue& value)
{
    std::vector<double> out;
    // A single number is wrapped in an array, so scalar and array defaults take the same path: 5
    // gives {5} and [1, 0, 0, 1] gives four numbers. An element that is not a number reads as 0.
    for (const QJsonValue& v : value.isArray() ? value.toArray() : QJsonArray{value}) {
        out.push_back(v.toDouble());
    }
    return out;
}

// The defaults the 3D effect's definition records, by engine number (its streams are created without one); layer
// streams have none.
std::map<int, std::vector<double>> Quick3DDefaults()
{
    std::map<int, std::vector<double>> out;
    // The effect has two model blocks whose engine numbers lie 63 apart, and each row holds the
    // defaults of both. Row {4, 1, 2} sets number 4 to 1 and number 67 to 2.
    const struct {
        int number;
        double first, second;
    } models[] = {{4, 1, 2}, {5, 5, 1}, {6, 1, 1}, {8, 40, 40}, {9, 0, 0}, {10, 1, 1}, {12, 100, 100}, {13, 100, 100},
        {14, 318, 100}, {15, 100, 100}, {16, 40, 40}, {18, 1, 1}, {19, 10, 10}, {20, 1, 1}, {21, 10, 10}, {22, 0, 0},
        {23, 1, 1}, {26, 1, 0}, {27, 2, 1}, {28, 0, 0}, {29, 90, 90}, {30, 31, 0}, {33, 0, 0}, {34, 1, 1}, {35, 0, 0},
        {36, 0, 0}, {37, 0, 0}, {55, 0, 0}, {56, 0, 0}, {57, 0, 0}, {58, 0, 0}, {59, 0, 0}, {60, 0, 0}, {61, 100, 100},
        {62, 100, 100}, {63, 100, 100}};
    for (const auto& m : models) {
        out[m.number] = {m.first};
        out[m.number + 63] = {m.second};
    }
    // These repeat 8 numbers higher with the same default: 135 and 143 are both 4.
    const std::pair<int, double> modelLayers[] = {{135, 4}, {136, 0}, {137, 1}, {138, 10}, {139, 1}};
    for (const auto& m : modelLayers) {
        out[m.first] = out[m.first + 8] = {m.second};
    }
    // The first material block; the colour stops are added below, before the whole block is copied
    // to its second place.
    std::map<int, std::vector<double>> material = {{152, {1}}, {154, {2}}, {155, {1}}, {156, {1, 0, 0, 1}}, {157, {1}},
        {158, {0}}, {159, {1}}, {160, {0}}, {161, {100}}, {162, {2}}, {170, {0}}, {171, {1}}, {172, {1}},
        {173, {0, 0, 0}}, {174, {0}}, {175, {0}}, {176, {0}}, {177, {0}}, {178, {100}}, {179, {2}}, {196, {100}},
        {199, {0}}, {200, {1, 1, 1, 1}}, {201, {100}}, {202, {100}}, {203, {200}}};
    const double stops[] = {0, 14, 28, 42, 57, 71, 85, 100};
    // Each of the eight stops takes two numbers, first the colour and then the position. Stop i =
    // 3 fills 186 with the colour and 187 with 42; the last pair is 194 and 195, just before 196.
    for (int i = 0; i < 8; ++i) {
        material[180 + 2 * i] = {1, 0, 0, 1};
        material[181 + 2 * i] = {stops[i]};
    }
    // The second block lies 55 numbers higher, so 152 also sets 207 and 203 also sets 258. The
    // loop has to come after the stops are filled in, or the second block would lack them.
    for (const auto& m : material) {
        out[m.first] = out[m.first + 55] = m.second;
    }
    // Four groups of equal layout, 8 numbers apart. For k = 3 the base is 288, which sets 289 to
    // 3, 290 and 291 to 100, and 292 and 293 to 0.
    for (int k = 0; k < 4; ++k) {
        const int base = 264 + 8 * k;
        out[base + 1] = {3};
        out[base + 2] = out[base + 3] = {100};
        out[base + 4] = out[base + 5] = {0};
    }
    out[297] = {1};
    out[298] = {120};
    out[129] = {1};
    out[130] = {0};
    return out;
}

// Every parameter of an effect the engine draws names one engine stream of its own, of the parameter's value type
// (a layer parameter: a layer id or the text of one), and carries that stream's default (a layer parameter: no
// layer; the 3D effect: the default its definition lists); only the parameters the engine keeps no stream for
// (below) name none. Every parameter of a file but the three without defaults carries one; where no engine stream
// gives it, a value of the parameter's shape (a 3-D point 3 numbers, a point 2, a colour 4 within 0 to 1, a layer
// no layer).
TEST(PluginEffectDefinitions, EveryParameterNamesItsEngineStreamAndCarriesItsDefault)
{
    // The numbers are host indices ("param_id"), not engine numbers, because a parameter without a
    // stream may have no engine name to go by.
    const std::map<std::string, std::set<int>> withoutStream = {
        {"CC_Image_Wipe.json", {3}},
        {"JX_Camera_Blur.json", {16}},
        {"JX_Color_Curve.json", {1, 2, 5}},
        {"JX_Color_Studio.json", {16}},
        {"JX_Dynamic_Frame.json", {1, 3, 4}},
        {"JX_Hue_Saturation_New.json", {1}},
        {"JX_Levels.json", {1}},
        {"JX_Pixel_Screen.json", {2}},
        {"JX_Quick3D.json", {40, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 104, 105, 106, 107, 108, 109, 110, 112, 113,
                                114, 115, 166, 167, 168, 221, 222, 223, 303, 304, 305, 308, 309, 310, 311, 312, 313,
                                314, 315, 316, 317, 318}},
        {"JX_SuperGrid.json", {97, 98}},
    };
    const std::set<std::string> withoutDefaults = {"radial_blur.json", "JX_Face_Touch.json", "JX_Shape_Echo.json"};
    const std::map<int, std::vector<double>> quick3d = Quick3DDefaults();
    // 72 model values, 10 for the layers, 84 for the materials, 20 for the four groups and 4
    // single ones. A mistyped number that lands on another key would make the map smaller.
    ASSERT_EQ(quick3d.size(), 190u);
    int quick3dChecked = 0;
    for (const QString& bundled : BundledFiles()) {
        const std::string file = bundled.toStdString();
        SCOPED_TRACE(file);
        const QJsonObject definition = ReadDefinition(bundled);
        // The effect is kept for the whole pass over the file, since the streams checked below are
        // looked up in its tree.
        const std::unique_ptr<Core::RenderEffect> engine
            = EngineEffect(definition.value("match_name").toString().toStdString());
        const auto absent = withoutStream.find(file);
        std::set<std::string> taken;
        for (const QJsonValue& value : Params(definition)) {
            const QJsonObject param = value.toObject();
            const std::string name = param.value("name").toString().toStdString();
            const int index = param.value("param_id").toInt();
            const int type = param.value("type").toInt();
            SCOPED_TRACE(name + " " + std::to_string(index));
            // Checks a default that has no engine value to compare with. A failed ASSERT in here
            // returns from the lambda only, so the loop goes on with the next parameter.
            const auto neutralDefault = [&]() {
                if (withoutDefaults.count(file)) {
                    EXPECT_FALSE(param.contains("default"));
                    return;
                }
                ASSERT_TRUE(param.contains("default"));
                const std::vector<double> written = Numbers(param.value("default"));
                // The number of components for each type code. An unknown type makes at() throw,
                // which ends the test as a failure.
                const std::map<int, size_t> sizes = {{1, 3}, {3, 2}, {5, 1}, {6, 4}, {9, 1}};
                ASSERT_EQ(written.size(), sizes.at(type));
                for (double v : written) {
                    EXPECT_TRUE(std::isfinite(v));
                    if (type == 6) {
                        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v;
                    }
                }
                if (type == 9) {
                    EXPECT_EQ(written[0], 0.0);
                }
            };
            if (!engine) {
                neutralDefault();
                continue;
            }
            const std::string matchName = param.value("match_name").toString().toStdString();
            const auto stream = engine->rootStream()->getKeyframeStreamByMatchName(matchName);
            // The end() test must come first, because most files have no entry here and the
            // iterator could not be dereferenced.
            const bool listedAbsent = absent != withoutStream.end() && absent->second.count(index);
            // The comparison works both ways: an unlisted parameter without a stream fails, and so
            // does a listed one whose stream is found after all.
            EXPECT_EQ(stream == nullptr, listedAbsent) << matchName;
            if (!stream) {
                neutralDefault();
                continue;
            }
            EXPECT_TRUE(taken.insert(matchName).second) << matchName << " is set by two parameters";
            const int streamType = stream->valueType();
            if (type == 9) {
                EXPECT_TRUE(streamType == Core::PropertyValue::kLayerId || streamType == Core::PropertyValue::kText)
                    << streamType;
            } else {
                // For the other types the definition's code and the engine's value type are the
                // same number, so they compare directly.
                EXPECT_EQ(streamType, type) << matchName;
            }
            if (withoutDefaults.count(file)) {
                EXPECT_FALSE(param.contains("default"));
                continue;
            }
            ASSERT_TRUE(param.contains("default"));
            if (type == 9) {
                EXPECT_EQ(param.value("default"), QJsonValue(0));
            } else if (file == "JX_Quick3D.json") {
                // The last four characters are the engine number, so "JX_Quick3D-0195" looks up
                // 195 and finds {100}. std::stoi reads base 10, so leading zeros do no harm.
                const auto listed = quick3d.find(std::stoi(matchName.substr(matchName.size() - 4)));
                ASSERT_NE(listed, quick3d.end()) << matchName;
                EXPECT_EQ(Numbers(param.value("default")), listed->second) << matchName;
                ++quick3dChecked;
            } else if (stream->defaultValue()) {
                const std::vector<double> engineDefault = Components(*stream->defaultValue(), type);
                const std::vector<double> written = Numbers(param.value("default"));
                ASSERT_EQ(written.size(), engineDefault.size());
                for (size_t i = 0; i < written.size(); ++i) {
                    // The tolerance is relative for large values and absolute for small ones: a
                    // default of 100 allows 0.001, while 0.5 allows 0.00001.
                    EXPECT_NEAR(written[i], engineDefault[i], 1e-5 * std::max(1.0, std::fabs(engineDefault[i])));
                }
            }
        }
    }
    // Streams may not repeat within a file, so 190 comparisons against 190 keys mean that every
    // entry of the table was used.
    EXPECT_EQ(quick3dChecked, 190) << "every listed default of the 3D effect";
}

using PluginEffectRegistryRows = ::testing::Test;

// The file name does not follow from the match name by swapping blanks for underscores, so the row
// has to carry its own path. The last check makes sure that no file of the derived name exists
// beside it.
TEST_F(PluginEffectRegistryRows, RadialBlurReadsItsOwnFileName)
{
    const std::unique_ptr<EffectModel> converter = Create("CC Radial Blur");
    const auto* general = dynamic_cast<const GeneralEffect*>(converter.get());
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->definitionPath(), ":/effectDefines/effects/radial_blur.json");
    EXPECT_FALSE(QFile::exists(":/effectDefines/effects/CC_Radial_Blur.json"));
}

// The match name must be the registered one byte for byte.
TEST_F(PluginEffectRegistryRows, NamesThatDifferInCaseOrBlanksAreNotFound)
{
    // The names vary in letter case, in underscores for blanks and in a leading or trailing blank,
    // and the empty name is tried as well.
    const char* const nearMisses[] = {"cc radial blur", "CC_Radial_Blur", "JX Half Tone", "jx_half_tone",
        "ADBE Slider control", "ADBE_Slider_Control", "ADBE Point3D Control ", " JX_Glow", "ADBE Threshold",
        "JX_Quick3d", ""};
    for (const char* name : nearMisses) {
        EXPECT_EQ(Create(name), nullptr) << '"' << name << '"';
    }
    // The counterpart of the entry with the trailing blank: the same name without it is found, so
    // the blank alone made the lookup fail.
    EXPECT_NE(Create("ADBE Point3D Control"), nullptr);
}

// A converter that reads and writes nothing. It does not derive from GeneralEffect, so a
// dynamic_cast tells which of the two a registry row builds.
class ProbeConverter : public EffectModel {
public:
    ProbeConverter(LayerModel* layerModel, AEGP_EffectRefH effect)
        : EffectModel(layerModel, effect)
    {
    }
    std::string effectMatchName() const override { return "probe"; }
    std::string coreVersion() const override { return ""; }
    void readEffectData(SPBasicSuite*, int, AEGP_LayerH) override {}
    void toJson(JsonWriter&, bool) override {}
};

TEST_F(PluginEffectRegistryRows, RegisteringARowAgainReplacesIt)
{
    auto& registry = EffectModelManager::constructors();
    const size_t count = registry.size();
    // A copy taken before the row is replaced, since it is needed to put the row back. at() throws
    // if the row is missing, where operator[] would add an empty one.
    const EffectModelManager::CreateFunc original = registry.at("JX_Glow");
    EffectModelManager::registerEffect("JX_Glow", CreateEffectConverter<ProbeConverter>);
    // The checks up to the restoring call are EXPECTs on purpose: an ASSERT would leave the test
    // early with the probe still registered.
    EXPECT_EQ(registry.size(), count);
    const std::unique_ptr<EffectModel> replaced = Create("JX_Glow");
    EXPECT_NE(dynamic_cast<ProbeConverter*>(replaced.get()), nullptr);
    // The registry is shared by all tests in the process, so without this a later test would get
    // the probe for this name.
    EffectModelManager::registerEffect("JX_Glow", original);
    EXPECT_EQ(registry.size(), count);
    // The temporary converter lives until the end of the full expression, long enough for the cast
    // and the comparison.
    EXPECT_NE(dynamic_cast<GeneralEffect*>(Create("JX_Glow").get()), nullptr);
}

} // namespace
