#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/RectT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// Small helpers shared by the path geometry classes.
namespace GeometryUtil {

// Per-axis closeness: |dx| <= eps and |dy| <= eps.
inline bool samePoint(const Vec2T<float>& a, const Vec2T<float>& b, float eps = 1e-6f)
{
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

inline bool isFinite(const Vec2T<float>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Union of two boxes by their corners; an empty box still counts with its origin.
inline RectT<float> boxUnion(const RectT<float>& a, const RectT<float>& b)
{
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    const float r = std::max(a.x + a.width, b.x + b.width);
    const float btm = std::max(a.y + a.height, b.y + b.height);
    return RectT<float>(x, y, r - x, btm - y);
}

// Box union, lengths, total length and length fractions of the parts of a contour or an outline; lengths and
// fractions hold at least one entry per part. Parts of zero total length all get the fraction 0.
template <class Part, class BoxOf, class LengthOf>
void measureParts(const std::vector<Part*>& parts, BoxOf boxOf, LengthOf lengthOf, RectT<float>* box,
    std::vector<float>* lengths, std::vector<float>* fractions, float* total)
{
    *total = 0;
    if (parts.empty()) {
        return;
    }
    *box = boxOf(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        *box = boxUnion(*box, boxOf(parts[i]));
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        (*lengths)[i] = lengthOf(parts[i]);
        *total += (*lengths)[i];
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        (*fractions)[i] = *total > 0 ? (*lengths)[i] / *total : 0.0f;
    }
}

// The first of count parts whose fractions reach the length fraction t, and t as a fraction of that part (0 for a
// part of no length); -1 when none does.
inline int partAt(const std::vector<float>& fractions, size_t count, float t, float* u)
{
    float acc = 0;
    for (size_t i = 0; i < count; ++i) {
        const float f = fractions[i];
        if (t <= acc + f) {
            *u = f > 0 ? (t - acc) / f : 0.0f;
            return static_cast<int>(i);
        }
        acc += f;
    }
    return -1;
}

// Clamps to [0, 1]; a non-number becomes 0.
inline float clampUnit(float t)
{
    return t > 1 ? 1.0f : (t >= 0 ? t : 0.0f);
}

// Splits whole at a length fraction t that lies at an end (within 1e-6): (empty, copy) or (copy, empty).
template <class T> bool splitAtEnd(const T& whole, float t, std::pair<T*, T*>* out)
{
    if (t <= 1e-6f) {
        *out = {new T(), whole.duplicate()};
        return true;
    }
    if (1 - t <= 1e-6f) {
        *out = {whole.duplicate(), new T()};
        return true;
    }
    return false;
}

// The piece of whole between the length fractions t1 and t2 (clamped), through two splits; owned by the caller.
template <class T> T* splitBetween(T& whole, float t1, float t2)
{
    t1 = clampUnit(t1);
    t2 = clampUnit(t2);
    if (t1 == t2) {
        return new T();
    }
    std::pair<T*, T*> ab = whole.split(t1);
    std::pair<T*, T*> cd = ab.second->split((t2 - t1) / (1 - t1));
    delete ab.first;
    delete ab.second;
    delete cd.second;
    return cd.first;
}

} // namespace GeometryUtil

} // namespace Core
} // namespace NQVideoEngine
