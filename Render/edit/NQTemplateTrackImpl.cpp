/*
 * Runs a track that plays a template package. setResource builds the comps and sources as pending
 * render data, and prepareRender makes them current at the next frame, so a frame never sees a
 * half-built template. preparePropertyForFrame then applies queued replacement text, draws
 * stickers and passes the source to the layer. mRenderMutex guards the swap between pending and
 * current data. Two kinds of sound follow the track's timing, group and enabled state: the
 * template's music, held in mTemplateAudio, and the tracks cut from its videos.
 */
#include "edit/NQTemplateTrackImpl.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioTrackManager.h"
#include "core/FileManager.h"
#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQAudioManager.h"
#include "edit/NQAudioTrack.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQOnScreenArea.h"
#include "edit/NQPackageEffectRender.h"
#include "edit/NQStickerTrackTime.h"
#include "edit/NQTemplateConfigUtils.h"
#include "edit/NQTemplateTrackTime.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "runtime/ReplaceJsonMerge.h"
#include "runtime/ReplaceSourceManager2.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "template/StickerData.h"
#include "template/jx1/JX1_TemplateConstructor.h"
#include "template/jx2/JX2_TemplateConstructor.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const char* const kTemplateError = "sticker template error";

// Builds config's template into render, its main comp made by the factory; data records the main comp, the
// comps registered and the sources made. False when the build refused the template.
template <class Constructor>
bool construct(RenderManager* render, Config* config, NQTemplateTrackImpl::RenderData& data)
{
    const typename Constructor::CompFactory factory = [&data](RenderManager* m, const std::string& name) {
        auto* comp = new RenderComp(m, name);
        // A comp the manager refuses belongs to nobody, so it is deleted here; the null main comp
        // then makes createRender fail.
        if (!m->addComp(comp)) {
            delete comp;
            comp = nullptr;
        }
        data.mainComp = comp;
        return comp;
    };
    // Taken before the build so that sources which already existed are not recorded, since
    // deleteRender removes every recorded source.
    const std::map<std::string, AVSource*> before = render->allSources();
    Constructor constructor(render, config, factory);
    for (const auto& entry : constructor.createdComps()) {
        // Only comps still registered under that name as the same object are recorded; others are
        // not this template's to remove.
        if (entry.second != nullptr && entry.second != render && render->comp(entry.first) == entry.second) {
            data.compIds.push_back(entry.first);
        }
    }
    for (const auto& entry : constructor.createdSources()) {
        if (before.count(entry.first) == 0) {
            data.sourceIds.push_back(entry.first);
        }
    }
    // The lists are filled even when the result is false, so the caller can undo a partial build.
    return constructor.valid();
}

} // namespace

NQTemplateTrackImpl::NQTemplateTrackImpl(
    NQCompositeImpl* composite, const NQJXResource& resource, double duration, bool timeExtend)
    : NQRenderTrackImpl(composite, NQJXTrackTypeTemplate)
    , mTimeExtend(timeExtend)
{
    setLoop(true);
    setResource(resource, duration, nullptr);
}

// The order matters: the music track is copied before setResource, which creates music only when
// there is none. If the copy fails, setResource tries again from mAudioPath.
NQTemplateTrackImpl::NQTemplateTrackImpl(NQCompositeImpl* composite, NQTemplateTrackImpl* other)
    : NQRenderTrackImpl(composite, other)
{
    mAudioPath = other->mAudioPath;
    NQEditManagerInternal* session = editManager();
    NQAudioManagerImpl* audio = session != nullptr ? session->editAudioManager() : nullptr;
    if (other->mTemplateAudio != nullptr && audio != nullptr) {
        NQAudioTrackImpl* copy = audio->addTrackByCopy(composite, other->mTemplateAudio->audioTrack(), nullptr);
        if (copy != nullptr) {
            if (copy->isValid()) {
                mTemplateAudio = new NQMediaAudio(copy);
            } else {
                // Taken out of the manager before it is deleted, so the manager is not left with a
                // dead track.
                audio->removeTrack(copy->trackId());
                delete copy;
            }
        }
    }
    mTimeExtend = other->mTimeExtend;
    setResource(other->resource(), other->trackDuration(), nullptr);
    setLoop(true);
    // Brings the copied music track in line with this track's own group, times and duration.
    updateAudio();
}

NQTemplateTrackImpl::NQTemplateTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json)
    : NQRenderTrackImpl(composite, NQJXTrackTypeTemplate)
{
    loadTrackFromJson(json);
}

