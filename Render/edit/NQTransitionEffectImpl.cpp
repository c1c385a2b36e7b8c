/*
 * Draws the picture between two tracks by running a package's template at the transition's
 * progress, with the tracks' textures as its inputs. Setting a resource builds a complete render
 * first and parks it as the pending one under mRenderMutex; prepare(), which draw() calls before
 * anything else, makes it current and retires the one it replaces. Drawing then uses the current
 * render without the lock, so other threads must touch only the pending one. draw() and
 * generateSourceTime() both turn composition time into template time through progress(), which
 * keeps them on the same template moment.
 */
#include "edit/NQTransitionEffectImpl.h"

#include <algorithm>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQVisualTrack.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// A missing member and one that is not a string both give an empty string, so callers have one
// case to test. The explicit length keeps text that contains a zero character whole.
std::string stringAt(const rapidjson::Document& doc, const char* pointer)
{
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(doc);
    return value != nullptr && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                                 : std::string();
}

// The composition in which the composite draws its tracks.
RenderComp* trackComp(NQRenderTrackImpl* track)
{
    if (track == nullptr) {
        return nullptr;
    }
    NQCompositeImpl* composite = track->composite();
    // The parent composition serves only when the track has no composite or the composite has no
    // render composition.
    return composite != nullptr && composite->renderComp() != nullptr ? composite->renderComp() : track->parentComp();
}

} // namespace

NQTransitionEffectImpl::NQTransitionEffectImpl(NQRenderTrackImpl* track)
    : NQBaseEffectImpl(track, NQJXEffectTypeTransition)
{
    setEffectFollowType(NQJXEffectTimeFollowEnd);
    setEffectExtendType(NQJXEffectTimeExtendStretch);
}

NQTransitionEffectImpl::NQTransitionEffectImpl(NQRenderTrackImpl* track, NQTransitionEffectImpl* other)
    : NQBaseEffectImpl(track, other)
{
    // The copy builds its own render from the other's resource, because a render and its layer are
    // deleted by the transition that holds them. A failure here goes unreported and leaves the
    // copy without a package.
    setResource(other->resource(), nullptr);
}

NQTransitionEffectImpl::NQTransitionEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQBaseEffectImpl(track, NQJXEffectTypeTransition)
{
    // During construction the virtual call resolves to this class's loadFromJson(), which reads
    // the package and then the base's members.
    loadFromJson(json);
}

NQTransitionEffectImpl::~NQTransitionEffectImpl()
{
    // Both can exist at once: the one being shown and one set since that no draw has picked up.
    deleteRender(mCurrentRender);
    deleteRender(mPendingRender);
}

bool NQTransitionEffectImpl::setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    // A resource from which no package can be made leaves the transition as it was.
    auto package = NQPackageFromResource<NQTransitionPackage>(resource, NQJXResourceTypeTransition, error);
    if (!package) {
        return false;
    }
    // Built before the lock is taken, so that loading a template does not hold up a draw waiting
    // in prepare(), and before mPackage changes, so that a failure has nothing to undo.
    RenderData* render = createRender(package);
    // A template that cannot be shown is refused: the transition keeps what it had.
    if (render == nullptr) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mPackage = package;
        // A pending render was never drawn and can be dropped at once. The current one may be in
        // use by the drawing thread, so it is left for prepare() to retire.
        deleteRender(mPendingRender);
        mPendingRender = render;
        mRenderChanged = true;
    }
    NQReportSuccess(error);
    return true;
}

void NQTransitionEffectImpl::removeResource()
{
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mPackage.reset();
        deleteRender(mPendingRender);
        mPendingRender = nullptr;
        // The current render is not deleted here, as a draw may be using it; the flag makes the
        // next prepare() look at the change.
        mRenderChanged = true;
    }
    // Called after the lock is released: mRenderMutex is not recursive, and packageResourceInfo()
    // and the package getters take it.
    setDuration(0.0);
}

NQJXResource NQTransitionEffectImpl::resource()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage ? mPackage->outerResource() : NQJXResource();
}

