/*
 * Runs a track whose picture is a composition of its own, filled by a builder. Each way of making
 * the track follows one order: the builder comes first because it suggests the duration,
 * createCompSource then makes the composition and its source, attachSource points the track at it,
 * and build() fills it. Attribute changes go to the builder and reach the composition when the
 * next frame is prepared. A size change swaps in a new composition, and the destructor clears the
 * builder before the composition goes.
 */
#include "edit/NQSmartTrackImpl.h"

#include <cmath>

#include "core/JsonParse.h"
#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQBaseBuilder.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/NQTypeAnimationBuilder.h"
#include "edit/NQUtilTools.h"
#include "media/AVSource.h"
#include "media/JxReplaceableAssetInfo.h"
#include "properties/JsonMembers.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "runtime/RenderManager.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Registers how smart tracks are read from and written to JSON. The write callback returns false
// before touching the writer when the track is invalid, so no half-written object is left behind.
const NQTrackJsonRegistration kSmartKind(
    NQJXTrackTypeSmart,
    [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
        return new NQSmartTrackImpl(composite, object);
    },
    [](NQJXTrack* track, NQTrackJsonFactory::Writer& writer) {
        auto* smart = dynamic_cast<NQSmartTrackImpl*>(track);
        if (smart == nullptr || !smart->isValid()) {
            return false;
        }
        smart->toJson(writer);
        return true;
    });

} // namespace

NQSmartTrackImpl::NQSmartTrackImpl(NQCompositeImpl* composite, NQJXSmartTrackType type, const std::string& attributes,
    int width, int height, double duration)
    : NQRenderTrackImpl(composite, NQJXTrackTypeSmart)
{
    initFromAttributes(type, attributes, width, height, duration);
}

NQSmartTrackImpl::NQSmartTrackImpl(
    NQCompositeImpl* composite, NQJXSmartTrackType type, const std::string& attributes, double duration)
    : NQRenderTrackImpl(composite, NQJXTrackTypeSmart)
    , mSizeFollowsComposite(true)
{
    // The size is read from composite at once, so composite must not be null here.
    initFromAttributes(type, attributes, composite->width(), composite->height(), duration);
}

NQSmartTrackImpl::NQSmartTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json)
    : NQRenderTrackImpl(composite, NQJXTrackTypeSmart)
{
    loadTrackFromJson(json);
}

NQSmartTrackImpl::NQSmartTrackImpl(NQCompositeImpl* composite, NQSmartTrackImpl* source)
    : NQRenderTrackImpl(composite, source)
    , mSizeFollowsComposite(source->mSizeFollowsComposite)
{
    // Only a type animation builder is copied, bound to this track. With another builder, or none,
    // the copy gets no composition and isValid() is false.
    auto* typeAnimation = dynamic_cast<NQRozuZuruviBuilder*>(source->mBuilder.get());
    if (typeAnimation != nullptr) {
        mBuilder = std::make_shared<NQRozuZuruviBuilder>(this, *typeAnimation);
    }
    if (mBuilder) {
        // A track that follows its composite takes the size of the composite it is copied into,
        // which may differ from the source track's; a fixed one keeps its own size.
        const int width = mSizeFollowsComposite ? composite->width() : source->trackWidth();
        const int height = mSizeFollowsComposite ? composite->height() : source->trackHeight();
        AVSource* made = createCompSource(width, height, mBuilder->suggestDuration());
        if (made != nullptr) {
            attachSource(made);
            mBuilder->build();
            // Runs after attachSource because the loop flag is also written to the new source.
            setLoop(source->loop());
        }
    }
    markTrackContentChanged();
}

NQSmartTrackImpl::~NQSmartTrackImpl()
{
    // The builder is cleared while its composition still exists, and released before the
    // composition is removed.
    if (mCompSource != nullptr && mBuilder) {
        mBuilder->clear();
    }
    AVSource* source = mCompSource;
    mBuilder.reset();
    removeCompSource(source);
    mCompSource = nullptr;
}

