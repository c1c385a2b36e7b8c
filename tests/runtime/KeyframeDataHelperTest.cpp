/*
 * Pins the JSON that KeyframeDataHelper produces for property values, keyframes, layers, text
 * boxes, matrices and editable template members, and the reading of values back from such text.
 * Expected results are compared as whole strings, so member order, number format and escaping are
 * part of what is checked, not just the content. Helpers that take a writer run through written(),
 * which hands them a new buffer and returns its text; those that return a string are compared
 * directly. The value form checked first recurs inside the keyframe and editable property records,
 * so a change to it shows up in several tests.
 */
#include "runtime/KeyframeDataHelper.h"

#include "properties/KeyframeData.h"
#include "runtime/CatchLayerMatrix.h"
#include "runtime/CatchLayerProperty.h"
#include "runtime/CatchTextBox.h"
#include "template/TemplateEditableGroup.h"
#include "template/TemplateEditableProp.h"

#include <gtest/gtest.h>

using namespace NQVideoEngine::Core;

namespace {

// The buffer lives only for this call, so its text is returned as a std::string copy that outlives
// it.
template <class Fn> std::string written(Fn fn)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    JsonWriter writer(buffer);
    fn(writer);
    return buffer.GetString();
}

// Copies the value into a shared_ptr because writePropertyData takes one. The helper's result goes
// out through wrote, as the return value is already used for the text; callers that need just the
// text leave the pointer null.
std::string valueJson(const PropertyValue& value, bool* wrote = nullptr)
{
    return written([&](JsonWriter& w) {
        const bool result = KeyframeDataHelper::writePropertyData(std::make_shared<PropertyValue>(value), w);
        if (wrote != nullptr) {
            *wrote = result;
        }
    });
}

} // namespace