std::shared_ptr<NQPackage> NQTransitionEffectImpl::package()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage;
}

bool NQTransitionEffectImpl::hasPackage()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mPackage != nullptr;
}

bool NQTransitionEffectImpl::packageResourceInfo(bool& valid, double& resourceDuration)
{
    std::shared_ptr<NQTransitionPackage> package;
    {
        // The pointer is copied under the lock and used after it; the copy keeps the package alive
        // if another thread replaces mPackage meanwhile.
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mPackage;
    }
    return NQPackageResourceInfo(package, valid, resourceDuration);
}

double NQTransitionEffectImpl::progress(double t)
{
    const double d = duration();
    const double out = renderTrack()->layerOutPoint().seconds();
    // Written as a negation so that a NaN duration also takes this branch and never becomes a
    // divisor.
    if (!(d > 0.0)) {
        return JxSecondsGEqualThan(t, out, true) ? 1.0 : 0.0;
    }
    NQEditManagerInternal* edit = renderTrack()->editManager();
    const bool abut = edit != nullptr && edit->options()->transitionType() == NQJXTransitionTypeAbut;
    // The window ends at the out point, or is centred on it for abutting tracks. With out = 10 and
    // d = 2, t = 9 gives 1 - 1/2 = 0.5 in the first case and 0.5 - 1/2 = 0 in the second, which
    // reaches 0.5 at t = 10 and 1 at t = 11.
    const double p = (abut ? 0.5 : 1.0) - (out - t) / d;
    return JxSecondsClamp(p, 0.0, 1.0);
}

// Returns a render the caller must release with deleteRender(), or null when the template cannot
// be used. The sources named in the template's JSON are exchanged for texture sources that draw()
// can fill. The layer stays null until the first draw.
NQTransitionEffectImpl::RenderData* NQTransitionEffectImpl::createRender(
    const std::shared_ptr<NQTransitionPackage>& package)
{
    NQRenderTrackImpl* track = renderTrack();
    Config* config = package ? package->configObject() : nullptr;
    RenderManager* render = track != nullptr ? track->manager() : nullptr;
    if (config == nullptr || !config->isValid() || config->folder().empty() || render == nullptr) {
        JXLogError("transition template error");
        return nullptr;
    }
    // A template without a size cannot be fitted to the composition.
    if (config->mainCompWidth() <= 0 || config->mainCompHeight() <= 0) {
        JXLogError("transition template error");
        return nullptr;
    }
    LoadedTemplateKind loaded;
    if (!NQLoadPackageTemplate(render, config, package->resourceUserData(), "transition template error", loaded)) {
        return nullptr;
    }
    auto* data = new RenderData();
    NQTakeLoadedTemplate(loaded, *data);
    data->compSourceId = loaded.mainSourceKey;

    rapidjson::Document doc;
    // A template whose main JSON does not parse is still accepted, but both keys stay empty and no
    // source is replaced, so it plays without the tracks' pictures.
    const bool parsed = NQParseTemplateMain(config, doc);
    std::string firstKey;
    std::string secondKey;
    if (parsed) {
        const std::string first = stringAt(doc, "/transition/first");
        const std::string second = stringAt(doc, "/transition/second");
        // Source ids carry the config's prefix: prefix "p/" and name "in" give "p/in". An empty
        // name stays empty instead of becoming the bare prefix, so it can match no source.
        firstKey = first.empty() ? std::string() : config->prefix() + first;
        secondKey = second.empty() ? std::string() : config->prefix() + second;
    }
    for (const std::string& key : data->sourceIds) {
        const bool isFirst = !firstKey.empty() && key == firstKey;
        // If both names give the same key, the source counts as the first and secondSource stays
        // null, which the drawing code allows for.
        const bool isSecond = !isFirst && !secondKey.empty() && key == secondKey;
        if (!isFirst && !isSecond) {
            continue;
        }
        if (AVSource* replacement = NQReplaceWithTextureSource(render, key)) {
            (isFirst ? data->firstSource : data->secondSource) = replacement;
        }
    }
    NQFinishLoadedTemplate(config, loaded);
    return data;
}

