#pragma once

#include <string>

#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

// The roles of the compositions of a dynamic template.
enum DynamicElementType {
    DynamicElementSource = 0,
    DynamicElementBackground = 1,
    DynamicElementForeground = 2,
    DynamicElementEntrance = 3,
    DynamicElementExit = 4,
    DynamicElementSegment = 5,
};

// How a segment is placed among those already laid out (1: beneath them).
using DynamicStyle = int;

// A composition of a dynamic template, with its role, entrance offset and placing style.
class DynamicComp : public RenderComp {
public:
    DynamicComp(RenderComp* parent, const std::string& name, DynamicElementType element);

    bool isDynamic() const override { return true; }
    DynamicElementType dynamicElement() const { return mElement; }
    // Frames.
    int entranceDuration() const { return mEntranceDuration; }
    void setEntranceDuration(int frames) { mEntranceDuration = frames; }
    DynamicStyle getDynamicStyle() const { return mStyle; }
    void setDynamicStyle(DynamicStyle style) { mStyle = style; }

private:
    DynamicElementType mElement;
    int mEntranceDuration = 0;
    DynamicStyle mStyle = 0;
};

} // namespace Core
} // namespace NQVideoEngine
