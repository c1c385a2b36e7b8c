/*
 * Folds six layer pictures into a cube and draws it with blending, far triangles first.
 * prepareForFrame loads the animated parameters into mValues and clears mBuilt when the edge or a
 * shown face's fold changes. drawSelf, which relies on that state, then finds the face textures,
 * rebuilds the mesh if mBuilt is false, sorts its triangles for the current view and draws them in
 * passes of one texture each. Streams are found by their position in mStreams, which comes from
 * the row order in streamTable. The depth buffer and the pass runner hold GL resources that
 * unprepare releases and a later draw sets up again.
 */
#include "effects/geometry/SimpleBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/EulerT.h"
#include "core/JxSeconds.h"
#include "core/QuaternionT.h"
#include "core/TimeUnit.h"
#include "effects/geometry/LayerScene3D.h"
#include "effects/geometry/ReferencedLayer.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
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

const char* const SimpleBox::kMatchName = "JX_Simple_Box";

namespace {

const EffectRegistrar<SimpleBox> registrar{SimpleBox::kMatchName};

// Pads the number to four digits, so 3 gives JX_Simple_Box-0003. An int of any size fits the
// buffer: 14 characters of prefix, at most 11 for the number, and the terminator.
std::string streamId(int number)
{
    char id[32];
    std::snprintf(id, sizeof(id), "JX_Simple_Box-%04d", number);
    return id;
}

// T(p) R T(-p): a rotation by angle about one axis (0 x, 2 z) through p.
Mat4T<float> hinge(int axis, float angle, const Vec3T<float>& p)
{
    QuaternionT<float> q;
    // The angle is in radians. It goes to the chosen axis while the other two get zero, so the
    // rotation order has no effect here.
    q.setWithEuler(
        EulerT<float>(axis == 0 ? angle : 0.0f, axis == 1 ? angle : 0.0f, axis == 2 ? angle : 0.0f, RotationOrderXYZ));
    Mat4T<float> m;
    // Passing p as both translation and pivot keeps p in place: the hinge edge stays put while the
    // rest of the face swings round it.
    m.compose(p, p, q, Vec3T<float>(1, 1, 1));
    return m;
}

} // namespace

// The table is built on the first call and shared by the instances of the effect; the values
// themselves live in each instance's mStreams.
const StreamTable<SimpleBox, SimpleBox::Values>& SimpleBox::streamTable()
{
    using V = Values;
    using Row = StreamTable<SimpleBox, V>::Row;
    static const StreamTable<SimpleBox, V> table = [] {
        std::vector<Row> rows;
        // Each face adds three rows in the order visible, layer, fold, and these come before the
        // other rows. faceStream computes its index from this layout, so a row inserted here or
        // ahead of the loop would make it return the wrong stream. Stream numbers step by five:
        // face 0 uses 3, 4 and 5, face 5 uses 28, 29 and 30.
        for (int k = 0; k < 6; ++k) {
            // k is captured by value because the accessors are called long after the loop has
            // ended.
            rows.push_back(Row(streamId(3 + 5 * k), "Visible", PropertyValue::kOneD, PropertyValue(true), true)
                               .loadsAt([k](V& v) -> bool& { return v.faces[k].visible; }));
            rows.push_back(Row(streamId(4 + 5 * k), "Layer", PropertyValue::kText, StreamDefault(), true)
                               .loadsAt([k](V& v) -> std::string& { return v.faces[k].layerId; }));
            rows.push_back(Row(streamId(5 + 5 * k), "Fold", PropertyValue::kOneD, 100)
                               .loadsAt([k](V& v) -> float& { return v.faces[k].fold; }, true));
        }
        // With percent set, a stored 100 loads as 1.0, in line with the defaults in Values.
        // Positions and rotations load unscaled.
        auto number = [&rows](int id, const char* name, double value, float& (*field)(V&), bool percent) {
            // Streams of a zero default keep the stream's own.
            const StreamDefault initial = value != 0 ? StreamDefault(value) : StreamDefault();
            rows.push_back(Row(streamId(id), name, PropertyValue::kOneD, initial).loadsAt(field, percent));
        };
        number(
            34, "UV Offset X", 0, [](V& v) -> float& { return v.uvOffset.x; }, true);
        number(
            35, "UV Offset Y", 0, [](V& v) -> float& { return v.uvOffset.y; }, true);
        number(
            36, "UV Scale X", 100, [](V& v) -> float& { return v.uvScale.x; }, true);
        number(
            37, "UV Scale Y", 100, [](V& v) -> float& { return v.uvScale.y; }, true);
        number(
            40, "Position X", 0, [](V& v) -> float& { return v.position.x; }, false);
        number(
            41, "Position Y", 0, [](V& v) -> float& { return v.position.y; }, false);
        number(
            42, "Position Z", 0, [](V& v) -> float& { return v.position.z; }, false);
        number(
            45, "Rotation X", 0, [](V& v) -> float& { return v.rotation.x; }, false);
        number(
            46, "Rotation Y", 0, [](V& v) -> float& { return v.rotation.y; }, false);
        number(
            47, "Rotation Z", 0, [](V& v) -> float& { return v.rotation.z; }, false);
        number(
            50, "Scale X", 100, [](V& v) -> float& { return v.scale.x; }, true);
        number(
            51, "Scale Y", 100, [](V& v) -> float& { return v.scale.y; }, true);
        number(
            52, "Scale Z", 100, [](V& v) -> float& { return v.scale.z; }, true);
        return StreamTable<SimpleBox, V>(&SimpleBox::mStreams, rows);
    }();
    return table;
}