void NQTransitionEffectImpl::deleteRender(RenderData* data)
{
    if (data == nullptr) {
        return;
    }
    NQRenderTrackImpl* track = renderTrack();
    RenderManager* render = track != nullptr ? track->manager() : nullptr;
    // The layer goes before the source that draw() pointed it at, compSourceId, which is removed
    // last. Without a manager that source is left alone, but the layer and the struct are still
    // freed.
    delete data->layer;
    NQRemovePackageRender(render, *data);
    if (render != nullptr && !data->compSourceId.empty()) {
        render->removeSource(data->compSourceId, true);
    }
    delete data;
}

void NQTransitionEffectImpl::prepare()
{
    RenderData* retired = nullptr;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        retired = NQTakePendingRender(mPackage != nullptr, mRenderChanged, mCurrentRender, mPendingRender);
    }
    // Freed outside the lock so that setters are not kept waiting; a null retired render is
    // accepted.
    deleteRender(retired);
    if (mCurrentRender == nullptr) {
        return;
    }
    RenderManager* render = renderTrack()->manager();
    // The input textures change from draw to draw while the template itself does not, so the
    // compositions that show them are marked to be drawn again.
    if (mCurrentRender->firstSource != nullptr) {
        NQMarkPackageCompsDirty(render, *mCurrentRender);
    }
    if (mCurrentRender->secondSource != nullptr) {
        for (RenderAVLayer* user : mCurrentRender->secondSource->passesUseThisSource()) {
            if (RenderComp* comp = user != nullptr ? user->parentComp() : nullptr) {
                comp->markContentDirty(true);
            }
        }
    }
}

void NQTransitionEffectImpl::fitLayer(RenderData* data)
{
    RenderComp* comp = trackComp(renderTrack());
    std::shared_ptr<NQTransitionPackage> package = mPackage;
    Config* config = package ? package->configObject() : nullptr;
    if (comp == nullptr || config == nullptr || data->layer == nullptr) {
        return;
    }
    const float cw = static_cast<float>(config->mainCompWidth());
    const float ch = static_cast<float>(config->mainCompHeight());
    const float w = static_cast<float>(comp->compWidth(false));
    const float h = static_cast<float>(comp->compHeight(false));
    data->layer->setAnchor(Vec3T<float>(cw * 0.5f, ch * 0.5f, 0.0f));
    data->layer->setPosition(Vec3T<float>(w * 0.5f, h * 0.5f, 0.0f));
    // Each axis is scaled on its own, so the template fills the composition without keeping its
    // aspect. A 1280x720 template in a 1920x1440 composition gets 1.5 and 2.0, and the smaller,
    // 1.5, becomes the resolution ratio. The divisors are above zero because createRender()
    // refuses other sizes.
    data->layer->setScale(Vec3T<float>(w / cw, h / ch, 1.0f));
    const float ratio = std::min(h / ch, w / cw);
    NQSetPackageResolutionRatio(renderTrack()->manager(), *data, ratio);
}

