#pragma once

#include <cstddef>
#include <cstring>

namespace NQVideoEngine {
namespace Core {

// The Bodymovin layer kinds ("ty" of a layer), shape kinds ("ty" of a shape item) and layer style kinds, named,
// with whether the loader builds them. The loader builds only the kinds marked built here; reports of what a file holds that the
// loader leaves out read the same table.
struct BMLayerKind {
    int type;
    const char* name;
    bool built;
};

struct BMShapeKind {
    const char* type;
    const char* name;
    bool built;
};

inline constexpr BMLayerKind kBMLayerKinds[] = {
    {0, "precomposition", true},
    {1, "solid", true},
    {2, "image", true},
    {3, "null", true},
    {4, "shape", true},
    {5, "text", true},
    {6, "audio", false},
    {7, "video placeholder", false},
    {8, "image sequence", false},
    {9, "video", true},
    {10, "image placeholder", false},
    {11, "guide", false},
    {12, "adjustment", false},
    {13, "camera", true},
    {14, "light", false},
    {15, "data", false},
};

inline constexpr BMShapeKind kBMShapeKinds[] = {
    {"gr", "group", true},
    {"sh", "path", true},
    {"rc", "rectangle", true},
    {"el", "ellipse", true},
    {"sr", "polystar", true},
    {"fl", "fill", true},
    {"gf", "gradient fill", true},
    {"st", "stroke", true},
    {"gs", "gradient stroke", true},
    {"tr", "transform", true},
    {"tm", "trim paths", false},
    {"mm", "merge paths", false},
    {"rp", "repeater", false},
    {"rd", "rounded corners", false},
    {"op", "offset path", false},
    {"pb", "pucker/bloat", false},
    {"tw", "twist", false},
    {"zz", "zig zag", false},
};

// The layer style kinds ("ty" of an element of a layer's "sy"), named, with whether the loader builds them.
using BMLayerStyleKind = BMLayerKind;

inline constexpr BMLayerStyleKind kBMLayerStyleKinds[] = {
    {0, "stroke", true},
    {1, "drop shadow", true},
    {2, "inner shadow", false},
    {3, "outer glow", false},
    {4, "inner glow", false},
    {5, "bevel and emboss", false},
    {6, "satin", false},
    {7, "colour overlay", true},
    {8, "gradient overlay", false},
};

// The entry of a kind in a table of numbered kinds, or null for a kind the table does not know (never built).
template <size_t N> const BMLayerKind* BMFindNumberedKind(const BMLayerKind (&table)[N], int type)
{
    for (const BMLayerKind& kind : table) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}

inline const BMLayerKind* BMFindLayerKind(int type)
{
    return BMFindNumberedKind(kBMLayerKinds, type);
}

inline const BMShapeKind* BMFindShapeKind(const char* type)
{
    for (const BMShapeKind& kind : kBMShapeKinds) {
        if (std::strcmp(kind.type, type) == 0) {
            return &kind;
        }
    }
    return nullptr;
}

inline const BMLayerStyleKind* BMFindLayerStyleKind(int type)
{
    return BMFindNumberedKind(kBMLayerStyleKinds, type);
}

inline bool BMBuildsLayerKind(int type)
{
    const BMLayerKind* kind = BMFindLayerKind(type);
    return kind != nullptr && kind->built;
}

inline bool BMBuildsShapeKind(const char* type)
{
    const BMShapeKind* kind = BMFindShapeKind(type);
    return kind != nullptr && kind->built;
}

} // namespace Core
} // namespace NQVideoEngine
