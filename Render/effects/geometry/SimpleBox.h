#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"
#include "gl/GLDepthBuffer.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class RenderCameraLayer;

// A cube whose six faces show layers of the composition and fold open about their hinges into a flat cross,
// placed by its own transform and seen through the composition's camera or a default one, drawn back to front
// with a depth buffer.
class SimpleBox : public RenderEffect {
public:
    static const char* const kMatchName;

    // One face's parameters: index 0 front, 1 back, 2 top, 3 bottom, 4 left, 5 right.
    struct Face {
        bool visible = true;
        std::string layerId;
        float fold = 1.0f;
    };
    // The parameters of a frame; fractions for the percentages, degrees for the rotation.
    struct Values {
        Face faces[6];
        Vec2T<float> uvOffset;
        Vec2T<float> uvScale{1.0f, 1.0f};
        Vec3T<float> position;
        Vec3T<float> rotation;
        Vec3T<float> scale{1.0f, 1.0f, 1.0f};
    };
    // The cube: 24 vertices of 5 floats (x, y, z, u, v), 36 indices and the face of each of the 12 triangles.
    struct Mesh {
        std::vector<float> vertices;
        std::vector<unsigned int> indices;
        std::vector<int> faceOfTriangle;
    };

    explicit SimpleBox(RenderLayer* host);
    SimpleBox(const SimpleBox& other);
    ~SimpleBox() override;

    // The cube of edge length edge whose faces are unfolded by unfold (0 closed, 1 flat in the net about the
    // bottom face).
    static Mesh GenerateBox(int edge, const float unfold[6]);
    // The triangles ordered farthest first by the clip depth of their centroids under mvp.
    static void SortTriangles(Mesh& mesh, const Mat4T<float>& mvp);

    std::shared_ptr<KeyframeStream> visibleStream(int i) const;
    std::shared_ptr<KeyframeStream> layerStream(int i) const;
    std::shared_ptr<KeyframeStream> foldStream(int i) const;

    void prepareForFrame(const TimeUnit& time) override;
    // Clears the target and draws the faces with a layer; false only without input or GL settings.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    const Values& values() const { return mValues; }
    int edge() const { return mEdge; }
    const Mesh& mesh() const { return mMesh; }
    // The depth buffer's size; (0, 0) before the first draw and after unprepare.
    Vec2i depthBufferSize() const { return Vec2i(mDepth.width(), mDepth.height()); }

private:
    static const StreamTable<SimpleBox, Values>& streamTable();
    std::shared_ptr<KeyframeStream> faceStream(int face, int which) const;

    Values mValues;
    int mEdge = 0;
    float mUnfold[6] = {0, 0, 0, 0, 0, 0};
    bool mBuilt = false;
    Mesh mMesh;
    std::unique_ptr<RenderCameraLayer> mCamera;
    GLDepthBuffer mDepth;
    GLPassRunner mRunner;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
