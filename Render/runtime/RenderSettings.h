#pragma once

namespace NQVideoEngine {
namespace Core {

// Per-template render settings.
class RenderSettings {
public:
    float resolutionRatio() const { return mResolutionRatio; }
    // Accepted when above 0 and at most 2.0; any other value leaves the ratio unchanged.
    void setResolutionRatio(float ratio);
    // value unchanged at ratio 1.0; else value x ratio, rounded when within 0.001 of an integer, else floored.
    int convertByResolutionRatio(int value) const;

private:
    float mResolutionRatio = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