SimpleBox::SimpleBox(RenderLayer* host)
    : RenderEffect(host, kMatchName)
    , mCamera(std::make_unique<RenderCameraLayer>(host != nullptr ? host->parentComp() : nullptr))
{
    mCamera->setNearFar(1.0f, 200000.0f, false);
    // The streams must exist before the loop below, which dereferences what layerStream returns.
    streamTable().create(*this);
    // A face shows the host layer until a template names another one.
    const PropertyValue hostLayer(host != nullptr ? host->layerID() : std::string());
    for (int k = 0; k < 6; ++k) {
        layerStream(k)->setDefaultValue(hostLayer);
    }
    // drawSelf asks for the program by this same name, so the two must stay equal.
    GLPassRunner::RegisterProgram(host, kMatchName, LayerScene3D::Program());
}

// Takes over the streams and gives the copy a camera of its own. The mesh, edge and depth buffer
// are not copied but start at their defaults, so the first draw of the copy builds its own mesh.
SimpleBox::SimpleBox(const SimpleBox& other)
    : RenderEffect(other)
    , mCamera(std::make_unique<RenderCameraLayer>(*other.mCamera))
{
    streamTable().copy(*this, other);
}

SimpleBox::~SimpleBox()
{
    mDepth.release();
}

std::shared_ptr<KeyframeStream> SimpleBox::faceStream(int face, int which) const
{
    // Row 7, for example, is face 2, which 1: the layer stream of the top face, number 14. A
    // negative face wraps round in the cast, but the test below rejects it before the row is used.
    const size_t row = static_cast<size_t>(face) * 3 + static_cast<size_t>(which);
    if (face < 0 || face > 5 || row >= mStreams.size()) {
        return nullptr;
    }
    return mStreams[row];
}

std::shared_ptr<KeyframeStream> SimpleBox::visibleStream(int i) const
{
    return faceStream(i, 0);
}

std::shared_ptr<KeyframeStream> SimpleBox::layerStream(int i) const
{
    return faceStream(i, 1);
}

std::shared_ptr<KeyframeStream> SimpleBox::foldStream(int i) const
{
    return faceStream(i, 2);
}

