/*
 * Wraps a layer's picture round an open cylinder or cone and draws it as one blended pass, sorted
 * from far to near. prepareForFrame loads the parameters and turns them into a Shape, the key of
 * the cached mesh; drawSelf adds the texture's height to that key once the layer is known. Either
 * step clears mBuilt when the key changes, and drawSelf then regenerates the torso before sorting
 * and drawing it. The parameters drawn are those of the last prepareForFrame, so that call has to
 * come first.
 */
#include "effects/geometry/SimpleCylinder.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/geometry/LayerScene3D.h"
#include "effects/geometry/ReferencedLayer.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SimpleCylinder::kMatchName = "JX_Simple_Cylinder";

namespace {

const EffectRegistrar<SimpleCylinder> registrar{SimpleCylinder::kMatchName};

// A full turn in radians; progress percentages are multiplied by it.
constexpr float kTurn = 6.2831855f;

// Creates and sets up the camera in one expression, so that it can be used in a constructor's
// initialiser list. A null host gives a camera without a composition.
std::unique_ptr<RenderCameraLayer> privateCamera(RenderLayer* host)
{
    auto camera = std::make_unique<RenderCameraLayer>(host != nullptr ? host->parentComp() : nullptr);
    camera->setNearFar(1.0f, 200000.0f, false);
    return camera;
}

} // namespace

bool SimpleCylinder::Shape::operator==(const Shape& o) const
{
    // Covers each field GenerateTorso reads; one left out would let a stale mesh survive a change.
    // The floats are compared exactly, so the smallest animated step rebuilds, and a NaN, which
    // never equals itself, rebuilds on each prepared frame.
    return radial == o.radial && height == o.height && top == o.top && bottom == o.bottom && start == o.start
        && length == o.length && textureHeight == o.textureHeight;
}

const StreamTable<SimpleCylinder, SimpleCylinder::Values>& SimpleCylinder::streamTable()
{
    using V = Values;
    using Row = StreamTable<SimpleCylinder, V>::Row;
    // The percentages load as stored, so 100 stays 100, and the code that uses them divides by
    // 100. The texture row must stay first, because generateSourceTime reads stream 0 directly.
    static const StreamTable<SimpleCylinder, V> table(&SimpleCylinder::mStreams,
        {
            Row("JX_Simple_Cylinder-0001", "Texture", PropertyValue::kText).loads(&V::layerId),
            Row("JX_Simple_Cylinder-0002", "Top Radius", PropertyValue::kOneD, 0).loads(&V::topRadius),
            Row("JX_Simple_Cylinder-0003", "Bottom Radius", PropertyValue::kOneD, 0).loads(&V::bottomRadius),
            Row("JX_Simple_Cylinder-0004", "Radial Segments", PropertyValue::kOneD, 10).loads(&V::radialSegments),
            Row("JX_Simple_Cylinder-0005", "Height Segments", PropertyValue::kOneD, 3).loads(&V::heightSegments),
            Row("JX_Simple_Cylinder-0006", "Progress Start", PropertyValue::kOneD, 0).loads(&V::progressStart),
            Row("JX_Simple_Cylinder-0007", "Progress End", PropertyValue::kOneD, 100).loads(&V::progressEnd),
            Row("JX_Simple_Cylinder-0009", "UV Offset X", PropertyValue::kOneD, 0).loadsAt([](V& v) -> float& {
                return v.uvOffset.x;
            }),
            Row("JX_Simple_Cylinder-0010", "UV Offset Y", PropertyValue::kOneD, 0).loadsAt([](V& v) -> float& {
                return v.uvOffset.y;
            }),
            Row("JX_Simple_Cylinder-0011", "UV Scale X", PropertyValue::kOneD, 100).loadsAt([](V& v) -> float& {
                return v.uvScale.x;
            }),
            Row("JX_Simple_Cylinder-0012", "UV Scale Y", PropertyValue::kOneD, 100).loadsAt([](V& v) -> float& {
                return v.uvScale.y;
            }),
            Row("JX_Simple_Cylinder-0015", "Position X", PropertyValue::kOneD, 0).loadsAt([](V& v) -> float& {
                return v.position.x;
            }),
            Row("JX_Simple_Cylinder-0016", "Position Y", PropertyValue::kOneD, 0).loadsAt([](V& v) -> float& {
                return v.position.y;
            }),
            Row("JX_Simple_Cylinder-0017", "Position Z", PropertyValue::kOneD, 0).loadsAt([](V& v) -> float& {
                return v.position.z;
            }),
            Row("JX_Simple_Cylinder-0020", "Rotation X", PropertyValue::kOneD, 0).loadsAt([](V& v) -> float& {
                return v.rotation.x;
            }),
            Row("JX_Simple_Cylinder-0021", "Rotation Y", PropertyValue::kOneD, 0).loadsAt([](V& v) -> float& {
                return v.rotation.y;
            }),
            Row("JX_Simple_Cylinder-0022", "Rotation Z", PropertyValue::kOneD, 0).loadsAt([](V& v) -> float& {
                return v.rotation.z;
            }),
            Row("JX_Simple_Cylinder-0025", "Scale X", PropertyValue::kOneD, 100).loadsAt([](V& v) -> float& {
                return v.scale.x;
            }),
            Row("JX_Simple_Cylinder-0026", "Scale Y", PropertyValue::kOneD, 100).loadsAt([](V& v) -> float& {
                return v.scale.y;
            }),
            Row("JX_Simple_Cylinder-0027", "Scale Z", PropertyValue::kOneD, 100).loadsAt([](V& v) -> float& {
                return v.scale.z;
            }),
        });
    return table;
}