NQTransitionEffectImpl::Texture NQTransitionEffectImpl::draw(
    const TimeUnit& time, const Texture& first, const Texture& second)
{
    prepare();
    RenderComp* comp = trackComp(renderTrack());
    if (mCurrentRender == nullptr || comp == nullptr) {
        return nullptr;
    }
    RenderData* data = mCurrentRender;
    const double fps = comp->frameRate();
    // The layer is made on the first draw of a render and kept for later ones; a later change of
    // composition size reaches it through adaptToCompSize().
    if (data->layer == nullptr) {
        data->layer = new RenderAVLayer(comp);
        data->layer->addLayerFlags(RenderLayer::kFlagCollapse);
        data->layer->setSourceID(data->compSourceId, true);
        data->layer->setLayerDuration(TimeUnit(data->mainComp->duration(), fps));
        fitLayer(data);
    }
    if (data->firstSource != nullptr) {
        data->firstSource->setMainTexture(first);
    }
    if (data->secondSource != nullptr) {
        data->secondSource->setMainTexture(second);
    }
    const double p = progress(time.seconds());
    // Shifts the layer so that its local time at this moment is progress times the template's
    // length, whatever the transition's own length. At t = 10 with a 2 s template and p = 0.25,
    // start is 9.5 and the template shows its 0.5 s mark.
    const double start = time.seconds() - data->mainComp->duration() * p;
    data->layer->setLayerStartTime(TimeUnit(start, fps));
    data->layer->setLayerInPoint(TimeUnit(start, fps));
    // Whatever layers the composition held are dropped, so the frame consists of the transition
    // layer alone; the tracks' pictures come in through the two textures.
    comp->clearLayer();
    comp->addLayer(data->layer, false, LayerGroupContent);
    // The comp's own drawing: the edit's root comp draws the whole edit through its override.
    comp->RenderComp::draw(nullptr, time);
    Texture result = comp->getOutputTexture();
    // The sources let go of the inputs once the result is drawn, so they do not keep those
    // textures alive until the next frame.
    if (data->firstSource != nullptr) {
        data->firstSource->setMainTexture(nullptr);
    }
    if (data->secondSource != nullptr) {
        data->secondSource->setMainTexture(nullptr);
    }
    return result;
}

void NQTransitionEffectImpl::unprepare()
{
    // Without a layer the render was never drawn, so its sources were given no textures to
    // release.
    if (mCurrentRender == nullptr || mCurrentRender->layer == nullptr) {
        return;
    }
    mCurrentRender->layer->unprepare();
    if (mCurrentRender->firstSource != nullptr) {
        mCurrentRender->firstSource->setMainTexture(nullptr);
    }
    if (mCurrentRender->secondSource != nullptr) {
        mCurrentRender->secondSource->setMainTexture(nullptr);
    }
}

void NQTransitionEffectImpl::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes)
{
    // The drawing thread's own render: a pending one may be replaced from another thread at any time.
    RenderData* data = mCurrentRender;
    if (data == nullptr || data->mainComp == nullptr) {
        return;
    }
    const double p = progress(time.seconds());
    data->mainComp->generateSourceTime(
        TimeUnit(p * data->mainComp->duration(), data->mainComp->frameRate()), sourceTimes);
}

RenderComp* NQTransitionEffectImpl::getCurrentRender()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    // The pending render is preferred as it belongs to the resource set last, even though no frame
    // has shown it.
    if (mPendingRender != nullptr) {
        return mPendingRender->mainComp;
    }
    return mCurrentRender != nullptr ? mCurrentRender->mainComp : nullptr;
}

RenderAVLayer* NQTransitionEffectImpl::currentLayer() const
{
    return mCurrentRender != nullptr ? mCurrentRender->layer : nullptr;
}

// Refits a layer that already exists. A render not drawn yet has none and needs nothing here,
// since draw() fits the layer when it makes it. The size arguments are ignored: fitLayer() reads
// the composition's own size.
void NQTransitionEffectImpl::adaptToCompSize(int, int)
{
    if (!hasPackage()) {
        return;
    }
    RenderData* data = mCurrentRender != nullptr && mCurrentRender->layer != nullptr ? mCurrentRender : nullptr;
    if (data == nullptr) {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        data = mPendingRender != nullptr && mPendingRender->layer != nullptr ? mPendingRender : nullptr;
    }
    if (data == nullptr) {
        return;
    }
    data->mainComp->unprepare();
    fitLayer(data);
}

void NQTransitionEffectImpl::toJson(Writer& writer)
{
    writer.StartObject();
    NQBaseEffectImpl::toJson(writer);
    std::shared_ptr<NQTransitionPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mPackage;
    }
    NQWritePackageMember(writer, "tran", renderTrack(), package);
    writer.EndObject();
}

void NQTransitionEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    // A member that yields no resource leaves the package as it is, and a resource that is refused
    // does not stop the base's members from being read.
    if (const NQJXResource* resource = NQReadPackageMember(json, "tran", renderTrack())) {
        setResource(*resource, nullptr);
    }
    NQBaseEffectImpl::loadFromJson(json);
}

} // namespace NQEdit