// Lays out the closed cube around the origin and turns each side about the edge it hangs on. An
// unfold of 1 is a quarter turn, which brings a wall level with the bottom at y = -h; values
// between give partly open boxes.
SimpleBox::Mesh SimpleBox::GenerateBox(int edge, const float unfold[6])
{
    const float h = edge * 0.5f;
    const float quarter = 1.5707963f;
    struct Side {
        int face;
        Vec3T<float> corners[4];
        Mat4T<float> hinge;
    };
    // Kept apart because two sides need it: the back itself, and the top, which hangs on the
    // back's upper edge.
    const Mat4T<float> back = hinge(0, -unfold[1] * quarter, Vec3T<float>(0, -h, -h));
    // The first number is the face index used by Values, not the position in this array. For the
    // top, the right-hand matrix acts first: it folds about its own edge while the back still
    // stands, then the back's turn carries it along. With edge 100 and both fully open, the top's
    // free edge lands at y = -50, z = -250. The bottom has the identity, since the net opens
    // around it.
    const Side sides[6] = {
        {4, {{-h, h, -h}, {-h, h, h}, {-h, -h, h}, {-h, -h, -h}}, hinge(2, unfold[4] * quarter, {-h, -h, 0})},
        {5, {{h, h, -h}, {h, h, h}, {h, -h, h}, {h, -h, -h}}, hinge(2, -unfold[5] * quarter, {h, -h, 0})},
        {0, {{-h, h, h}, {h, h, h}, {h, -h, h}, {-h, -h, h}}, hinge(0, unfold[0] * quarter, {0, -h, h})},
        {1, {{-h, h, -h}, {h, h, -h}, {h, -h, -h}, {-h, -h, -h}}, back},
        {2, {{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}}, back * hinge(0, -unfold[2] * quarter, {0, h, -h})},
        {3, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, Mat4T<float>()},
    };
    // Matches the corner order above: corner 0 gets the upper left of the picture and corner 3 the
    // lower left.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Mesh mesh;
    for (int s = 0; s < 6; ++s) {
        for (int c = 0; c < 4; ++c) {
            const Vec3T<float>& p = sides[s].corners[c];
            const Vec4T<float> q = sides[s].hinge.mult(Vec4T<float>(p.x, p.y, p.z, 1));
            // Sides do not share vertices, because a corner of the cube has a different texture
            // coordinate and a different hinge on each side that meets there.
            mesh.vertices.insert(mesh.vertices.end(), {q.x, q.y, q.z, uv[c][0], uv[c][1]});
        }
        const unsigned int base = static_cast<unsigned int>(4 * s);
        // Splits the side along the diagonal from corner 0 to corner 2. Both triangles record the
        // same face, so that drawSelf can still find their texture after sorting.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        mesh.faceOfTriangle.insert(mesh.faceOfTriangle.end(), {sides[s].face, sides[s].face});
    }
    return mesh;
}

// Reorders whole index triples and their face entries together and leaves the vertices alone. The
// result is still a valid mesh, so the same cached mesh can be sorted again for the next view.
void SimpleBox::SortTriangles(Mesh& mesh, const Mat4T<float>& mvp)
{
    struct Record {
        int face;
        float depth;
        unsigned int index[3];
    };
    const size_t n = mesh.indices.size() / 3;
    std::vector<Record> records(n);
    const float* m = mvp.data();
    for (size_t j = 0; j < n; ++j) {
        Record& r = records[j];
        r.face = j < mesh.faceOfTriangle.size() ? mesh.faceOfTriangle[j] : 0;
        float c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            r.index[k] = mesh.indices[3 * j + k];
            const float* p = &mesh.vertices[static_cast<size_t>(r.index[k]) * 5];
            for (int a = 0; a < 3; ++a) {
                c[a] += p[a] / 3.0f;
            }
        }
        // The matrix is column-major, so elements 2, 6, 10 and 14 form the row that yields clip z.
        // It is not divided by w.
        const float depth = m[2] * c[0] + m[6] * c[1] + m[10] * c[2] + m[14];
        // A NaN key would break the strict weak ordering that std::sort requires, which is
        // undefined behaviour, so it counts as 0.
        r.depth = std::isnan(depth) ? 0.0f : depth;
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.depth > b.depth; });
    mesh.faceOfTriangle.clear();
    for (size_t j = 0; j < n; ++j) {
        for (int k = 0; k < 3; ++k) {
            mesh.indices[3 * j + k] = records[j].index[k];
        }
        mesh.faceOfTriangle.push_back(records[j].face);
    }
}

