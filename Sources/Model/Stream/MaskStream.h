// Masks, mask outlines and markers of the captured stream tree.
#pragma once

#include <vector>

#include <QString>

#include "Model/Stream/BaseStream.h"
#include "Model/Stream/PropertyStream.h"

namespace NQVideoEngine {
namespace Fennick {

// A vertex and its tangents, as offsets from the vertex.
struct VertexData {
    double x = 0;
    double y = 0;
    double inX = 0;
    double inY = 0;
    double outX = 0;
    double outY = 0;
};

struct MaskOutlineData {
    bool open = true;
    std::vector<VertexData> vertices;

    void load(SPBasicSuite* suite, int pluginId, AEGP_MaskOutlineValH outline);
    void toJson(JsonWriter& writer) const;
};

struct MarkerValue {
    QString comment;
    double duration = 0;
    double time = 0;

    void load(SPBasicSuite* suite, int pluginId, AEGP_MarkerValP marker, double time);
    void toJson(JsonWriter& writer) const;
};

// The group of one mask: its mode, inversion and id, and its streams without the hidden ones.
class MaskStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;

    void contentToJson(JsonWriter& writer, bool keyframesInline) override;
    void loadStream(SPBasicSuite* suite, int pluginId, double stretch) override;
    bool exportHidden() const override { return false; }

private:
    int mMode = 0;
    bool mInverted = false;
    int mMaskId = 0;
};

// A mask path whose keyframes are given one vertex count: the largest among them.
class MaskPropertyStream : public PropertyStream {
public:
    using PropertyStream::PropertyStream;

    void loadStream(SPBasicSuite* suite, int pluginId, double stretch) override;
    void checkVertexCount();
    static void addVertices(MaskOutlineData* outline, int target);
    // de Casteljau split at t: the left piece's four points, then the right piece's, each x and y.
    static void GetCurvesAtPerc(
        double out[8][2], const double p0[2], const double p1[2], const double p2[2], const double p3[2], double t);
};

} // namespace Fennick
} // namespace NQVideoEngine
