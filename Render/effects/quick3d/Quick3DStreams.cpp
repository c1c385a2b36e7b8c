/*
 * Declares the effect's numbered property streams and reads their values at a given time. Row
 * tables describe one model, material or layer, and generated() repeats them with a fixed stride
 * to build the declarations and the lists of layer stream numbers. Reader applies the same strides
 * as a shift and finds streams through the same id() text, so declaring and reading must agree on
 * number, stride and format. The generated table is built on first use and is constant afterwards.
 */
#include "effects/quick3d/Quick3DStreams.h"

#include <cstdio>

#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"

namespace NQVideoEngine {
namespace Core {
namespace Quick3DStreams {

namespace {

// In the model, material and setting tables offset is a full stream number, while in the two layer
// tables it counts from the layer's start. Likewise name is either the whole display name or a
// suffix.
struct Row {
    int offset;
    const char* name;
    int type;
};

constexpr int kNumber = PropertyValue::kOneD;
constexpr int kColour = PropertyValue::kColor;
constexpr int kPoint = PropertyValue::kSpatial3D;
// Layer references are declared as text, not as numbers.
constexpr int kLayer = PropertyValue::kText;

// One model's streams; model 1 adds 0 to the offset, model 2 adds 63.
const Row kModelRows[] = {
    {4, "Material", kNumber},
    {5, "Model Type", kNumber},
    {6, "Model Layer", kNumber},
    {8, "Extrude Depth", kNumber},
    {9, "Enable Hole", kNumber},
    {10, "Hole Thickness", kNumber},
    {12, "Radius", kNumber},
    {13, "Width", kNumber},
    {14, "Height", kNumber},
    {15, "Depth", kNumber},
    {16, "Thickness", kNumber},
    {18, "Front Bevel Type", kNumber},
    {19, "Front Bevel Radius", kNumber},
    {20, "Back Bevel Type", kNumber},
    {21, "Back Bevel Radius", kNumber},
    {22, "Face Height", kNumber},
    {23, "Face Gamma", kNumber},
    {26, "Enable Bevel Twist", kNumber},
    {27, "Bend Axis", kNumber},
    {28, "Bend Radius", kNumber},
    {29, "Bend Rotation", kNumber},
    {30, "Twist Angle", kNumber},
    {33, "Enable Decay", kNumber},
    {34, "Decay Level", kNumber},
    {35, "Decay Range", kNumber},
    {36, "Decay Value", kNumber},
    {37, "Decay Seed", kNumber},
    {55, "Translate X", kNumber},
    {56, "Translate Y", kNumber},
    {57, "Translate Z", kNumber},
    {58, "Rotate X", kNumber},
    {59, "Rotate Y", kNumber},
    {60, "Rotate Z", kNumber},
    {61, "Scale X", kNumber},
    {62, "Scale Y", kNumber},
    {63, "Scale Z", kNumber},
};
// Offsets must stay within 1 to 63 for the two models not to overlap. At present model 1 covers 4
// to 63 and model 2 covers 67 to 126.
constexpr int kModelStride = 63;

// Suffixes of "ML<k>"; model layer k starts at 134 + 8(k - 1).
const Row kModelLayerRows[] = {
    {0, " Layer", kLayer},
    {1, " Quality", kNumber},
    {2, " Smooth", kNumber},
    {3, " Face Channel", kNumber},
    {4, " Face Edge Mix Width", kNumber},
    {5, " Face Smooth", kNumber},
};
// Layer 1 takes 134 to 139 and layer 2 takes 142 to 147, which leaves two spare numbers after each
// and ends before the materials at 152.
constexpr int kModelLayerStart = 134;
constexpr int kModelLayerStride = 8;

// One material's streams before the colour stops, then after them; material 2 adds 55.
const Row kMaterialHeadRows[] = {
    {152, "UV Mapping", kNumber},
    {154, "Material Type", kNumber},
    {155, "Base Color Type", kNumber},
    {156, "Base Color", kColour},
    {157, "Metallic Type", kNumber},
    {158, "Metallic", kNumber},
    {159, "Roughness Type", kNumber},
    {160, "Roughness", kNumber},
    {161, "Ambient", kNumber},
    {162, "Shininess", kNumber},
    {170, "Enable", kNumber},
    {171, "Depth Type", kNumber},
    {172, "Gradient Coords Type", kNumber},
    {173, "Center", kPoint},
    {174, "Direction X", kNumber},
    {175, "Direction Y", kNumber},
    {176, "Direction Z", kNumber},
    {177, "Start Distance", kNumber},
    {178, "End Distance", kNumber},
    {179, "Color Count", kNumber},
};
// Colours and stops alternate: colour i is at 180 + 2(i - 1) and its stop is one higher. Eight
// pairs fill 180 to 195, right up to the tail rows at 196, so a ninth pair would collide with
// them.
constexpr int kFirstColour = 180;
constexpr int kColourStops = 8;
const Row kMaterialTailRows[] = {
    {196, "Intensity", kNumber},
    {199, "Enable", kNumber},
    {200, "Color", kColour},
    {201, "Scale", kNumber},
    {202, "Factor", kNumber},
    {203, "Intensity", kNumber},
};
// Material 1 spans 152 to 203 and material 2 spans 207 to 258, just below the map layers at 264.
constexpr int kMaterialStride = 55;

// Suffixes of "L<k>"; map layer k starts at 264 + 8(k - 1).
const Row kMapLayerRows[] = {
    {0, "", kLayer},
    {1, " Mode", kNumber},
    {2, " Scale X", kNumber},
    {3, " Scale Y", kNumber},
    {4, " Offset X", kNumber},
    {5, " Offset Y", kNumber},
};
constexpr int kMapLayerStart = 264;
constexpr int kMapLayerStride = 8;
// Matches the map sources 1 to 4 that the shading text accepts. The fourth layer ends at 293.
constexpr int kMapLayers = 4;

// These numbers are not repeated per model or material, so they must be read with a shift of 0.
const Row kSettingRows[] = {
    {kAntiAlias, "Anti-Alias", kNumber},
    {kRenderPrecision, "Render Precision", kNumber},
    {kModelBlend, "Model Blend", kNumber},
    {kModelBlendFactor, "Model Blend Factor", kNumber},
};

// The two number lists hold every stream of their layers, not just the layer reference, so a
// caller can treat a layer's settings as a group.
struct Generated {
    std::vector<StreamDeclaration> declarations;
    std::vector<int> modelLayers;
    std::vector<int> mapLayers;
};

// The local static is initialised once, even with concurrent first calls, and lives until the
// program ends, so references into it can be kept.
const Generated& generated()
{
    static const Generated table = [] {
        Generated g;
        auto add = [&g](int number, const std::string& name, int type) {
            g.declarations.emplace_back(id(number), name, type);
        };
        // Both models get identical display names, and "Enable" and "Intensity" even repeat within
        // one material. Only the match name from id() tells such streams apart.
        for (int model = 0; model < 2; ++model) {
            for (const Row& row : kModelRows) {
                add(row.offset + model * kModelStride, row.name, row.type);
            }
        }
        // The link layers lie outside the strided ranges and are added between the models and
        // their layers, so the declarations are not in numeric order.
        add(308, "Link Layer1", kLayer);
        add(309, "Link Layer2", kLayer);
        for (int layer = 0; layer < 2; ++layer) {
            for (const Row& row : kModelLayerRows) {
                const int number = kModelLayerStart + layer * kModelLayerStride + row.offset;
                add(number, "ML" + std::to_string(layer + 1) + row.name, row.type);
                g.modelLayers.push_back(number);
            }
        }
        for (int material = 0; material < 2; ++material) {
            const int shift = material * kMaterialStride;
            for (const Row& row : kMaterialHeadRows) {
                add(row.offset + shift, row.name, row.type);
            }
            // i starts at 1 because it is also part of the name. For i = 3, material 1 gets
            // "Color3" at 184 and "Color Stop3" at 185; material 2 gets 239 and 240.
            for (int i = 1; i <= kColourStops; ++i) {
                add(kFirstColour + 2 * (i - 1) + shift, "Color" + std::to_string(i), kColour);
                add(kFirstColour + 2 * (i - 1) + 1 + shift, "Color Stop" + std::to_string(i), kNumber);
            }
            for (const Row& row : kMaterialTailRows) {
                add(row.offset + shift, row.name, row.type);
            }
        }
        for (int layer = 0; layer < kMapLayers; ++layer) {
            for (const Row& row : kMapLayerRows) {
                const int number = kMapLayerStart + layer * kMapLayerStride + row.offset;
                add(number, "L" + std::to_string(layer + 1) + row.name, row.type);
                g.mapLayers.push_back(number);
            }
        }
        for (const Row& row : kSettingRows) {
            add(row.offset, row.name, row.type);
        }
        return g;
    }();
    return table;
}

} // namespace

// The zero padding is part of the match name: 4 becomes "JX_Quick3D-0004" and 308 becomes
// "JX_Quick3D-0308". Four is a minimum width, and the buffer holds any 32-bit int.
std::string id(int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return std::string("JX_Quick3D-") + digits;
}

const std::vector<StreamDeclaration>& declarations()
{
    return generated().declarations;
}

const std::vector<int>& modelLayerNumbers()
{
    return generated().modelLayers;
}

const std::vector<int>& mapLayerNumbers()
{
    return generated().mapLayers;
}

// The shift lets callers use the first block's numbers for every block. With a shift of 63, number
// 12 looks up "JX_Quick3D-0075", the second model's Radius; 55 selects the second material.
Reader::Reader(const std::shared_ptr<NamedGroupStream>& streams, long long time, int shift)
    : mStreams(streams)
    , mTime(time)
    , mShift(shift)
{
}

// Gives null when there is no stream group. The typed readers below then return false and leave
// the caller's value untouched, so a default set beforehand survives.
std::shared_ptr<KeyframeStream> Reader::find(int number) const
{
    return mStreams ? mStreams->getKeyframeStreamByMatchName(id(number + mShift)) : nullptr;
}

// Differs from integer() only in the last argument, true here and false there, so the two are not
// interchangeable even though both fill an int.
bool Reader::menu(int number, int* value) const
{
    const auto stream = find(number);
    return stream && KeyframeStream::LoadValueForTime(stream, mTime, value, true);
}

bool Reader::flag(int number, bool* value) const
{
    const auto stream = find(number);
    return stream && KeyframeStream::LoadValueForTime(stream, mTime, value);
}

// The percent choice is passed on with each call and is not derived from the stream's declared
// type, so the caller has to know which numbers need it.
bool Reader::number(int number, float* value, bool percent) const
{
    const auto stream = find(number);
    return stream && KeyframeStream::LoadValueForTime(stream, mTime, value, percent);
}

bool Reader::integer(int number, int* value) const
{
    const auto stream = find(number);
    return stream && KeyframeStream::LoadValueForTime(stream, mTime, value, false);
}

bool Reader::color(int number, ColorT<float>* value) const
{
    const auto stream = find(number);
    return stream && KeyframeStream::LoadValueForTime(stream, mTime, value);
}

bool Reader::point(int number, Vec3T<float>* value) const
{
    const auto stream = find(number);
    return stream && KeyframeStream::LoadValueForTime(stream, mTime, value);
}

bool Reader::text(int number, std::string* value) const
{
    const auto stream = find(number);
    return stream && KeyframeStream::LoadValueForTime(stream, mTime, value);
}

} // namespace Quick3DStreams
} // namespace Core
} // namespace NQVideoEngine