// Render data goes while the package is still held, and the config wrapper goes before the package
// because its reader belongs to the package's Config.
NQTemplateTrackImpl::~NQTemplateTrackImpl()
{
    removeSource();
    deleteRender(mPendingRender);
    mPendingRender = nullptr;
    deleteRender(mCurrentRender);
    mCurrentRender = nullptr;
    if (!mSourceAudioTracks.empty() || !mLoopAudioTrackIds.empty()) {
        // A track deleted while still grouped takes its sound with it.
        NQEditManagerInternal* session = editManager();
        if (NQAudioManagerImpl* audio = session != nullptr ? session->existingEditAudioManager() : nullptr) {
            for (const auto& entry : mSourceAudioTracks) {
                audio->engineTrackManager()->removeTrack(entry.first);
            }
            for (const std::string& id : mLoopAudioTrackIds) {
                audio->engineTrackManager()->removeTrack(id);
            }
        }
    }
    releaseTemplateAudio();
    delete mConfigUtils;
    mConfigUtils = nullptr;
    mPackage.reset();
}

// ---- render data ----

NQTemplateTrackImpl::RenderData* NQTemplateTrackImpl::createRender(const std::shared_ptr<NQTemplatePackage>& package)
{
    RenderManager* render = manager();
    Config* config = package ? package->configObject() : nullptr;
    if (render == nullptr || config == nullptr || !config->isValid() || config->folder().empty()) {
        JXLogError(kTemplateError);
        return nullptr;
    }
    if (!NQPreparePackageTemplate(config, package->resourceUserData())) {
        return nullptr;
    }
    auto* data = new RenderData();
    // Remembering the count lets the list below hold only the pictures that failed in this build.
    const size_t unmadeBefore = render->unmadePictureCount();
    const bool built = config->configType() == ConfigTypeJX1 ? construct<JX1_TemplateConstructor>(render, config, *data)
                                                             : construct<JX2_TemplateConstructor>(render, config, *data);
    data->unmadePictures = render->unmadePictures(unmadeBefore);
    // Makes sure the main comp is on the removal list even when the constructor did not report it.
    if (data->mainComp != nullptr
        && std::find(data->compIds.begin(), data->compIds.end(), data->mainComp->name()) == data->compIds.end()) {
        data->compIds.push_back(data->mainComp->name());
    }
    if (!built || data->mainComp == nullptr) {
        JXLogError(built ? kTemplateError : "template refused by its loader");
        deleteRender(data);
        return nullptr;
    }
    const std::string key = Unique::GenerateID();
    std::string made;
    // A sticker gets an empty texture source of the comp's size, which renderSticker fills each
    // frame. Other templates get a source that wraps the comp itself.
    if (config->stickerData() != nullptr) {
        made = render->createTextureSource(
            nullptr, ColorFormatRGBA, data->mainComp->compWidth(false), data->mainComp->compHeight(false), key);
    } else {
        made = render->createCompSource(data->mainComp, key, "");
    }
    if (!made.empty()) {
        data->sourceIds.push_back(made);
        data->source = render->source(made);
    }
    if (data->source == nullptr) {
        JXLogError(kTemplateError);
        deleteRender(data);
        return nullptr;
    }
    // Only the lowest bit counts: settings of 5 turn the blend on for all recorded comps, 4 leaves
    // it off.
    const bool oit = (config->attrSettings() & 1) != 0;
    for (const std::string& name : data->compIds) {
        if (RenderComp* comp = render->comp(name)) {
            comp->setOITBlend(oit);
            comp->contentLoaded();
        }
    }
    return data;
}

// Accepts null. It takes no lock itself because setResource and prepareRender call it with
// mRenderMutex already held, and a std::mutex must not be locked twice by one thread.
void NQTemplateTrackImpl::deleteRender(RenderData* data)
{
    if (data == nullptr) {
        return;
    }
    RenderManager* render = manager();
    if (render != nullptr) {
        for (const std::string& name : data->compIds) {
            render->removeComp(name, true);
        }
        for (const std::string& key : data->sourceIds) {
            // The layer lets go of the source before the manager removes it, so the track does not
            // keep the id of a removed source.
            if (sourceID() == key) {
                removeSource();
            }
            render->removeSource(key, true);
        }
    }
    delete data;
}

