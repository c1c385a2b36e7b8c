/*
 * Turns a filter package into a render, an effect layer with its template sources, and passes it
 * from editing calls to the drawing thread. setResource builds the render and leaves it pending;
 * prepare later makes it the current one and puts the opacity on its layer. The package and the
 * pending render are shared between threads, so outside the destructor they are touched under
 * mRenderMutex. Copying and loading from json go through setResource too, so such filters get
 * renders of their own.
 */
#include "edit/NQFilterEffectImpl.h"

#include <algorithm>

#include "core/Vec3T.h"
#include "core/corelog.h"
#include "edit/NQBaseEffectLayer.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVisualTrack.h"
#include "properties/JsonMembers.h"
#include "runtime/RenderManager.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Brings an opacity into the range 0 to 1: -0.2 gives 0, 0.4 stays, 1.7 gives 1. The test is
// negated because a comparison with NaN is false; std::min alone would let NaN through.
float clampAlpha(float alpha)
{
    // NaN is not a usable opacity: it hides the filter.
    if (!(alpha > 0.0f)) {
        return 0.0f;
    }
    return std::min(alpha, 1.0f);
}

} // namespace

NQFilterEffectImpl::NQFilterEffectImpl(NQRenderTrackImpl* track)
    : NQBaseEffectImpl(track, NQJXEffectTypeFilter)
{
}

NQFilterEffectImpl::NQFilterEffectImpl(NQRenderTrackImpl* track, NQFilterEffectImpl* other)
    : NQBaseEffectImpl(track, other)
{
    mAlpha = clampAlpha(other->getAlpha());
    setResource(other->resource(), nullptr);
}

NQFilterEffectImpl::NQFilterEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQBaseEffectImpl(track, NQJXEffectTypeFilter)
{
    loadFromJson(json);
}

NQFilterEffectImpl::~NQFilterEffectImpl()
{
    // deleteRender asks the track for its manager, so the track must still exist here. No lock is
    // taken: no other thread may be using the filter any more.
    deleteRender(mCurrentRender);
    deleteRender(mPendingRender);
    mCurrentRender = nullptr;
    mPendingRender = nullptr;
}

void NQFilterEffectImpl::setAlpha(float alpha)
{
    NQEditChanged();
    mAlpha = clampAlpha(alpha);
}

// True means that the package was taken. The render is built before the lock is taken, so a
// drawing thread in prepare does not wait for the template to load.
bool NQFilterEffectImpl::setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    // A resource from which no package can be made leaves the filter as it was.
    auto package = NQPackageFromResource<NQFilterPackage>(resource, NQJXResourceTypeFilter, error);
    if (!package) {
        return false;
    }
    RenderData* render = createRender(package);
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mFilterPackage = package;
        // The drawing thread has not taken this render over yet, so it can go at once; the current
        // render is left for prepare to retire. Setting A and then B between two frames deletes
        // A's render here.
        deleteRender(mPendingRender);
        mPendingRender = render;
        mRenderChanged = true;
    }
    // Called after the lock is released: mRenderMutex is not recursive, and packageResourceInfo,
    // which the base class can call, locks it.
    updateTimeLine();
    NQReportSuccess(error);
    return true;
}

NQJXResource NQFilterEffectImpl::resource()
{
    // The shared pointer is copied under the lock and used after it, so a setResource on another
    // thread cannot free the package while it is being read.
    std::shared_ptr<NQFilterPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mFilterPackage;
    }
    return package ? package->outerResource() : NQJXResource();
}

std::shared_ptr<NQPackage> NQFilterEffectImpl::package()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mFilterPackage;
}

bool NQFilterEffectImpl::hasPackage()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    return mFilterPackage != nullptr;
}

bool NQFilterEffectImpl::packageResourceInfo(bool& valid, double& resourceDuration)
{
    std::shared_ptr<NQFilterPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mFilterPackage;
    }
    return NQPackageResourceInfo(package, valid, resourceDuration);
}

// An opacity of 0 counts as not visible, which lets the manager leave the filter out of the frame
// altogether.
bool NQFilterEffectImpl::visibleAtTime(const double& seconds)
{
    return NQBaseEffectImpl::visibleAtTime(seconds) && mAlpha > 0.0f;
}

// Puts the template's centre on the track's centre and stretches each axis on its own, without
// keeping the aspect ratio. A 720x1280 template on a 1080x1080 track gets anchor (360, 640),
// position (540, 540) and scale (1.5, 0.84375). The template's size must not be 0, which
// createRender checks first.
void NQFilterEffectImpl::fitLayer(RenderData* render, NQFilterPackage* package)
{
    NQRenderTrackImpl* track = renderTrack();
    const float rw = static_cast<float>(package->resourceWidth());
    const float rh = static_cast<float>(package->resourceHeight());
    const float tw = static_cast<float>(track->trackWidthInner());
    const float th = static_cast<float>(track->trackHeightInner());
    render->layer->setAnchor(Vec3T<float>(rw * 0.5f, rh * 0.5f, 0.0f));
    render->layer->setPosition(Vec3T<float>(tw * 0.5f, th * 0.5f, 0.0f));
    render->layer->setScale(Vec3T<float>(tw / rw, th / rh, 1.0f));
}