SimpleCylinder::SimpleCylinder(RenderLayer* host)
    : RenderEffect(host, kMatchName)
    , mCamera(privateCamera(host))
{
    streamTable().create(*this);
    // drawSelf selects the program by this same name.
    GLPassRunner::RegisterProgram(host, kMatchName, LayerScene3D::Program());
}

// Copies the streams and the camera. The shape, torso and pass runner are not taken from the other
// effect but start from their own initialisers.
SimpleCylinder::SimpleCylinder(const SimpleCylinder& other)
    : RenderEffect(other)
    , mCamera(std::make_unique<RenderCameraLayer>(*other.mCamera))
{
    streamTable().copy(*this, other);
}

SimpleCylinder::~SimpleCylinder() = default;

// Rounds to the nearest whole number with halves going away from zero: 2.4 gives 2, 2.5 gives 3
// and -2.5 gives -3. NaN and infinity give 0, for which GenerateTorso returns an empty mesh.
int SimpleCylinder::RoundSegments(float value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    // In float, as half a segment rounds up: 2.5 + 0.49999997 is 3.
    const float rounded = std::trunc(value + (value >= 0.0f ? 0.49999997f : -0.49999997f));
    // The clamp comes before the cast because converting a float beyond the range of int is
    // undefined.
    return static_cast<int>(std::max(-1e6f, std::min(1e6f, rounded)));
}

// Builds a grid of rows from top to bottom and columns round the axis, centred on the origin,
// without end caps. The default 10 by 3 segments give 11 * 4 = 44 vertices and 30 quads, or 180
// indices.
SimpleCylinder::Torso SimpleCylinder::GenerateTorso(const Shape& s)
{
    Torso torso;
    // Fewer than one segment either way has no triangles; an absurd count is not allocated.
    if (s.radial < 1 || s.height < 1 || static_cast<long long>(s.radial) * s.height > 1000000) {
        // The product is taken as long long, since two counts at the clamp of 1000000 would
        // overflow an int.
        return torso;
    }
    const int R = s.radial;
    const int S = s.height;
    const float h = static_cast<float>(s.textureHeight);
    torso.vertices.reserve(static_cast<size_t>(R + 1) * (S + 1) * 5);
    for (int y = 0; y <= S; ++y) {
        const float v = static_cast<float>(y) / S;
        // The radius runs evenly from top to bottom. With top 100, bottom 50 and two height
        // segments, the middle row has v = 0.5 and radius 75.
        const float r = (s.bottom - s.top) * v + s.top;
        // There is one more column than segments. On a full turn the last column lies on the
        // first, but has u = 1 instead of 0, so the picture ends there instead of running
        // backwards across the last segment.
        for (int x = 0; x <= R; ++x) {
            const float u = static_cast<float>(x) / R;
            // Angle 0 points along +z and a quarter turn along +x. A negative length winds the
            // other way.
            const float theta = u * s.length + s.start;
            // Row 0 lies at y = h / 2 and the last row at -h / 2. The texture coordinate is 1 - v,
            // so the upper row gets 1.
            torso.vertices.insert(
                torso.vertices.end(), {std::sin(theta) * r, h * -v + h * 0.5f, std::cos(theta) * r, u, 1.0f - v});
        }
    }
    auto grid = [R](int y, int x) { return static_cast<unsigned int>(y * (R + 1) + x); };
    torso.indices.reserve(static_cast<size_t>(R) * S * 6);
    for (int x = 0; x < R; ++x) {
        for (int y = 0; y < S; ++y) {
            const unsigned int a = grid(y, x);
            const unsigned int b = grid(y + 1, x);
            const unsigned int c = grid(y + 1, x + 1);
            const unsigned int d = grid(y, x + 1);
            // a and b are the upper and lower corner of one column, d and c those of the next. The
            // two triangles share the diagonal from b to d.
            torso.indices.insert(torso.indices.end(), {a, b, d, b, c, d});
        }
    }
    return torso;
}