void SimpleBox::prepareForFrame(const TimeUnit& time)
{
    if (mParent != nullptr) {
        const Vec2i base = mParent->layerSizeExtendData().baseSize;
        // The cube's edge is half the shorter side of the layer, cut to a whole number: 1920 by
        // 1080 gives 540, and 1081 in place of 1080 gives 540 too.
        const int edge = static_cast<int>(std::min(base.x, base.y) * 0.5);
        if (edge != mEdge) {
            mEdge = edge;
            mBuilt = false;
        }
    }
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), mValues);
    for (int k = 0; k < 6; ++k) {
        const Face& face = mValues.faces[k];
        // The stream says how far a face is closed, the mesh how far it is open: a fold of 75
        // percent is an unfold of 0.25. mUnfold starts at zero, the closed cube. Differences up to
        // 1e-6 do not count as a change.
        const float unfold = 1.0f - face.fold;
        if (std::fabs(unfold - mUnfold[k]) > 1e-6f) {
            mUnfold[k] = unfold;
            if (face.visible && !face.layerId.empty()) {
                mBuilt = false;
            }
        }
    }
    RenderEffect::prepareForFrame(time);
}

void SimpleBox::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visited)
{
    // Sampled into a local for the time asked about, which need not be that of the prepared frame.
    const Values v = streamTable().valuesAt(*this, JxSeconds2Milli(time.seconds()), mValues);
    for (const Face& face : v.faces) {
        if (!face.visible || face.layerId.empty()) {
            continue;
        }
        RenderAVLayer* other = getLayerFromParam(face.layerId, time);
        // A face that shows the host is passed over; otherwise the request would go back to the
        // layer that owns this effect.
        if (other != nullptr && mParent != nullptr && other->layerID() != mParent->layerID()) {
            other->generateSourceTime(time, sourceTimes, visited);
        }
    }
}