bool NQTemplateTrackImpl::setResource(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    auto package
        = std::dynamic_pointer_cast<NQTemplatePackage>(NQPackage::createPackageFromResource(resource, nullptr));
    // Built before the lock is taken, so loading does not hold up threads waiting for
    // mRenderMutex.
    RenderData* render = package ? createRender(package) : nullptr;
    // A template that cannot be loaded is refused: the track keeps what it had. A resource that gives no
    // package at all drops the track's.
    if (package && render == nullptr) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        // The wrapper reads from the old package, so it goes before the package is replaced.
        // Pointers obtained earlier from getConfigUtils end here too.
        delete mConfigUtils;
        mConfigUtils = nullptr;
        mPackage = package;
        // Pending data that no frame has picked up yet is thrown away; only the latest resource
        // counts.
        deleteRender(mPendingRender);
        mPendingRender = render;
        mRenderChanged = true;
        // On a first resource the layer gets its source id at once instead of waiting for the
        // first frame.
        if (mCurrentRender == nullptr && render != nullptr) {
            setSourceID(render->source->key(), true);
        }
    }
    double length = duration;
    // A duration of zero or less means the template's own length.
    if (package && JxSecondsLEqualThan(duration, 0.0, true)) {
        length = package->resourceDuration();
    }
    // Called after the pending data is stored, because extendComposition works on the pending
    // template when there is one.
    setDuration(length);
    setLoop(loop());
    markTrackContentChanged();
    Config* config = package ? package->configObject() : nullptr;
    if (config != nullptr && config->stickerData() != nullptr) {
        placeSticker(config);
    }
    // An existing music track survives a change of template. Otherwise a path set earlier wins
    // over the template's own music file.
    if (package && mTemplateAudio == nullptr) {
        if (!mAudioPath.empty()) {
            setAudioPath(mAudioPath);
        } else if (config != nullptr && !config->musicFile().empty() && FileManager::exist(config->musicFile())) {
            // The music file is a name the template would use; a template without one has no music.
            setAudioPath(config->musicFile());
        }
    }
    NQReportSuccess(error);
    return true;
}

void NQTemplateTrackImpl::placeSticker(Config* config)
{
    StickerData* data = config->stickerData();
    NQCompositeImpl* owner = composite();
    // Percent is converted once and marked absolute, so placing the same config again does not
    // scale twice: 50 percent of 1080 becomes 540, and a second pass would make it 5832.
    if (!data->absolute && owner != nullptr) {
        float x = 0;
        float y = 0;
        NQStickerPosition(*data, owner->width(), owner->height(), x, y);
        data->positionX = x;
        data->positionY = y;
        data->absolute = true;
    }
    float offsetX = 0;
    float offsetY = 0;
    NQStickerAnchorOffset(data->anchor, config->mainCompWidth(), config->mainCompHeight(), offsetX, offsetY);
    const Vec2T<float> p = trackAnchorPoint();
    // Puts the sticker's chosen anchor on the wanted point. With position 540, a 200 wide template
    // anchored at its centre and a track anchor of 100, x is 540 - 100 + 100 = 540.
    setTrackPosition(data->positionX - offsetX + p.x, data->positionY - offsetY + p.y);
}

// Does nothing unless setResource has run since the last call. With no package the current data is
// dropped; otherwise the pending data takes its place.
void NQTemplateTrackImpl::prepareRender()
{
    RenderData* retired = nullptr;
    bool swapped = false;
    {
        std::lock_guard<std::mutex> lock(mRenderMutex);
        if (!mRenderChanged) {
            return;
        }
        if (!mPackage) {
            retired = mCurrentRender;
            mCurrentRender = nullptr;
        } else if (mPendingRender != nullptr) {
            retired = mCurrentRender;
            mCurrentRender = mPendingRender;
            // setLoop writes only to the current source, so the pending one receives the loop flag
            // here.
            writeLoopToSource(mCurrentRender->source, loop());
            swapped = true;
        }
        mPendingRender = nullptr;
        mRenderChanged = false;
        // Deleted under the lock and after the pointer has moved on, so generateSourceTime cannot
        // be using it.
        deleteRender(retired);
    }
    // The sound of the template's videos follows the render data it is cut from.
    if (swapped) {
        manageSourceAudio();
    }
}

void NQTemplateTrackImpl::writeLoopToSource(AVSource* source, bool loop)
{
    if (source == nullptr) {
        return;
    }
    // Read, changed and written back whole, so the source's other attributes stay as they were.
    JxReplaceableAssetInfo info = source->sourceExtraAttribute();
    info.loop = loop ? 1 : 0;
    source->setSourceExtraAttribute(info);
}

