/*
 * Keeps each light parameter twice: as a keyframe stream in the layer's options group, and as a
 * plain value that the getters return. The constructor fills the streams' defaults from the
 * values, prepareForFrame writes the values back from the streams at the layer's local time, and
 * the setters write both sides so that the next sampling agrees with them. The spec table, the
 * list of defaults and the stream array share the order of the Stream enum. The draw calls return
 * false and leave the target alone.
 */
#include "tree/RenderLightLayer.h"

#include "core/JxSeconds.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Holds a reference to the match name and not a copy, so the string must live as long as the
// table. That is why the falloff names are namespace-scope constants.
struct StreamSpec {
    const std::string& matchName;
    const char* name;
    int type;
};

const std::string kFalloffType = "ADBE Light Falloff Type";
const std::string kFalloffStart = "ADBE Light Falloff Start";
const std::string kFalloffDistance = "ADBE Light Falloff Distance";

// Row i describes the stream with enum value i. A row inserted or moved here without the same
// change to the enum would give a parameter another one's name and type.
const StreamSpec kSpecs[] = {
    {LayerStreamNames::INTENSITY, "Intensity", PropertyValue::kOneD},
    {LayerStreamNames::COLOR, "Color", PropertyValue::kColor},
    {LayerStreamNames::CONE_ANGLE, "Cone Angle", PropertyValue::kOneD},
    {LayerStreamNames::CONE_FEATHER, "Cone Feather", PropertyValue::kOneD},
    {kFalloffType, "Falloff", PropertyValue::kOneD},
    {kFalloffStart, "Radius", PropertyValue::kOneD},
    {kFalloffDistance, "Falloff Distance", PropertyValue::kOneD},
    {LayerStreamNames::CASTS_SHADOWS, "Casts Shadows", PropertyValue::kOneD},
    {LayerStreamNames::SHADOW_DARKNESS, "Shadow Darkness", PropertyValue::kOneD},
    {LayerStreamNames::SHADOW_DIFFUSION, "Shadow Diffusion", PropertyValue::kOneD},
};

// Set for each light whatever its type, the ambient one included.
const int kLightFlags = RenderLayer::kFlag3D | RenderLayer::kFlagOrientToPointOfInterest;

// Widens to double, so that the constructor and the setters store float parameters in one form.
PropertyValue number(float value)
{
    return PropertyValue(static_cast<double>(value));
}

} // namespace

RenderLightLayer::RenderLightLayer(RenderComp* comp, int lightType)
    : RenderLayer(comp, kKindLight)
    , mLightType(lightType)
{
    addLayerFlags(kLightFlags);
    mOptionsGroup = std::make_shared<NamedGroupStream>(LayerStreamNames::LIGHT_OPTIONS, "Light Options");
    // The values come from the member initialisers in the class, which have run by now: intensity
    // 100, cone angle 90 and so on. The order must match kSpecs, because both are indexed by the
    // same i below.
    const PropertyValue defaults[StreamCount] = {number(mIntensity), PropertyValue(mColor), number(mConeAngle),
        number(mConeFeather), PropertyValue(mFalloff), number(mRadius), number(mFalloffDistance),
        PropertyValue(mCastsShadow), number(mShadowDarkness), number(mShadowDiffusion)};
    for (int i = 0; i < StreamCount; ++i) {
        mStreams[i] = mOptionsGroup->addKeyframeStream(kSpecs[i].matchName, kSpecs[i].name, kSpecs[i].type);
        mStreams[i]->setDefaultValue(defaults[i]);
    }
    rootStream()->addStream(mOptionsGroup);
}

// The stream array takes what the new group returns and not the other layer's pointers, so setters
// called on the copy work through its own group.
RenderLightLayer::RenderLightLayer(const RenderLightLayer& other)
    : RenderLayer(other)
    , mLightType(other.mLightType)
{
    mOptionsGroup = std::make_shared<NamedGroupStream>(*other.mOptionsGroup);
    for (int i = 0; i < StreamCount; ++i) {
        mStreams[i] = mOptionsGroup->addKeyframeStreamByCopy(other.mStreams[i]);
    }
    // The group has to be attached here again, as the main constructor does, for the copy's root
    // stream to lead to these streams.
    rootStream()->addStream(mOptionsGroup);
}