NQFilterEffectImpl::RenderData* NQFilterEffectImpl::createRender(const std::shared_ptr<NQFilterPackage>& package)
{
    NQRenderTrackImpl* track = renderTrack();
    // A null package gives a null config, so the first check returns before the package is
    // dereferenced below.
    Config* config = package ? package->configObject() : nullptr;
    RenderManager* render = track != nullptr ? track->manager() : nullptr;
    RenderComp* effectComp = track != nullptr ? track->getEffectComp() : nullptr;
    if (config == nullptr || !config->isValid() || config->folder().empty()) {
        JXLogError("filter template error");
        return nullptr;
    }
    // A template without a size cannot be fitted to the track.
    if (package->resourceWidth() <= 0 || package->resourceHeight() <= 0 || render == nullptr || effectComp == nullptr) {
        JXLogError("filter template error");
        return nullptr;
    }
    LoadedTemplateKind loaded;
    if (!NQLoadPackageTemplate(render, config, package->resourceUserData(), "filter template error", loaded)) {
        return nullptr;
    }
    auto* data = new RenderData();
    NQTakeLoadedTemplate(loaded, *data);
    data->layer = new NQBaseEffectLayer(this, loaded.mainComp->duration(), effectComp);
    fitLayer(data, package.get());
    data->layer->addLayerFlags(RenderLayer::kFlagCollapse);
    data->layer->setSourceID(loaded.mainSourceKey, true);
    data->sourceIds.push_back(loaded.mainSourceKey);
    // Kept so that markTrackContentChanged can set the same source on the layer again.
    data->layerSourceKey = loaded.mainSourceKey;
    NQFinishLoadedTemplate(config, loaded);
    return data;
}

void NQFilterEffectImpl::deleteRender(RenderData* data)
{
    NQRenderTrackImpl* track = renderTrack();
    NQDeletePackageRender(track != nullptr ? track->manager() : nullptr, data);
}

void NQFilterEffectImpl::prepare()
{
    RenderData* retired = nullptr;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        retired = NQTakePendingRender(mFilterPackage != nullptr, mRenderChanged, mCurrentRender, mPendingRender);
    }
    // Deleted after the lock is released, so an editing call does not wait for it.
    deleteRender(retired);
    if (mCurrentRender != nullptr) {
        // setAlpha only stores the number. It reaches the layer here, so a change shows from the
        // next prepare on, and a render just taken over gets it as well.
        mCurrentRender->layer->setAlpha(mAlpha);
        NQMarkPackageCompsDirty(renderTrack()->manager(), *mCurrentRender);
    }
}

void NQFilterEffectImpl::unprepare()
{
    if (mCurrentRender != nullptr) {
        mCurrentRender->layer->unprepare();
    }
}

// Takes no lock. The current render changes in prepare, so call this on the thread that runs
// prepare, and after it.
NQBaseEffectLayer* NQFilterEffectImpl::currentLayer() const
{
    return mCurrentRender != nullptr ? mCurrentRender->layer : nullptr;
}

NQBaseEffectLayer* NQFilterEffectImpl::getRenderLayer()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    if (mPendingRender != nullptr) {
        return mPendingRender->layer;
    }
    return mCurrentRender != nullptr ? mCurrentRender->layer : nullptr;
}

void NQFilterEffectImpl::markTrackContentChanged()
{
    std::lock_guard<std::mutex> lock(mRenderMutex);
    // The pending render comes first because it was made from mFilterPackage, whose size fitLayer
    // reads. The lock is held to the end so that prepare cannot swap the renders meanwhile.
    RenderData* data = mPendingRender != nullptr ? mPendingRender : mCurrentRender;
    if (!mFilterPackage || data == nullptr) {
        return;
    }
    data->layer->setParentComp(renderTrack()->getEffectComp());
    fitLayer(data, mFilterPackage.get());
    data->layer->setSourceID(data->layerSourceKey, true);
}

void NQFilterEffectImpl::generateSourceTime(double seconds, std::map<std::string, std::vector<double>>& sourceTimes)
{
    RenderComp* parent = renderTrack()->parentComp();
    const double fps = parent != nullptr ? parent->frameRate() : 30.0;
    // The drawing thread's own render: a pending one may be replaced at any time.
    if (!hasPackage() || !(rawDuration() > 0.0) || !visibleAtTime(seconds) || mCurrentRender == nullptr) {
        return;
    }
    NQBaseEffectLayer* layer = mCurrentRender->layer;
    // The same start, in point and duration that the manager's draw sets. They are set here as
    // well because source times can be asked for before the filter's range has reached the layer.
    layer->setLayerStartTime(TimeUnit(rawStartTime(), fps));
    layer->setLayerInPoint(TimeUnit(rawStartTime(), fps));
    layer->setLayerDuration(TimeUnit(rawDuration(), fps));
    std::set<std::string> visited;
    layer->generateSourceTime(TimeUnit(seconds, fps), sourceTimes, visited);
}

void NQFilterEffectImpl::toJson(Writer& writer)
{
    writer.StartObject();
    NQBaseEffectImpl::toJson(writer);
    std::shared_ptr<NQFilterPackage> package;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        package = mFilterPackage;
    }
    // The alpha is written along with the package; loadFromJson looks for it in the "filter"
    // object.
    NQWritePackageMember(writer, "filter", renderTrack(), package, [this](Writer& out) {
        out.Key("alpha");
        NQUtilTools::writeNumber(out, mAlpha);
    });
    writer.EndObject();
}

void NQFilterEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    if (const NQJXResource* resource = NQReadPackageMember(json, "filter", renderTrack())) {
        setResource(*resource, nullptr);
    }
    // The package member was taken above (and refused when it is not an object).
    const rapidjson::Value* filter = JsonMembers(json, "filter json").present("filter");
    // Used only when a number is found, so json without an alpha keeps the present opacity, 1 for
    // a new filter.
    float alpha = 0.0f;
    if (filter != nullptr && jsonIs(*filter, JsonKind::Object)
        && JsonMembers(*filter, "filter json \"filter\"").number("alpha", alpha)) {
        setAlpha(alpha);
    }
    NQBaseEffectImpl::loadFromJson(json);
}

} // namespace NQEdit