// Prefers the pending data, so changes made before the next frame reach the template about to be
// shown.
NQTemplateTrackImpl::RenderData* NQTemplateTrackImpl::getRenderData()
{
    return mPendingRender != nullptr ? mPendingRender : mCurrentRender;
}

Config* NQTemplateTrackImpl::getConfig()
{
    return mPackage ? mPackage->configObject() : nullptr;
}

// The wrapper is reused while it matches the config's reader and rebuilt otherwise. The track owns
// it, so callers should ask again after setResource rather than keep the pointer.
NQJXConfigUtils* NQTemplateTrackImpl::getConfigUtils()
{
    Config* config = getConfig();
    if (config == nullptr || config->configUtils() == nullptr) {
        return nullptr;
    }
    if (mConfigUtils != nullptr && mConfigUtils->reader() == config->configUtils()) {
        return mConfigUtils;
    }
    delete mConfigUtils;
    mConfigUtils = new NQConfigUtilsImpl(config->configUtils());
    return mConfigUtils;
}

NQConfigUtilsImpl* NQTemplateTrackImpl::configUtilsImpl()
{
    return dynamic_cast<NQConfigUtilsImpl*>(getConfigUtils());
}

NQJXResource NQTemplateTrackImpl::resource()
{
    return mPackage ? mPackage->outerResource() : NQJXResource();
}

bool NQTemplateTrackImpl::isValid()
{
    return mPackage && mPackage->isValid();
}

double NQTemplateTrackImpl::trackSourceDuration()
{
    return mPackage ? mPackage->resourceDuration() : 0.0;
}

AVSource* NQTemplateTrackImpl::layerOriginSource()
{
    return mCurrentRender != nullptr ? mCurrentRender->source : nullptr;
}

NQRenderTrackImpl* NQTemplateTrackImpl::clone()
{
    return new NQTemplateTrackImpl(composite(), this);
}

// ---- replacement ----

void NQTemplateTrackImpl::replaceWithJson(const std::string& json)
{
    // The text only waits here; the next frame applies it. A second call before that frame
    // replaces the first text instead of merging with it.
    NQEditChanged();
    mPendingReplaceJson = json;
}

void NQTemplateTrackImpl::replaceWithJson(const std::string& json,
    const std::map<std::string, std::shared_ptr<BaseVideoSourceProvider>>& providers, bool adaptVideo)
{
    NQEditChanged();
    mPendingReplaceJson = json;
    if (Config* config = getConfig()) {
        // The providers go to the config at once, while the text still waits for
        // applyPendingReplacement.
        config->setReplaceableConfig(json, providers, adaptVideo);
    }
}

// Must follow prepareRender, so that the text is applied to the template just swapped in and not
// to the one it replaces.
void NQTemplateTrackImpl::applyPendingReplacement()
{
    std::string text;
    text.swap(mPendingReplaceJson);
    if (text.empty() || mCurrentRender == nullptr) {
        return;
    }
    ReplaceSourceManager2 replacer(mCurrentRender->mainComp, mCurrentRender->sourceIds, getConfig(), nullptr);
    replacer.replace(text);
    const std::vector<std::string>& sources = replacer.getNewSources();
    // Sources and comps made by the replacement join the lists, so deleteRender removes them with
    // the rest.
    mCurrentRender->sourceIds.insert(mCurrentRender->sourceIds.end(), sources.begin(), sources.end());
    const std::vector<std::string>& comps = replacer.getNewComps();
    mCurrentRender->compIds.insert(mCurrentRender->compIds.end(), comps.begin(), comps.end());
    // Keeps the sum of what has been applied, with each new text merged onto the earlier ones.
    mMergedReplaceJson = ReplaceJsonMerge::Merge(mMergedReplaceJson, text);
    // The replacement may have changed which videos play, so their sound is cut again.
    manageSourceAudio();
}

// ---- per frame ----

