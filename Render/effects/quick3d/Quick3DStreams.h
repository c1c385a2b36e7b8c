#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec3T.h"
#include "properties/StreamTable.h"

namespace NQVideoEngine {
namespace Core {

// The parameter streams of the ray-marched 3-D effect, generated from per-block tables.
namespace Quick3DStreams {

// "JX_Quick3D-" followed by the number in a field of width 4 filled with '0'.
std::string id(int number);

// Every stream in creation order, without defaults: models 1 and 2, the two link layers, model layers 1 and 2,
// materials 1 and 2, map layers 1 to 4, then the render and blend settings.
const std::vector<StreamDeclaration>& declarations();

// Numbers of the streams the effect keeps references to, in list order.
const std::vector<int>& modelLayerNumbers();
const std::vector<int>& mapLayerNumbers();
constexpr int kAntiAlias = 297;
constexpr int kRenderPrecision = 298;
constexpr int kModelBlend = 129;
constexpr int kModelBlendFactor = 130;

// Reads the streams of one block (numbers of its first copy, shifted by the copy's stride) at one time; a
// missing stream leaves the value and reports no change.
class Reader {
public:
    Reader(const std::shared_ptr<NamedGroupStream>& streams, long long time, int shift);
    std::shared_ptr<KeyframeStream> find(int number) const;
    // One-based menu entry as a zero-based index.
    bool menu(int number, int* value) const;
    bool flag(int number, bool* value) const;
    bool number(int number, float* value, bool percent = false) const;
    bool integer(int number, int* value) const;
    bool color(int number, ColorT<float>* value) const;
    bool point(int number, Vec3T<float>* value) const;
    bool text(int number, std::string* value) const;

private:
    const std::shared_ptr<NamedGroupStream>& mStreams;
    long long mTime;
    int mShift;
};

} // namespace Quick3DStreams

} // namespace Core
} // namespace NQVideoEngine