void NQSmartTrackImpl::initFromAttributes(
    NQJXSmartTrackType type, const std::string& attributes, int width, int height, double duration)
{
    rapidjson::Document document;
    if (!JsonParse::parse(document, attributes, "smart track attributes")) {
        JXLogError("smart track: the attributes are not JSON");
        // Unreadable attributes become an empty object, so the builder is still made, with nothing
        // given to it.
        document.SetObject();
    }
    if (type == NQJXSmartTrackTypeTypeAnimation) {
        mBuilder = std::make_shared<NQRozuZuruviBuilder>(this, document);
    }
    if (mBuilder) {
        AVSource* made = createCompSource(width, height, mBuilder->suggestDuration());
        if (made != nullptr) {
            attachSource(made);
            // A duration of exactly 0 means the builder's own: with 3 s suggested, 0 gives a 3 s
            // track and 5 gives a 5 s one. The composition itself gets the suggested duration in
            // both cases.
            setDuration(duration == 0.0 ? mBuilder->suggestDuration() : duration);
            mBuilder->build();
        }
    }
    markTrackContentChanged();
}

// Makes an empty composition in the session's render manager and a source that shows it. Null
// means nothing was left behind there, and callers then skip attachSource and build().
AVSource* NQSmartTrackImpl::createCompSource(int width, int height, double duration)
{
    NQEditManagerInternal* session = editManager();
    RenderManager* render = session != nullptr ? session->render() : nullptr;
    NQCompositeImpl* owner = composite();
    if (render == nullptr || owner == nullptr) {
        return nullptr;
    }
    if (!NQUtilTools::acceptSide("smart track width", width)
        || !NQUtilTools::acceptSide("smart track height", height)) {
        JXLogError("smart track: composition size %d x %d is refused", width, height);
        return nullptr;
    }
    // A composite without a positive frame rate falls back to 25, which keeps the time units below
    // valid.
    const double fps = owner->fps() > 0 ? static_cast<double>(owner->fps()) : 25.0;
    auto* comp = new RenderComp(render, width, height, 0, Unique::GenerateID());
    if (!render->addComp(comp)) {
        // Until addComp accepts the comp it belongs to this method; afterwards it is taken out
        // through the render manager by name.
        delete comp;
        return nullptr;
    }
    comp->setFrameRate(fps);
    // NaN, infinite and negative durations become 0.
    comp->setCompDuration(TimeUnit(std::isfinite(duration) && duration > 0 ? duration : 0.0, fps), false);
    comp->contentLoaded();
    const std::string key = render->createCompSource(comp, Unique::GenerateID(), "");
    AVSource* source = key.empty() ? nullptr : render->source(key);
    if (source == nullptr) {
        // Without a source nothing would lead back to the comp, so it is removed here.
        render->removeComp(comp->name(), true);
    }
    return source;
}

// Removes a composition and its source, and does nothing for a null source or without a render
// manager.
void NQSmartTrackImpl::removeCompSource(AVSource* source)
{
    NQEditManagerInternal* session = editManager();
    RenderManager* render = session != nullptr ? session->render() : nullptr;
    if (source == nullptr || render == nullptr) {
        return;
    }
    // The key is copied first because it is still needed after the comp and the track's reference
    // are gone.
    const std::string key = source->key();
    RenderComp* comp = source->sourceComp();
    if (comp != nullptr) {
        render->removeComp(comp->name(), true);
    }
    // The track lets go of its source only while it still points at this one.
    if (sourceID() == key) {
        removeSource();
    }
    render->removeSource(key, true);
}

// mCompSource and the track's source ID are set together here; build() is called after this, once
// the track has its composition.
void NQSmartTrackImpl::attachSource(AVSource* source)
{
    mCompSource = source;
    setSourceID(source->key(), true);
}

void NQSmartTrackImpl::unprepare()
{
    NQRenderTrackImpl::unprepare();
}

void NQSmartTrackImpl::preparePropertyForFrame(const TimeUnit& t)
{
    // Changed attributes are applied before the layer is prepared, so this frame already shows
    // them.
    if (mBuilder && mBuilder->isDirty()) {
        mBuilder->updateWithAttributes();
    }
    if (mCompSource != nullptr) {
        // The source ID is set again for each frame, so the track returns to its own composition
        // if the ID was changed in between.
        setSourceID(mCompSource->key(), true);
    }
    RenderAVLayer::prepareForFrame(t);
    NQRenderTrackImpl::preparePropertyForFrame(t);
}