void NQTemplateTrackImpl::preparePropertyForFrame(const TimeUnit& t)
{
    prepareRender();
    applyPendingReplacement();
    Config* config = getConfig();
    if (config != nullptr && config->stickerData() != nullptr && mCurrentRender != nullptr) {
        // A local copy, because renderSticker overwrites the time it is given; the base calls
        // below still need the original.
        TimeUnit local = parentTimeToLocalTime(t);
        renderSticker(local, config->stickerData());
    }
    if (mCurrentRender != nullptr && mCurrentRender->source != nullptr) {
        // Set on each frame because a swap may have removed the source the layer used before.
        setSourceID(mCurrentRender->source->key(), true);
        followOnScreenSize(config);
    }
    RenderAVLayer::prepareForFrame(t);
    NQRenderTrackImpl::preparePropertyForFrame(t);
}

// Sets the comp's resolution ratio from the area it covers on the real parent comp, which needs
// the layer's current world transform.
void NQTemplateTrackImpl::followOnScreenSize(Config* config)
{
    // The sticker kind draws its comp into a texture source of the template's size.
    RenderComp* comp = mCurrentRender->mainComp;
    RenderComp* parent = parentComp();
    RenderComp* real = parent != nullptr ? parent->realRenderComp() : nullptr;
    if (comp == nullptr || real == nullptr || (config != nullptr && config->stickerData() != nullptr)) {
        return;
    }
    const float w = static_cast<float>(comp->compWidth(false));
    const float h = static_cast<float>(comp->compHeight(false));
    const NQOnScreenArea area = NQOnScreenAreaOf(getCurrentWorldAETransformWithLocal(), w, h,
        static_cast<float>(real->compWidth(false)), static_cast<float>(real->compHeight(false)));
    // Off-screen it keeps its resolution: a change would only unprepare it.
    if (area.onScreen()) {
        comp->setResolutionRation(area.ratio);
    }
}

// Maps the track time to a template time and stores it back in t. The comp is moved to that time
// before drawing, and its output texture is handed over only after the draw.
void NQTemplateTrackImpl::renderSticker(TimeUnit& t, StickerData* data)
{
    RenderComp* comp = mCurrentRender->mainComp;
    if (comp == nullptr || mCurrentRender->source == nullptr) {
        return;
    }
    NQTemplateStickerComp shape;
    shape.fps = comp->frameRate();
    shape.durationSeconds = comp->duration();
    shape.durationFrames = comp->durationFrame();
    t = NQTemplateStickerTime(t, shape, trackDuration(), *data);
    comp->setCurrentCompTime(TimeUnit(t.seconds(), comp->frameRate()));
    comp->draw(nullptr, t);
    mCurrentRender->source->setMainTexture(comp->getOutputTexture());
}

void NQTemplateTrackImpl::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    {
        // Keeps prepareRender from deleting the render data while its source is being asked.
        std::lock_guard<std::mutex> lock(mRenderMutex);
        RenderData* data = getRenderData();
        if (data != nullptr && data->source != nullptr) {
            data->source->generateSourceTime(this, parentTimeToSourceTime(time), sourceTimes);
        }
    }
    NQRenderTrackImpl::generateSourceTime(time, sourceTimes, visitedLayers);
}

void NQTemplateTrackImpl::unprepare()
{
    // Both sets are released, since pending data may exist that no frame has used yet.
    for (RenderData* data : {mCurrentRender, mPendingRender}) {
        if (data == nullptr) {
            continue;
        }
        if (data->source != nullptr) {
            data->source->unload(this);
            // The texture came from the comp, which is unprepared next, so the source must drop it
            // first.
            data->source->setMainTexture(nullptr);
        }
        if (data->mainComp != nullptr) {
            data->mainComp->unprepare();
        }
    }
    NQRenderTrackImpl::unprepare();
}

// ---- timing, loop, groups ----

void NQTemplateTrackImpl::setLoop(bool loop)
{
    NQEditChanged();
    NQRenderTrackImpl::setLoop(loop);
    if (mCurrentRender != nullptr) {
        writeLoopToSource(mCurrentRender->source, loop);
    }
}

// Lengthens or shortens the main comp to follow the layer, for time-extended tracks only. A layer
// from 2 whose out point moves from 7 to 12 gets a comp of 10 s. An unchanged out point or a
// length that is not positive changes nothing.
void NQTemplateTrackImpl::extendComposition(double oldOutPoint)
{
    RenderData* data = getRenderData();
    if (data == nullptr || data->mainComp == nullptr || !mTimeExtend) {
        return;
    }
    const double out = layerOutPoint().seconds();
    if (JxSecondsEqual(out, oldOutPoint, true)) {
        return;
    }
    const double length = out - layerStartTime().seconds();
    if (!(length > 0.0)) {
        return;
    }
    data->mainComp->setCompDuration(TimeUnit(length, data->mainComp->frameRate()), true);
}