// Permutes the index triples only; the vertices stay where they are, so the cached torso can be
// sorted again for each view. The order matters because the triangles are blended, and the far
// wall has to be drawn before the near one that covers it.
void SimpleCylinder::SortTriangles(Torso& torso, const Mat4T<float>& mvp)
{
    struct Face {
        float depth;
        unsigned int index[3];
    };
    const size_t n = torso.indices.size() / 3;
    std::vector<Face> faces(n);
    const float* m = mvp.data();
    for (size_t j = 0; j < n; ++j) {
        Face& f = faces[j];
        float c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            f.index[k] = torso.indices[3 * j + k];
            const float* p = &torso.vertices[static_cast<size_t>(f.index[k]) * 5];
            for (int a = 0; a < 3; ++a) {
                c[a] += p[a] / 3.0f;
            }
        }
        // Elements 2, 6, 10, 14 and 3, 7, 11, 15 of the column-major matrix are the rows for clip
        // z and clip w.
        const float z = m[2] * c[0] + m[6] * c[1] + m[10] * c[2] + m[14];
        const float w = m[3] * c[0] + m[7] * c[1] + m[11] * c[2] + m[15];
        // A centroid on the camera plane keeps its clip depth, so that every key orders.
        const float depth = w != 0.0f ? z / w : z;
        // std::sort needs a strict weak ordering, which a NaN key would break.
        f.depth = std::isnan(depth) ? 0.0f : depth;
    }
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
    for (size_t j = 0; j < n; ++j) {
        for (int k = 0; k < 3; ++k) {
            torso.indices[3 * j + k] = faces[j].index[k];
        }
    }
}

void SimpleCylinder::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), mValues);
    // Starting from the current shape keeps textureHeight, which only drawSelf sets. Starting from
    // an empty one would make the comparison below fail and rebuild the mesh needlessly.
    Shape next = mShape;
    next.top = mValues.topRadius;
    next.bottom = mValues.bottomRadius;
    // The segment streams are floats and can be animated; rounding means the mesh changes only
    // when the whole number does.
    next.radial = RoundSegments(mValues.radialSegments);
    next.height = RoundSegments(mValues.heightSegments);
    next.start = mValues.progressStart / 100.0f * kTurn;
    // The length is the difference of the two angles: a start of 25 and an end of 75 give a start
    // of 1.5708 and a length of 3.1416, half a turn. An end before the start gives a negative
    // length.
    next.length = mValues.progressEnd / 100.0f * kTurn - next.start;
    if (!(next == mShape)) {
        mShape = next;
        mBuilt = false;
    }
    RenderEffect::prepareForFrame(time);
}

void SimpleCylinder::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visited)
{
    std::string id;
    if (!mStreams.empty()) {
        // Reads just the layer id at the time asked about and leaves mValues, the state of the
        // prepared frame, untouched. Without streams the id stays empty.
        KeyframeStream::LoadValueForTime(mStreams[0], JxSeconds2Milli(time.seconds()), &id);
    }
    ReferencedLayer::GenerateSourceTime(*this, id, time, sourceTimes, visited);
}