void NQSmartTrackImpl::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visited)
{
    // The builder takes plain seconds and adds its sources to the same map that the base call
    // extends.
    if (mBuilder) {
        mBuilder->generateSourceTime(time.seconds(), sourceTimes);
    }
    // The track's own effects, animations and transition ask for their sources as on any visual track.
    NQRenderTrackImpl::generateSourceTime(time, sourceTimes, visited);
}

AVSource* NQSmartTrackImpl::layerOriginSource()
{
    return mCompSource;
}

NQRenderTrackImpl* NQSmartTrackImpl::clone()
{
    // The new track is a raw pointer, so the caller takes it over.
    return new NQSmartTrackImpl(composite(), this);
}

void NQSmartTrackImpl::adaptToCompSize(int oldWidth, int oldHeight)
{
    NQRenderTrackImpl::adaptToCompSize(oldWidth, oldHeight);
    NQCompositeImpl* owner = composite();
    if (mCompSource == nullptr || !mSizeFollowsComposite || !mBuilder || owner == nullptr) {
        return;
    }
    const int width = owner->width();
    const int height = owner->height();
    // From 1280 to 1920 wide, r is 0.667, so a scale of 1.5 goes back to 1.0. Both axes use the
    // width ratio, and the static scale and the keyframes are corrected alike.
    if ((width != oldWidth || height != oldHeight) && width > 0 && oldWidth > 0) {
        // The composition takes the new size itself: undo the base's scaling of the scale channel.
        const float r = static_cast<float>(oldWidth) / static_cast<float>(width);
        const NQJXVec2 scale = trackScale();
        setTrackScale(scale.x * r, scale.y * r);
        StreamPtr stream = obtainKeyframeStream(NQJXKeyframeTypeScale);
        if (stream) {
            // The lock is held over the whole pass, so code that takes it does not see a mix of
            // old and corrected keyframes.
            std::lock_guard<std::mutex> lock(mKeyframeLock);
            for (const auto& key : stream->keyframes()) {
                const Vec2T<float> v = key.second->value()->vec2();
                stream->setKeyframeValue(key.first, PropertyValue(Vec2T<float>(v.x * r, v.y * r), false));
            }
        }
        markTransformDirty();
    }
    // The new composition is made before the old one is touched, so a failure here leaves the
    // track with a picture.
    AVSource* made = createCompSource(width, height, mBuilder->suggestDuration());
    if (made == nullptr) {
        JXLogError("smart track: no composition for the new size; the old one stays");
        return;
    }
    // The builder must let go of the old composition before it is removed, and it builds again
    // only after the new one is attached.
    mBuilder->clear();
    AVSource* old = mCompSource;
    mCompSource = nullptr;
    removeCompSource(old);
    attachSource(made);
    // The loop flag is kept on the source, so the fresh source needs it written again.
    writeLoopToSource();
    mBuilder->build();
    markTrackContentChanged();
}

void NQSmartTrackImpl::toJson(JsonWriter& writer)
{
    if (!isValid()) {
        return;
    }
    writer.StartObject();
    // The size is written only when it is fixed; loadTrackFromJson takes missing "w" and "h" to
    // mean that the track follows its composite.
    if (!mSizeFollowsComposite) {
        writer.Key("w");
        writer.Int(trackWidth());
        writer.Key("h");
        writer.Int(trackHeight());
    }
    // The base adds its members to the object opened above. The builder is used unchecked below
    // because isValid() has already required it.
    NQRenderTrackImpl::toJson(writer);
    writer.Key("builder");
    mBuilder->toJson(writer);
    writer.EndObject();
}