void NQTemplateTrackImpl::setDuration(double duration)
{
    NQEditChanged();
    // Read before the base call, since extendComposition needs the old value to see a change.
    const double out = layerOutPoint().seconds();
    NQRenderTrackImpl::setDuration(duration);
    extendComposition(out);
    // Comes after the comp has its new length, so the windows are cut from the extended template.
    manageSourceAudio();
}

void NQTemplateTrackImpl::setOffsetTime(double offset)
{
    NQEditChanged();
    const double out = layerOutPoint().seconds();
    NQRenderTrackImpl::setOffsetTime(offset);
    extendComposition(out);
}

// The music track keeps its own times, so they are copied again whenever the track's timeline is
// updated.
void NQTemplateTrackImpl::updateTimeLine()
{
    NQRenderTrackImpl::updateTimeLine();
    updateAudio();
}

void NQTemplateTrackImpl::setEnable(bool enable)
{
    NQEditChanged();
    NQRenderTrackImpl::setEnable(enable);
    updateAudio();
    manageSourceAudio();
}

// The base goes first: updateAudio and manageSourceAudio read groupId(), and sound is on only for
// a grouped track.
void NQTemplateTrackImpl::addToGroup(const std::string& groupId)
{
    NQRenderTrackImpl::addToGroup(groupId);
    if (mTemplateAudio != nullptr) {
        mTemplateAudio->audioTrack()->addToGroup(groupId);
    }
    updateAudio();
    manageSourceAudio();
}

// Once the base has cleared the group, updateAudio turns the music off and manageSourceAudio
// leaves no source tracks behind.
void NQTemplateTrackImpl::removeFromGroup()
{
    NQRenderTrackImpl::removeFromGroup();
    if (mTemplateAudio != nullptr) {
        mTemplateAudio->audioTrack()->removeFromGroup();
    }
    updateAudio();
    manageSourceAudio();
}

// ---- template audio ----

void NQTemplateTrackImpl::releaseTemplateAudio()
{
    if (mTemplateAudio == nullptr) {
        return;
    }
    NQEditManagerInternal* session = editManager();
    if (NQAudioManagerImpl* audio = session != nullptr ? session->existingEditAudioManager() : nullptr) {
        // The track id is read through mTemplateAudio, so the manager is told before the object is
        // deleted.
        audio->removeTrack(mTemplateAudio->audioTrack()->trackId());
    }
    delete mTemplateAudio;
    mTemplateAudio = nullptr;
}

// Replaces the music track. The same path again is ignored, and an empty path leaves the template
// without music.
void NQTemplateTrackImpl::setAudioPath(const std::string& path)
{
    NQEditChanged();
    if (mTemplateAudio != nullptr && mTemplateAudio->audioTrack()->resource().resourcePath() == path) {
        return;
    }
    releaseTemplateAudio();
    // Stored before the manager is checked, so a later setResource can try the path again if no
    // track could be made now.
    mAudioPath = path;
    NQEditManagerInternal* session = editManager();
    NQAudioManagerImpl* audio = session != nullptr ? session->editAudioManager() : nullptr;
    if (audio == nullptr || mAudioPath.empty()) {
        return;
    }
    NQAudioTrackImpl* track
        = audio->addAudioTrack(composite(), NQJXResource(NQJXResourceTypeAudio, mAudioPath), trackDuration(), nullptr);
    if (track == nullptr) {
        return;
    }
    if (!track->isValid()) {
        audio->removeTrack(track->trackId());
        delete track;
        return;
    }
    mTemplateAudio = new NQMediaAudio(track);
    // A track that is already grouped will not call addToGroup again for the new music, so it
    // joins here.
    if (!groupId().empty()) {
        track->addToGroup(groupId());
    }
    updateAudio();
}

void NQTemplateTrackImpl::updateAudio()
{
    if (mTemplateAudio == nullptr) {
        return;
    }
    NQAudioTrackImpl* audio = mTemplateAudio->audioTrack();
    audio->setLoop(true);
    // The music sounds only while the template is both grouped and enabled, the same condition
    // manageSourceAudio uses.
    audio->setInternalEnable(!groupId().empty() && enabled());
    audio->setStartTime(trackStartTime());
    audio->setOffsetTime(trackOffsetTime());
    audio->setDuration(trackDuration());
}

} // namespace NQEdit