TEST(KeyframeDataHelperTest, ValueForms)
{
    // The bool beside a vector does not alter the written form: three components give a
    // three-element array with true and with false. A lone number is wrapped in an array too.
    // Components are floats widened to double before printing, so 0.1f appears as
    // 0.10000000149011612 while 2.5f, exact in binary, stays 2.5.
    const struct {
        PropertyValue value;
        const char* json; // empty: nothing written
    } cases[] = {
        {PropertyValue(Vec3T<float>(1, 2.5f, -3), true), "[1.0,2.5,-3.0]"},
        {PropertyValue(Vec3T<float>(0.1f, 0, 1), false), "[0.10000000149011612,0.0,1.0]"},
        {PropertyValue(Vec2T<float>(4, 5), true), "[4.0,5.0]"},
        {PropertyValue(Vec2T<float>(-1, 0.5f), false), "[-1.0,0.5]"},
        {PropertyValue(2.5), "[2.5]"},
        {PropertyValue(ColorT<float>(1, 0, 0, 1)), "[1.0,0.0,0.0,1.0]"},
        {PropertyValue(std::string("say \"hi\"")), "\"say \\\"hi\\\"\""},
        {PropertyValue(), ""},
        {PropertyValue(3, PropertyValue::kLayerId), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        bool wrote = false;
        EXPECT_EQ(valueJson(c.value, &wrote), c.json);
        // The returned bool has to agree with the text: false goes with a value that left the
        // buffer untouched, which lets a caller put something else in its place.
        EXPECT_EQ(wrote, c.json[0] != '\0');
    }
    NQVideoEngine::Core::JsonTextBuffer buffer;
    JsonWriter writer(buffer);
    // A null pointer is handled like a value without a form: false, and no output.
    EXPECT_FALSE(KeyframeDataHelper::writePropertyData(nullptr, writer));
    EXPECT_STREQ(buffer.GetString(), "");
}

TEST(KeyframeDataHelperTest, ValuesFromText)
{
    // An expectedType of 0 marks text that was turned down. Too few elements or an element of the
    // wrong kind rejects the whole value, whereas surplus ones are dropped: type 4 with [1, 2, 9]
    // gives 1 and 2, but with [1] gives nothing. Types 7 and 11 yield 0 here as well.
    const struct {
        int type;
        const char* json;
        int expectedType;
        std::vector<double> components; // number, vector or colour components of the result
    } cases[] = {
        {5, "[2.5]", 5, {2.5}},
        {5, "[0.1, 7]", 5, {static_cast<double>(0.1f)}}, // float precision
        {5, "[]", 0, {}},
        {5, "2.5", 0, {}}, // not an array
        {3, "[1, 2]", 3, {1, 2}},
        {4, "[1, 2, 9]", 4, {1, 2}},
        {4, "[1]", 0, {}},
        {1, "[1, 2, 3]", 1, {1, 2, 3}},
        {2, "[1, 2, 3, 4]", 2, {1, 2, 3}},
        {2, "[1, \"2\", 3]", 0, {}},
        {1, "not json", 0, {}},
        {6, "[1, 0, 0, 1]", 6, {1, 0, 0, 1}},
        {6, "[1, 0, 0]", 0, {}},
        {7, "[1]", 0, {}},
        {11, "{}", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << c.json);
        const PropertyValue value = KeyframeDataHelper::toPropertyValue(c.type, c.json);
        EXPECT_EQ(value.type(), c.expectedType);
        // For a rejected value no branch below runs, so the list stays empty and matches the empty
        // one in the table. Exact comparison works because both sides hold the same float widened
        // to double.
        std::vector<double> components;
        if (c.expectedType == 5) {
            components = {value.number()};
        } else if (c.expectedType == 3 || c.expectedType == 4) {
            components = {value.vec2().x, value.vec2().y};
        } else if (c.expectedType == 1 || c.expectedType == 2) {
            components = {value.vec3().x, value.vec3().y, value.vec3().z};
        } else if (c.expectedType == 6) {
            components = {value.color().r, value.color().g, value.color().b, value.color().a};
        }
        EXPECT_EQ(components, c.components);
    }
    // Type 60 keeps its text as it came, without parsing: "[2.5]" stays a string and malformed
    // JSON is no error.
    for (const char* text : {"not json {", "[2.5]", ""}) {
        const PropertyValue value = KeyframeDataHelper::toPropertyValue(60, text);
        EXPECT_EQ(value.type(), 60);
        EXPECT_EQ(value.text(), text);
    }
    // Written and read back, every covered type comes out equal.
    for (const PropertyValue& value : {PropertyValue(Vec3T<float>(0.1f, -2, 3), true), PropertyValue(0.75),
             PropertyValue(ColorT<float>(0.2f, 0.4f, 0.6f, 0.8f)), PropertyValue(Vec2T<float>(1.5f, 2), false)}) {
        // Equality is judged on the text of two writes. 0.1f is written as 0.10000000149011612,
        // read as a double, narrowed to the same float and so printed with the same digits again.
        const std::string json = valueJson(value);
        EXPECT_EQ(valueJson(KeyframeDataHelper::toPropertyValue(value.type(), json)), json);
    }
}

TEST(KeyframeDataHelperTest, Keyframes)
{
    // Built from an interpolator constant, a keyframe still writes both tangents, as zeros.
    const auto linear = std::make_shared<KeyframeData>(PropertyValue(2.5), kInterpolatorLinear);
    EXPECT_EQ(written([&](JsonWriter& w) { KeyframeDataHelper::writeKeyframeData(linear, w); }),
        "{\"interpolatorType\":1,\"inTangent\":[0.0,0.0],\"outTangent\":[0.0,0.0],\"data\":[2.5]}");

    // No interpolator is passed here; building from two tangents is what gives the 32 expected
    // below.
    const auto eased = std::make_shared<KeyframeData>(
        PropertyValue(Vec2T<float>(10, 20), true), Vec2T<float>(0.25f, 0.5f), Vec2T<float>(0.75f, 1));
    EXPECT_EQ(written([&](JsonWriter& w) { KeyframeDataHelper::writeKeyframeData(eased, w); }),
        "{\"interpolatorType\":32,\"inTangent\":[0.25,0.5],\"outTangent\":[0.75,1.0],\"data\":[10.0,20.0]}");

    // A value without a form keeps the member well formed.
    const auto none = std::make_shared<KeyframeData>(PropertyValue(), kInterpolatorHold);
    // writePropertyData writes nothing for this value, so null has to follow the data key; a key
    // with no value would not be valid JSON.
    EXPECT_EQ(written([&](JsonWriter& w) { KeyframeDataHelper::writeKeyframeData(none, w); }),
        "{\"interpolatorType\":0,\"inTangent\":[0.0,0.0],\"outTangent\":[0.0,0.0],\"data\":null}");
}

TEST(KeyframeDataHelperTest, LayerRecords)
{
    std::vector<CatchLayerProperty> layers;
    EXPECT_EQ(KeyframeDataHelper::writeLayerJson("p", layers), "[]");

    CatchLayerProperty shape;
    shape.key = "L1";
    shape.type = 7;
    shape.enabled = true;
    // This text goes out twice: whole, as an escaped string in assetJson, and through its "key"
    // member, which becomes assetKey.
    shape.assetJson = "{\"key\":\"asset-1\",\"w\":3}";
    shape.assetPath = "/t/a.png";
    shape.size[0] = 100;
    shape.size[1] = 50;
    const float transform[6] = {1, 0, 0, 1, 10, 20.5f};
    std::copy(transform, transform + 6, shape.transform);
    shape.layerPath = {"main", "L1"};
    shape.multiVertexes = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    shape.alphas = {1, 0.25f};
    shape.alpha = 0.5f;
    layers.push_back(shape);
    // None of these supplies an assetKey: among them are text that does not parse, a key that is a
    // number, an array at the top level and an object lacking the member. The layer is still
    // written, with its assetJson unchanged and an empty assetKey.
    const char* const assetTexts[] = {"", "not json", "{\"key\":5}", "[\"key\"]", "{\"id\":\"x\"}"};
    for (const char* text : assetTexts) {
        CatchLayerProperty other;
        other.key = "L2";
        other.assetJson = text;
        layers.push_back(other);
    }
    std::string expected = "[{\"key\":\"L1\",\"prefix\":\"comp/\",\"type\":7,\"enabled\":true,"
                           "\"assetJson\":\"{\\\"key\\\":\\\"asset-1\\\",\\\"w\\\":3}\",\"assetPath\":\"/t/a.png\","
                           "\"alpha\":0.5,\"assetKey\":\"asset-1\",\"size\":[100.0,50.0],"
                           "\"transform\":[1.0,0.0,0.0,1.0,10.0,20.5],\"layerPath\":[\"main\",\"L1\"],"
                           "\"multiVertexes\":[[[0.0,0.0],[1.0,0.0],[1.0,1.0],[0.0,1.0]]],\"alphas\":[1.0,0.25]}";
    for (const char* text : assetTexts) {
        // Escaping the text with the same writer class spares a hand-escaped copy for each case.
        // The buffer is new on each pass, so earlier text cannot run into the next.
        NQVideoEngine::Core::JsonTextBuffer escaped;
        JsonWriter w(escaped);
        w.String(text);
        expected += std::string(",{\"key\":\"L2\",\"prefix\":\"comp/\",\"type\":0,\"enabled\":false,\"assetJson\":")
            + escaped.GetString()
            + ",\"assetPath\":\"\",\"alpha\":0.0,\"assetKey\":\"\",\"size\":[0.0,0.0],"
              "\"transform\":[1.0,0.0,0.0,0.0,1.0,0.0],\"layerPath\":[],\"multiVertexes\":[],\"alphas\":[]}";
    }
    expected += "]";
    EXPECT_EQ(KeyframeDataHelper::writeLayerJson("comp/", layers), expected);
}

TEST(KeyframeDataHelperTest, TextBoxesAndMatrices)
{
    std::vector<CatchTextBox> boxes;
    // The flags are passed as horizontal, then trimEnd, the reverse of their order in the output.
    // The two calls in this test use opposite values, so swapping them would fail.
    EXPECT_EQ(KeyframeDataHelper::writeTextBoxJson(boxes, true, false, 24),
        "{\"fontSize\":24.0,\"trimEnd\":false,\"isHorizontal\":true,\"layout\":[]}");
    CatchTextBox box;
    box.vertexes = {{0, 0}, {12, 0}, {12, 30}};
    box.line = 1;
    box.index = 4;
    box.character = "\xE5\xAD\x97";
    const float bbox[4] = {0, 0, 12, 30};
    std::copy(bbox, bbox + 4, box.bbox);
    boxes.push_back(box);
    EXPECT_EQ(KeyframeDataHelper::writeTextBoxJson(boxes, false, true, 12.5f),
        "{\"fontSize\":12.5,\"trimEnd\":true,\"isHorizontal\":false,\"layout\":[{\"vertexes\":[[0.0,0.0],[12.0,0.0],"
        "[12.0,30.0]],\"line\":1,\"index\":4,\"char\":\"\xE5\xAD\x97\",\"bbox\":[0.0,0.0,12.0,30.0]}]}");

    // The second entry is left as constructed, which pins the defaults: an identity matrix, is3D
    // false and a zero compSize.
    std::vector<CatchLayerMatrix> matrices(2);
    for (int i = 0; i < 16; ++i) {
        // Sixteen different values make a transposed or reordered matrix visible; elements are
        // written from m[0] to m[15].
        matrices[0].matrix.m[i] = static_cast<float>(i);
    }
    matrices[0].is3D = true;
    matrices[0].compSize[0] = 1920;
    matrices[0].compSize[1] = 1080;
    EXPECT_EQ(KeyframeDataHelper::writeLayerMatrices(matrices, RectT<float>(1, 2, 30, 40)),
        "{\"rect\":[1.0,2.0,30.0,40.0],\"matrices\":[{\"matrix\":[0.0,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0,11.0,"
        "12.0,13.0,14.0,15.0],\"is3D\":true,\"compSize\":[1920.0,1080.0]},{\"matrix\":[1.0,0.0,0.0,0.0,0.0,1.0,0.0,"
        "0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0],\"is3D\":false,\"compSize\":[0.0,0.0]}]}");
    EXPECT_EQ(
        KeyframeDataHelper::writeLayerMatrices({}, RectT<float>()), "{\"rect\":[0.0,0.0,0.0,0.0],\"matrices\":[]}");
}

TEST(KeyframeDataHelperTest, EditableMembers)
{
    auto opacity = std::make_shared<TemplateEditableProp>();
    opacity->id = "p1";
    opacity->name = "Opacity";
    opacity->groupId = "g1";
    opacity->index = 2;
    opacity->dataType = 5;
    opacity->path = "12:5$$0:ADBE Transform Group$$0:ADBE Opacity";
    opacity->controlType = 3;
    opacity->defaultValue = std::make_shared<PropertyValue>(80.0);
    opacity->minValue = std::make_shared<PropertyValue>(0.0);
    opacity->maxValue = std::make_shared<PropertyValue>(100.0);
    // Listed with b before a, yet expected with a first: menu entries are written in key order,
    // not in the order given.
    opacity->menus = {{"b", "Second"}, {"a", "First"}};
    const std::string opacityJson
        = "{\"id\":\"p1\",\"name\":\"Opacity\",\"groupId\":\"g1\",\"index\":2,\"dataType\":5,"
          "\"path\":\"12:5$$0:ADBE Transform Group$$0:ADBE Opacity\",\"controlType\":3,\"is2D\":false,"
          "\"defaultValue\":[80.0],\"minValue\":[0.0],\"maxValue\":[100.0],\"menus\":{\"a\":\"First\",\"b\":\"Second\"}}";
    EXPECT_EQ(written([&](JsonWriter& w) { KeyframeDataHelper::writeNewEditableProperty(opacity, w); }), opacityJson);

    // Without minimum and maximum neither key is written; an empty menu map is an empty object; a default
    // without a form is null.
    auto position = std::make_shared<TemplateEditableProp>();
    position->id = "p2";
    position->groupId = "outermost";
    position->is2D = true;
    position->dataType = 3;
    position->defaultValue = std::make_shared<PropertyValue>(Vec2T<float>(10, 20), true);
    const std::string positionJson
        = "{\"id\":\"p2\",\"name\":\"\",\"groupId\":\"outermost\",\"index\":0,\"dataType\":3,\"path\":\"\","
          "\"controlType\":0,\"is2D\":true,\"defaultValue\":[10.0,20.0],\"menus\":{}}";
    EXPECT_EQ(written([&](JsonWriter& w) { KeyframeDataHelper::writeNewEditableProperty(position, w); }), positionJson);
    auto bare = std::make_shared<TemplateEditableProp>();
    EXPECT_EQ(written([&](JsonWriter& w) { KeyframeDataHelper::writeNewEditableProperty(bare, w); }),
        "{\"id\":\"\",\"name\":\"\",\"groupId\":\"\",\"index\":0,\"dataType\":0,\"path\":\"\",\"controlType\":0,"
        "\"is2D\":false,\"defaultValue\":null,\"menus\":{}}");

    // Groups nest; a member whose class does not match its group mark is left out.
    auto inner = std::make_shared<TemplateEditableGroup>();
    inner->id = "g1";
    inner->name = "Look";
    inner->groupId = "g0";
    // The group's output below embeds opacityJson unchanged, so a property must look the same
    // inside a group as when written alone.
    inner->editables = {opacity};
    auto outer = std::make_shared<TemplateEditableGroup>();
    outer->id = "g0";
    outer->groupId = "outermost";
    outer->index = 1;
    outer->startTime = 1.5;
    outer->endTime = 4;
    auto fake = std::make_shared<TemplateEditableProp>();
    fake->isGroup = true;
    // Of these four, inner and position are written, in list order; the null entry and the
    // mismatched one leave neither a null nor a stray comma. Nesting follows this list and not
    // groupId: position names "outermost" but still appears inside g0.
    outer->editables = {inner, fake, nullptr, position};
    EXPECT_EQ(written([&](JsonWriter& w) { KeyframeDataHelper::writeNewEditableGroup(outer, w); }),
        "{\"id\":\"g0\",\"name\":\"\",\"groupId\":\"outermost\",\"index\":1,\"startTime\":1.5,\"endTime\":4.0,"
        "\"editables\":[{\"id\":\"g1\",\"name\":\"Look\",\"groupId\":\"g0\",\"index\":0,\"startTime\":0.0,"
        "\"endTime\":0.0,\"editables\":["
            + opacityJson + "]}," + positionJson + "]}");
}