bool SimpleCylinder::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    if (!input || !settings) {
        return false;
    }
    const TimeUnit parentTime = mParent->localTimeToParentTime(time);
    const Vec2i size = workingSize();
    // This empty texture remains in use when no layer is found or the layer has no texture, so the
    // pass still runs.
    std::shared_ptr<GLTexture> texture = std::make_shared<GLTexture>(settings->emptyTexture());
    const ReferencedLayer source = ReferencedLayer::Resolve(*this, mValues.layerId, time, input);
    if (source.layer != nullptr) {
        Vec2i textureSize = source.layer->layerSizeExtendData().baseSize;
        // When the host itself is the source and is an adjustment layer, the composition's size
        // stands in for the layer's base size, or the working size if there is no composition.
        if (source.isHost && source.layer->isAdjustmentLayer() && input) {
            RenderComp* comp = mParent->parentComp();
            textureSize = comp != nullptr ? Vec2i(comp->width(false), comp->height(false)) : size;
        }
        // The height follows the texture layer.
        if (textureSize.y != mShape.textureHeight) {
            // The height can only be settled here, after the layer has been resolved, so mBuilt
            // has a second place where it is cleared. If no layer is found, the previous height
            // stays.
            mShape.textureHeight = textureSize.y;
            mBuilt = false;
        }
        if (source.hasTexture()) {
            texture = source.texture;
        }
    }
    // ModelMatrix gets the scale as fractions, so the stored percentages are divided first.
    const Mat4T<float> model = LayerScene3D::ModelMatrix(mValues.position, mValues.rotation,
        Vec3T<float>(mValues.scale.x / 100.0f, mValues.scale.y / 100.0f, mValues.scale.z / 100.0f));
    RenderComp* comp = mParent->parentComp();
    // The projection is set up for the composition's size when defineVersion is 1, and for the
    // working size otherwise or without a composition.
    const Vec2i film = std::fabs(defineVersion() - 1.0f) <= 1e-6f && comp != nullptr
        ? Vec2i(comp->width(false), comp->height(false))
        : size;
    const Mat4T<float> mvp = LayerScene3D::ViewProjection(*mParent, *mCamera, parentTime, film) * model;
    if (!mBuilt) {
        mTorso = GenerateTorso(mShape);
        mBuilt = true;
        // Counts regenerated meshes, not draws; sorting alone does not raise it.
        ++mBuilds;
    }
    // Repeated on each draw, since the view can change while the mesh does not.
    SortTriangles(mTorso, mvp);
    // The shared transparent texture is left as it is.
    if (texture->id != settings->emptyTexture().id && settings->mipmapEnabled()) {
        texture->enableMipmap(true, settings->anisotropicEnabled(), false);
    }
    GLPassGeometry triangles;
    triangles.mode = GL_TRIANGLES;
    triangles.floatsPerVertex = 5;
    triangles.attributes = {{0, 3, 0}, {1, 2, 3}};
    // The indices are expanded into a plain triangle list in sorted order, so 180 indices become
    // 180 vertices of five floats. The whole torso has one texture, so a single pass is enough.
    triangles.vertices.reserve(mTorso.indices.size() * 5);
    for (unsigned int i : mTorso.indices) {
        const float* p = &mTorso.vertices[static_cast<size_t>(i) * 5];
        triangles.vertices.insert(triangles.vertices.end(), p, p + 5);
    }
    GLPass pass;
    pass.program = kMatchName;
    pass.geometry = &triangles;
    pass.blend = true;
    pass.flipFromInput = false;
    // The source layer's texture decides the flip, as it may be stored the other way up than the
    // effect's input.
    pass.flip = texture->flipped ? 1.0f : 0.0f;
    pass.inputs = {GLPassInput("videoTexture", texture, 0)};
    pass.values = {
        GLPassValue::Float("uvScale", mValues.uvScale.x / 100.0f, mValues.uvScale.y / 100.0f),
        GLPassValue::Float("uvOffset", mValues.uvOffset.x / 100.0f, mValues.uvOffset.y / 100.0f),
    };
    pass.uniforms = [mvp](GLShader& shader) { shader.setUniformMatrix4f("mvp", mvp); };
    return mRunner.draw(mParent, pass);
}

// Releases what the runner holds. The torso and mBuilt are kept, so drawing again with the same
// shape needs no new mesh.
void SimpleCylinder::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

bool SimpleCylinder::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