RenderLightLayer::~RenderLightLayer() = default;

bool RenderLightLayer::drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    return false;
}

bool RenderLightLayer::draw(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    return false;
}

bool RenderLightLayer::hasContent() const
{
    return false;
}

// The fields are overwritten in place, so the getters answer for the frame prepared last. Times go
// to the streams in whole milliseconds of local time: 1.5 s is looked up at 1500.
void RenderLightLayer::prepareForFrame(const TimeUnit& t)
{
    RenderLayer::prepareForFrame(t);
    const long long ms = JxSeconds2Milli(parentTimeToLocalTime(t).seconds());
    KeyframeStream::LoadValueForTime(mStreams[IntensityStream], ms, &mIntensity, false);
    KeyframeStream::LoadValueForTime(mStreams[ColorStream], ms, &mColor);
    KeyframeStream::LoadValueForTime(mStreams[ConeAngleStream], ms, &mConeAngle, false);
    KeyframeStream::LoadValueForTime(mStreams[ConeFeatherStream], ms, &mConeFeather, false);
    KeyframeStream::LoadValueForTime(mStreams[FalloffStream], ms, &mFalloff, false);
    KeyframeStream::LoadValueForTime(mStreams[RadiusStream], ms, &mRadius, false);
    KeyframeStream::LoadValueForTime(mStreams[FalloffDistanceStream], ms, &mFalloffDistance, false);
    KeyframeStream::LoadValueForTime(mStreams[CastsShadowStream], ms, &mCastsShadow);
    KeyframeStream::LoadValueForTime(mStreams[ShadowDarknessStream], ms, &mShadowDarkness, false);
    KeyframeStream::LoadValueForTime(mStreams[ShadowDiffusionStream], ms, &mShadowDiffusion, false);
}

// The keyframes have to go as well, because otherwise the next prepareForFrame would load the old
// animation over the field. value and stored must describe the same quantity, since the getters
// return the first until sampling brings back the second.
template <class T> void RenderLightLayer::assign(Stream which, T& field, const T& value, const PropertyValue& stored)
{
    field = value;
    mStreams[which]->clearKeyframes();
    mStreams[which]->setDefaultValue(stored);
}

void RenderLightLayer::setIntensity(float value)
{
    assign(IntensityStream, mIntensity, value, number(value));
}

void RenderLightLayer::setColor(const ColorT<float>& value)
{
    assign(ColorStream, mColor, value, PropertyValue(value));
}

void RenderLightLayer::setConeAngle(float value)
{
    assign(ConeAngleStream, mConeAngle, value, number(value));
}

void RenderLightLayer::setConeFeather(float value)
{
    assign(ConeFeatherStream, mConeFeather, value, number(value));
}

void RenderLightLayer::setFalloff(int value)
{
    assign(FalloffStream, mFalloff, value, PropertyValue(value));
}

void RenderLightLayer::setRadius(float value)
{
    assign(RadiusStream, mRadius, value, number(value));
}

void RenderLightLayer::setFalloffDistance(float value)
{
    assign(FalloffDistanceStream, mFalloffDistance, value, number(value));
}

void RenderLightLayer::setCastsShadow(bool value)
{
    assign(CastsShadowStream, mCastsShadow, value, PropertyValue(value));
}

void RenderLightLayer::setShadowDarkness(float value)
{
    assign(ShadowDarknessStream, mShadowDarkness, value, number(value));
}

void RenderLightLayer::setShadowDiffusion(float value)
{
    assign(ShadowDiffusionStream, mShadowDiffusion, value, number(value));
}

} // namespace Core
} // namespace NQVideoEngine