bool SimpleBox::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    std::shared_ptr<GLFrameBufferManager> frameBuffers = PassDrawing::frameBuffers(mParent);
    std::shared_ptr<GLRenderDestination> destination = frameBuffers ? frameBuffers->currentDestination() : nullptr;
    if (!input || !settings || !destination) {
        return false;
    }
    const TimeUnit parentTime = mParent->localTimeToParentTime(time);
    // Faces naming the same layer share one look-up.
    std::map<std::string, std::shared_ptr<GLTexture>> resolved;
    // Null means the face is not drawn. That holds for hidden faces, faces without a layer id, and
    // faces whose layer was found but has no texture. A face whose id finds no layer keeps the
    // empty texture and is still drawn.
    std::shared_ptr<GLTexture> textures[6];
    for (int k = 0; k < 6; ++k) {
        const Face& face = mValues.faces[k];
        if (!face.visible || face.layerId.empty()) {
            continue;
        }
        auto known = resolved.find(face.layerId);
        if (known != resolved.end()) {
            textures[k] = known->second;
            continue;
        }
        textures[k] = std::make_shared<GLTexture>(settings->emptyTexture());
        const ReferencedLayer source = ReferencedLayer::Resolve(*this, face.layerId, time, input);
        if (source.layer != nullptr) {
            textures[k] = source.hasTexture() ? source.texture : nullptr;
            resolved[face.layerId] = textures[k];
        }
    }
    const Vec2i size = workingSize();
    // The depth buffer needs the size in render pixels, while the projection below works with the
    // unscaled size.
    const Vec2i pixels = mParent->convertByResolutionRatio(size);
    const Mat4T<float> model = LayerScene3D::ModelMatrix(mValues.position, mValues.rotation, mValues.scale);
    const Mat4T<float> mvp = LayerScene3D::ViewProjection(*mParent, *mCamera, parentTime, size) * model;
    if (!mBuilt) {
        mMesh = GenerateBox(mEdge, mUnfold);
        mBuilt = true;
    }
    // Sorting runs on each draw, even with an unchanged mesh, because the camera or the transform
    // may have moved.
    SortTriangles(mMesh, mvp);

    // The depth buffer follows the target's size.
    if (!mDepth.resize(pixels.x, pixels.y)) {
        return false;
    }
    // Changes to the destination start here and are undone by restore at the end. The early
    // returns lie above this point, so save and restore stay paired.
    destination->save();
    destination->setAttachment(GLRenderDestination::DepthAttachment, static_cast<int>(mDepth.id()), false);
    destination->setDepthBufferEnable(true);
    // Runs of triangles of one face share a pass; the first pass clears colour and depth.
    std::vector<GLPassGeometry> runs;
    std::vector<int> runFaces;
    const size_t n = mMesh.indices.size() / 3;
    for (size_t j = 0; j < n; ++j) {
        const int k = mMesh.faceOfTriangle[j];
        if (!textures[k]) {
            continue;
        }
        // Only neighbours in the sorted order are merged, since blending needs that order kept.
        // Faces 3, 3, 1, 4, 4, 1 give four runs, with face 1 drawn twice. Triangles skipped for
        // want of a texture do not end a run.
        if (runFaces.empty() || runFaces.back() != k) {
            runs.emplace_back();
            runs.back().mode = GL_TRIANGLES;
            runs.back().floatsPerVertex = 5;
            runs.back().attributes = {{0, 3, 0}, {1, 2, 3}};
            runFaces.push_back(k);
        }
        for (int c = 0; c < 3; ++c) {
            const float* p = &mMesh.vertices[static_cast<size_t>(mMesh.indices[3 * j + c]) * 5];
            runs.back().vertices.insert(runs.back().vertices.end(), p, p + 5);
        }
    }
    // With nothing to show, a run without vertices still goes through, so that its pass clears the
    // target.
    if (runs.empty()) {
        runs.emplace_back();
        runs.back().mode = GL_TRIANGLES;
        runs.back().floatsPerVertex = 5;
        runs.back().attributes = {{0, 3, 0}, {1, 2, 3}};
        runFaces.push_back(-1);
    }
    bool drew = true;
    // A failed pass ends the loop instead of returning, so that restore is still reached.
    for (size_t r = 0; r < runs.size() && drew; ++r) {
        const int k = runFaces[r];
        const std::shared_ptr<GLTexture> texture
            = k >= 0 ? textures[k] : std::make_shared<GLTexture>(settings->emptyTexture());
        GLPass pass;
        pass.program = kMatchName;
        // The pass keeps a pointer into runs, so runs must not grow from here on.
        pass.geometry = &runs[r];
        pass.clear = r == 0;
        pass.blend = true;
        pass.depth = true;
        pass.flipFromInput = false;
        // Each face's texture may be stored either way up, so the flip comes from that texture and
        // not from the effect's input.
        pass.flip = texture->flipped ? 1.0f : 0.0f;
        pass.inputs = {GLPassInput("videoTexture", texture, 0)};
        pass.values = {
            GLPassValue::Float("uvScale", mValues.uvScale.x, mValues.uvScale.y),
            GLPassValue::Float("uvOffset", mValues.uvOffset.x, mValues.uvOffset.y),
        };
        pass.uniforms = [mvp](GLShader& shader) { shader.setUniformMatrix4f("mvp", mvp); };
        drew = mRunner.draw(mParent, pass);
    }
    destination->restore();
    return drew;
}

// The mesh and mBuilt stay as they are, since they hold no GL state; the next draw only has to
// bring back the depth buffer and what the runner needs.
void SimpleBox::unprepare()
{
    mRunner.release();
    mDepth.release();
    RenderEffect::unprepare();
}

bool SimpleBox::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