void NQSmartTrackImpl::loadTrackFromJson(const rapidjson::Value& track)
{
    if (!track.IsObject()) {
        return;
    }
    const JsonMembers members(track, "smart track json");
    if (const rapidjson::Value* builder = members.child("builder")) {
        mBuilder = NQBaseBuilder::CreateBuilderFromJson(this, *builder);
    }
    // An existing composition is kept, so loading twice does not make a second one.
    if (mBuilder && mCompSource == nullptr) {
        double wd = 0.0;
        double hd = 0.0;
        int width = 0;
        int height = 0;
        NQCompositeImpl* owner = composite();
        const bool widthGiven = members.number("w", wd);
        // Both sides are needed; with only one the track follows the composite. The range test
        // precedes the cast because converting a double outside int's range is undefined: 1080.7
        // becomes 1080, 2e6 becomes 0.
        if (members.number("h", hd) && widthGiven) {
            // Sizes beyond any texture are refused by createCompSource.
            width = std::isfinite(wd) && std::fabs(wd) < 1e6 ? static_cast<int>(wd) : 0;
            height = std::isfinite(hd) && std::fabs(hd) < 1e6 ? static_cast<int>(hd) : 0;
            mSizeFollowsComposite = false;
        } else {
            mSizeFollowsComposite = true;
            width = owner != nullptr ? owner->width() : 0;
            height = owner != nullptr ? owner->height() : 0;
        }
        AVSource* made = createCompSource(width, height, mBuilder->suggestDuration());
        if (made != nullptr) {
            attachSource(made);
            mBuilder->build();
        }
    }
    // The base members are read last, with the source already attached, and also when no builder
    // could be made.
    NQRenderTrackImpl::loadTrackFromJson(track);
}

void NQSmartTrackImpl::setLoop(bool loop)
{
    NQEditChanged();
    // The base call comes first because writeLoopToSource reads the flag back through loop().
    NQRenderTrackImpl::setLoop(loop);
    writeLoopToSource();
}

void NQSmartTrackImpl::writeLoopToSource()
{
    if (mCompSource == nullptr) {
        return;
    }
    // The attributes are read, changed and written back whole, so fields other than loop keep
    // their values.
    JxReplaceableAssetInfo info = mCompSource->sourceExtraAttribute();
    info.loop = loop() ? 1 : 0;
    mCompSource->setSourceExtraAttribute(info);
}

int NQSmartTrackImpl::trackWidth()
{
    RenderComp* comp = mCompSource != nullptr ? mCompSource->sourceComp() : nullptr;
    // The size comes from the composition and not from a stored field, so it is 0 while there is
    // none.
    return comp != nullptr ? comp->compWidth(false) : 0;
}

int NQSmartTrackImpl::trackHeight()
{
    RenderComp* comp = mCompSource != nullptr ? mCompSource->sourceComp() : nullptr;
    return comp != nullptr ? comp->compHeight(false) : 0;
}

NQJXSmartTrackType NQSmartTrackImpl::smartTrackType()
{
    // A track without a builder also reports type animation, so use isValid() to tell the two
    // apart.
    return mBuilder ? mBuilder->smartTrackType() : NQJXSmartTrackTypeTypeAnimation;
}

bool NQSmartTrackImpl::isValid()
{
    return mBuilder && mBuilder->isValid();
}

double NQSmartTrackImpl::trackSourceDuration()
{
    RenderComp* comp = mCompSource != nullptr ? mCompSource->sourceComp() : nullptr;
    // This is the composition's length, which can differ from the track's own duration.
    return comp != nullptr ? comp->duration() : 0.0;
}

void NQSmartTrackImpl::resetAttributes()
{
    NQEditChanged();
    if (mBuilder) {
        mBuilder->resetAttributes();
    }
}

bool NQSmartTrackImpl::setAttribute(const std::string& name, const NQJXVariant& value)
{
    // The edit is announced before the builder is asked, so it counts even when the attribute is
    // refused. The same holds for the typed setters below.
    NQEditChanged();
    return mBuilder && mBuilder->setAttribute(name, value);
}

bool NQSmartTrackImpl::setAttributeFloat(const std::string& name, float value)
{
    NQEditChanged();
    return mBuilder && mBuilder->setAttributeFloat(name, value);
}

bool NQSmartTrackImpl::setAttributeColor(const std::string& name, const std::string& color)
{
    NQEditChanged();
    return mBuilder && mBuilder->setAttributeColor(name, color);
}

bool NQSmartTrackImpl::setAttributeString(const std::string& name, const std::string& value)
{
    NQEditChanged();
    return mBuilder && mBuilder->setAttributeString(name, value);
}

bool NQSmartTrackImpl::attribute(const std::string& name, NQJXVariant& value)
{
    return mBuilder && mBuilder->attribute(name, value);
}

const std::map<std::string, NQJXVariant>& NQSmartTrackImpl::getAttributes()
{
    // The static empty map gives the returned reference something lasting to point at when there
    // is no builder.
    static const std::map<std::string, NQJXVariant> kNone;
    return mBuilder ? mBuilder->getAttributes() : kNone;
}

} // namespace NQEdit
