/*
 * Holds one loaded document, made of the main composition, its precompositions by unique name and
 * facts read from the host, and supplies static lookups for projects, items, compositions and
 * layers. reload drives the loading: it clears the old state, captures the layers, refuses the
 * document if an error was noted, and only then computes times, effects, styles and host facts.
 * While compositions are captured, mCapturing is the stack of open ones and mLoadError keeps the
 * first reason for refusal. Compositions are owned here and live until clear, so pointers handed
 * out end with the next reload.
 */
#include "Model/DOM.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "Helper/ScriptHelper.h"
#include "Helper/SuiteScoper.h"
#include "core/corelog.h"
#include "Model/Stream/PropertyStream.h"

#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/BaseModel.h"
#include "Model/CompModel.h"
#include "Model/CompModifyChecker/MainCompScannerInModChecker.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/LayerModel.h"
#include "Model/LayerStyles/LayerStyleManager.h"
#include "Model/StreamCoreVersionManager.h"
#include "Model/TemplateLimits.h"
#include "Model/TextLayerData.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The precomposition a layer shows, through its composition asset.
AssetModel* CompositionAsset(const BaseLayerModel* layer, const AssetsBin* bin)
{
    // Null when there is no bin, the layer's asset is unknown or it is of another type, so callers
    // test one pointer. The composition itself is then found by the asset's name.
    if (!bin) {
        return nullptr;
    }
    AssetModel* asset = bin->getAsset(layer->asset());
    return asset && asset->getType() == AssetModel::kTypeComposition ? asset : nullptr;
}

// The composition sets alive, all on the host's main thread.
std::set<DOM*>& LiveDOMs()
{
    // A static inside the function is created at first use, so it exists whenever the first DOM is
    // constructed.
    static std::set<DOM*> doms;
    return doms;
}

} // namespace

DOM::DOM(DOMType type)
    : mType(type)
{
    LiveDOMs().insert(this);
}

DOM::~DOM()
{
    // Leaving the set first means that a ForgetGradColorStream call made while clear deletes the
    // models no longer touches this object.
    LiveDOMs().erase(this);
    clear();
}

// The caller need not know which document holds the stream: removing an absent key does nothing.
// An entry left behind would be dereferenced by loadCorrectGradColor, which uses the keys as live
// pointers.
void DOM::ForgetGradColorStream(PropertyStream* stream)
{
    for (DOM* dom : LiveDOMs()) {
        dom->mGradColorStreams.remove(stream);
    }
}

// Returns the document to its empty state; used by the destructor and at the start of reload.
// mMainComp and mAllComps are mere views and are dropped, while mOwnedMainComp, mPrecomps,
// mReplacedComps and mModifyCheck own what they point to.
void DOM::clear()
{
    mMainComp = nullptr;
    mOwnedMainComp.reset();
    mAllComps.clear();
    delete mModifyCheck;
    mModifyCheck = nullptr;
    for (CompModel* comp : mPrecomps) {
        delete comp;
    }
    // Compositions that addComp displaced from mPrecomps are kept in this list and freed only
    // here.
    for (CompModel* comp : mReplacedComps) {
        delete comp;
    }
    mPrecomps.clear();
    mReplacedComps.clear();
    *mDataCounter = 0;
    mGradColorStreams.clear();
    mEditablePropsText.clear();
    mCapturing.clear();
    mLoadError.clear();
    mHostFacts = HostFacts();
    mHasHostFacts = false;
    mSourceTimes.clear();
}

void DOM::captureHostFacts(SPBasicSuite* suite, int pluginId)
{
    HostFacts facts;
    {
        // The manager is needed just for its list of match names, so the block ends it before the
        // host is asked for anything else.
        StreamCoreVersionManager versions(this, 0, suite, pluginId);
        versions.addMatchNamesInGroup("ADBE Effect Parade", 1);
        facts.versionMatchNames = versions.matchNames();
    }
    facts.hostVersion = AEVersion(suite);
    if (mMainComp && suite) {
        try {
            SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
            A_long count = 0;
            AEGP_LayerH bottom = nullptr;
            AEGP_LayerFlags flags = 0;
            // Layer index 0 is the top of the stack, so count - 1 is the bottom: with 4 layers,
            // index 3. Each call runs only if the one before succeeded, and an empty composition
            // stops at the count test, leaving the default.
            if (layers->AEGP_GetCompNumLayers(mMainComp->compHandle(), &count) == A_Err_NONE && count >= 1
                && layers->AEGP_GetCompLayerByIndex(mMainComp->compHandle(), count - 1, &bottom) == A_Err_NONE
                && layers->AEGP_GetLayerFlags(bottom, &flags) == A_Err_NONE) {
                facts.bottomLayerAdjusts = (flags & AEGP_LayerFlag_ADJUSTMENT_LAYER) != 0;
            }
        } catch (int err) {
            // A host error here costs just this one fact; loading goes on and the other facts are
            // stored below.
            JXLogError("the bottom layer could not be read (host error %d)", err);
        }
    }
    setHostFacts(facts);
}

// Takes ownership of the snapshot and deletes the previous one. Passing the pointer already held
// changes nothing, which keeps it from being deleted while in use; null drops the stored snapshot.
void DOM::setModefyCheckData(MainCompScannerInModChecker* snapshot)
{
    if (snapshot != mModifyCheck) {
        delete mModifyCheck;
        mModifyCheck = snapshot;
    }
}

// Opens a composition for capture. True means it was pushed and needs exactly one endCompCapture;
// false means nothing was pushed and endCompCapture must not follow.
bool DOM::beginCompCapture(const CompModel& comp)
{
    const int id = comp.aeID();
    const QString& name = comp.displayName();
    // The comparison uses the item id, since two different compositions may share a display name.
    const auto same = [id](const std::pair<int, QString>& entry) { return entry.first == id; };
    const auto first = std::find_if(mCapturing.begin(), mCapturing.end(), same);
    if (first != mCapturing.end()) {
        QString chain;
        // The chain starts at the earlier appearance, not at the outermost composition: with A, B,
        // C open and B entered again it reads "B" > "C" > "B".
        for (auto it = first; it != mCapturing.end(); ++it) {
            chain += "\"" + it->second + "\" > ";
        }
        chain += "\"" + name + "\"";
        // Only the first reason is kept, as later refusals often follow from it. The same test
        // guards the other messages.
        if (mLoadError.empty()) {
            mLoadError = QString("the composition \"%1\" contains itself (%2): it cannot be exported")
                             .arg(name, chain)
                             .toStdString();
        }
        return false;
    }
    // The capture goes no deeper than the engine opens.
    if (mCapturing.size() >= Core::CompositionGraph::kMaxNesting) {
        if (mLoadError.empty()) {
            mLoadError = QString("the composition \"%1\" cannot be exported: compositions nested more than %2 deep "
                                 "(\"%3\" within it)")
                             .arg(mCapturing.front().second)
                             .arg(Core::CompositionGraph::kMaxNesting)
                             .arg(name)
                             .toStdString();
        }
        return false;
    }
    // An empty text means the length is accepted; otherwise it is the complete message.
    const QString length = RefusedLength(comp, comp.frameRate());
    if (!length.isEmpty()) {
        if (mLoadError.empty()) {
            mLoadError = length.toStdString();
        }
        return false;
    }
    mCapturing.emplace_back(id, name);
    return true;
}

// Pops the innermost composition. Called after a refused beginCompCapture, it would remove the
// enclosing composition instead and blind the test for self-containment.
void DOM::endCompCapture()
{
    if (!mCapturing.empty()) {
        mCapturing.pop_back();
    }
}

// Decides by pixel size whether a composition shown by a layer can be taken. The refusal makes
// reload fail, because the message ends up in mLoadError.
bool DOM::admitsComp(int id, int width, int height, const QString& shownBy)
{
    const QString refused = RefusedTexture(width, height, "composition", ItemNameFromID(id));
    if (refused.isEmpty()) {
        return true;
    }
    if (mLoadError.empty()) {
        // The two texts go in with a single arg call, so a layer name that itself contains "%4" is
        // not taken for a placeholder.
        mLoadError = QString("the composition of %1 x %2 pixels shown by the layer \"%3\" cannot be exported: %4")
                         .arg(width)
                         .arg(height)
                         .arg(shownBy, refused)
                         .toStdString();
    }
    return false;
}

// A composition still on the capture stack is incomplete, so it is reported as null like one that
// was not captured at all.
CompModel* DOM::capturedComp(int id) const
{
    const auto same = [id](const std::pair<int, QString>& entry) { return entry.first == id; };
    if (std::any_of(mCapturing.begin(), mCapturing.end(), same)) {
        return nullptr;
    }
    return comp(ItemNameFromID(id));
}

// Takes ownership. A different composition under the same unique name is moved to mReplacedComps
// rather than deleted, so pointers to it hold until clear; adding the same one again does not list
// it as replaced.
void DOM::addComp(CompModel* comp)
{
    if (!comp) {
        return;
    }
    CompModel* previous = mPrecomps.value(comp->getUniqueName(), nullptr);
    if (previous && previous != comp) {
        mReplacedComps.push_back(previous);
    }
    mPrecomps.insert(comp->getUniqueName(), comp);
}

bool DOM::reload(AssetsBin* bin, AEGP_CompH comp, const std::function<void(float)>& progress)
{
    clear();
    // Without a composition the result is an empty document and counts as success.
    if (!comp) {
        return true;
    }
    SPBasicSuite* suite = bin->suite();
    const int pluginId = bin->pluginId();
    mOwnedMainComp.reset(new CompModel(bin, this, suite, pluginId, comp));
    // Set before the layers load, so that code called from loadLayers already finds the main
    // composition through this document.
    mMainComp = mOwnedMainComp.get();
    mCapturing.clear();
    mMainComp->loadLayers(suite, pluginId, progress);
    if (mLoadError.empty()) {
        // Walks that follow every appearance of a composition come next: a document the engine refuses for its
        // nesting is refused before them.
        const std::string nesting = Core::CompositionGraph::refusal(CompositionWalk(*this, bin));
        if (!nesting.empty()) {
            mLoadError = QString("the composition \"%1\" cannot be exported: %2")
                             .arg(mMainComp->displayName(), QString::fromStdString(nesting))
                             .toStdString();
        }
    }
    // A refused document keeps its captured compositions until the next clear, but mAllComps is
    // still empty. Lookups such as getLayersWithUIKey therefore find nothing in it.
    if (!mLoadError.empty()) {
        JXLogError("%s", mLoadError.c_str());
        return false;
    }
    loadCorrectGradColor(suite, pluginId);
    // The list is fixed at this point; a composition added later is missing from the functions
    // that read mAllComps.
    mAllComps = comps();
    initAllLayerInPoint(mMainComp, bin, nullptr);
    captureEffectsAndStyles();
    captureHostFacts(suite, pluginId);
    bin->captureSourceTimes(this);
    return true;
}

void DOM::captureEffectsAndStyles()
{
    for (CompModel* comp : comps()) {
        for (BaseLayerModel* layer : comp->layers()) {
            // The type test makes the cast below valid: only layers of kDOMTypeJX1 are treated as
            // LayerModel. Either manager may be null.
            if (!layer || layer->domType() != kDOMTypeJX1) {
                continue;
            }
            auto* model = static_cast<LayerModel*>(layer);
            if (EffectModelManager* effects = model->effects()) {
                effects->capture();
            }
            if (LayerStyleManager* styles = model->styles()) {
                styles->capture();
            }
        }
    }
}

// This getter and the four after it answer 0 as long as no main composition is loaded.
int DOM::width() const
{
    return mMainComp ? mMainComp->width() : 0;
}

int DOM::height() const
{
    return mMainComp ? mMainComp->height() : 0;
}

float DOM::frameRate() const
{
    return mMainComp ? static_cast<float>(mMainComp->frameRate()) : 0.0f;
}

int DOM::duration() const
{
    return mMainComp ? mMainComp->durationInFrames() : 0;
}

double DOM::durationInSeconds() const
{
    return mMainComp ? mMainComp->durationInSeconds() : 0.0;
}

// Appends to out without clearing it, at most one layer per composition. An empty key matches
// nothing, so layers without a key are not returned in bulk.
void DOM::getLayersWithUIKey(const QString& key, std::vector<BaseLayerModel*>* out) const
{
    if (key.isEmpty()) {
        return;
    }
    for (CompModel* comp : mAllComps) {
        if (BaseLayerModel* layer = comp->layerWithUIKey(key)) {
            out->push_back(layer);
        }
    }
}

// The longest use of an asset in any layer, in frames of the main composition, even where the
// layer sits in a composition with another rate. An unused asset gives 0.
int DOM::maxDurationForAsset(const QString& assetKey) const
{
    if (!mMainComp) {
        return 0;
    }
    double longest = -1;
    for (CompModel* comp : mAllComps) {
        for (BaseLayerModel* layer : comp->layers()) {
            if (layer->asset() == assetKey) {
                // Takes the larger of the visible duration and the span from start time to out
                // point, so a layer trimmed at its head still counts the skipped part. The
                // absolute values cover negative spans.
                longest = std::max(
                    longest, std::max(std::fabs(layer->duration()), std::fabs(layer->outPoint() - layer->startTime())));
            }
        }
    }
    // Rounds up to whole frames but first takes off 0.001, so rounding noise adds no frame: at 25
    // frames per second, 2 seconds computed as 50.0000001 stay 50, and 2.02 seconds, or 50.5
    // frames, become 51.
    return longest < 0 ? 0 : static_cast<int>(std::ceil(longest * mMainComp->frameRate() - 0.001));
}

// Looks through the composition and those nested in it for a file asset whose display name starts
// with the prefix. The suffix is compared in lower case, so "PNG" counts; without a bin the answer
// is false.
bool DOM::AssetIsImage(CompModel* comp, const QString& prefix, AssetsBin* bin) const
{
    static const QStringList kImages = {"png", "jpg", "jpeg", "bmp", "jp2", "j2k", "gif"};
    std::map<LayerKey, BaseLayerModel*> layers;
    getCompAllLayers(comp, layers);
    for (const auto& entry : layers) {
        const AssetModel* asset = bin ? bin->getAsset(entry.second->asset()) : nullptr;
        if (asset && asset->getType() == AssetModel::kTypeFile && asset->getDisplayName().startsWith(prefix)
            && kImages.contains(QFileInfo(asset->getFilePath()).suffix().toLower())) {
            return true;
        }
    }
    return false;
}

// Returns the first non-empty text asset in the order of the map's keys, which is not the stacking
// order. layer is written only when the result is true.
bool DOM::AssetIsText(CompModel* comp, BaseLayerModel*& layer, AssetsBin* bin) const
{
    std::map<LayerKey, BaseLayerModel*> layers;
    getCompAllLayers(comp, layers);
    for (const auto& entry : layers) {
        const AssetModel* asset = bin ? bin->getAsset(entry.second->asset()) : nullptr;
        if (asset && asset->getType() == AssetModel::kTypeText && asset->getTextData()
            && !asset->getTextData()->text.isEmpty()) {
            layer = entry.second;
            return true;
        }
    }
    return false;
}

int DOM::TextLayerNum(AssetsBin* bin) const
{
    int count = 0;
    for (CompModel* comp : comps()) {
        std::map<LayerKey, BaseLayerModel*> layers;
        getCompAllLayers(comp, layers);
        for (const auto& entry : layers) {
            const AssetModel* asset = bin ? bin->getAsset(entry.second->asset()) : nullptr;
            count += asset && asset->getType() == AssetModel::kTypeText ? 1 : 0;
        }
    }
    return count;
}

bool DOM::TextHaveAnimation(SPBasicSuite* suite, int pluginId, BaseLayerModel* layer, AssetsBin* bin)
{
    const AssetModel* asset = layer && bin ? bin->getAsset(layer->asset()) : nullptr;
    if (!asset || asset->getType() != AssetModel::kTypeText) {
        return false;
    }
    // The host layer is looked up anew by its ids, so a layer deleted in the host since loading
    // gives false.
    AEGP_LayerH host = nullptr;
    if (!GetHostLayer(suite, layer, &host)) {
        return false;
    }
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    // Descends from the layer's root to the text group and on to its animators, each step only if
    // the last one gave a stream. Wherever the path ends, count stays 0.
    AEGP_StreamRefH root = nullptr, text = nullptr, animators = nullptr;
    dynamic->AEGP_GetNewStreamRefForLayer(pluginId, host, &root);
    if (root) {
        dynamic->AEGP_GetNewStreamRefByMatchname(pluginId, root, "ADBE Text Properties", &text);
    }
    if (text) {
        dynamic->AEGP_GetNewStreamRefByMatchname(pluginId, text, "ADBE Text Animators", &animators);
    }
    A_long count = 0;
    if (animators) {
        dynamic->AEGP_GetNumStreamsInGroup(animators, &count);
    }
    // All references obtained here are released before returning; those not reached are null and
    // skipped.
    for (AEGP_StreamRefH stream : {animators, text, root}) {
        if (stream) {
            streams->AEGP_DisposeStream(stream);
        }
    }
    return count > 0;
}

// The main composition comes first. Without it the list is empty even if precompositions were
// added. The document keeps ownership.
std::vector<CompModel*> DOM::comps() const
{
    std::vector<CompModel*> list;
    if (!mMainComp) {
        return list;
    }
    list.push_back(mMainComp);
    for (CompModel* comp : mPrecomps) {
        list.push_back(comp);
    }
    return list;
}

void DOM::getCompAllLayers(CompModel* comp, std::map<LayerKey, BaseLayerModel*>& out) const
{
    // A composition shown again adds no layer: each is walked once, however often it is shown.
    std::set<const CompModel*> walked;
    // An explicit stack replaces recursion: each entry is a composition and the index of its next
    // layer, so a parent resumes where it left off after a nested composition is done.
    std::vector<std::pair<CompModel*, size_t>> stack;
    const auto enter = [&](CompModel* next) {
        if (next && walked.insert(next).second) {
            stack.emplace_back(next, 0);
        }
    };
    enter(comp);
    while (!stack.empty()) {
        auto& [current, index] = stack.back();
        if (index >= current->layers().size()) {
            stack.pop_back();
            continue;
        }
        // The index must advance before enter is called: emplace_back can move the stack's storage
        // and leave current and index dangling.
        BaseLayerModel* layer = current->layers()[index++];
        // emplace does not overwrite, so a map that already holds entries can be passed in and
        // keeps them.
        out.emplace(LayerKey(current->aeID(), layer->aeID()), layer);
        if (AssetModel* asset = CompositionAsset(layer, layer->assetsBin())) {
            enter(this->comp(asset->getName()));
        }
    }
}

// Converts the in points of layers into the time of the main composition, descending through
// composition layers. With parent null the composition is the main one and a layer's own in point
// is already final.
void DOM::initAllLayerInPoint(CompModel* comp, AssetsBin* bin, BaseLayerModel* parent)
{
    if (!comp) {
        return;
    }
    const std::vector<BaseLayerModel*> layers = comp->layers();
    for (BaseLayerModel* layer : layers) {
        const double in = layer->inPoint();
        double finalIn = in;
        double visible = layer->duration();
        if (parent) {
            const double s = parent->streatchRatio();
            const double pin = parent->inPoint();
            const double pstart = parent->startTime();
            const double pfinal = parent->finalInPoint();
            // All values below are in the parent's time scale: a and b are the layer's in and out
            // points after stretching, and c is how much of the nested composition the parent
            // trims off at its head.
            const double a = in * s;
            const double c = pin - pstart;
            const double b = layer->outPoint() * s;
            // A layer that ends within the trimmed head is not visible: with c = 1 and b = 0.8 the
            // duration becomes 0.
            visible = c < b && a < parent->outPoint() ? layer->duration() * s : 0.0;
            if (pin > pstart) {
                // A layer starting inside the trimmed head appears together with the parent. For a
                // parent with start 2, in point 3 and final in point 3, a = 0.5 gives 3, while a =
                // 2 gives 3 + 2 - 3 + 2 = 4.
                finalIn = c > a ? pfinal : pfinal + a - pin + pstart;
            } else {
                finalIn = pfinal + a;
            }
        }
        // Invisible layers keep the final in point they had, and nothing nested below them is
        // visited.
        if (visible > 0.001) {
            layer->setFinalInPoint(finalIn);
            if (AssetModel* asset = CompositionAsset(layer, bin)) {
                // This recursion has no guard against cycles. It relies on reload having refused
                // compositions that contain themselves.
                initAllLayerInPoint(this->comp(asset->getName()), bin, layer);
            }
        }
    }
}

namespace {

// The parent group of a stream, disposed at the end of the scope.
class ParentStream {
public:
    // Keeps the suite pointer for the destructor, so the suite must stay acquired longer than this
    // object lives. get() is null when there was no stream or no parent.
    ParentStream(const AEGP_StreamSuite9* streams, const AEGP_DynamicStreamSuite5* dynamic, int pluginId,
        AEGP_StreamRefH stream)
        : mStreams(streams)
    {
        if (stream) {
            dynamic->AEGP_GetNewParentStreamRef(pluginId, stream, &mParent);
        }
    }
    ~ParentStream()
    {
        if (mParent) {
            mStreams->AEGP_DisposeStream(mParent);
        }
    }
    // Copying is disabled because two objects would dispose the same reference.
    ParentStream(const ParentStream&) = delete;
    ParentStream& operator=(const ParentStream&) = delete;
    AEGP_StreamRefH get() const { return mParent; }

private:
    const AEGP_StreamSuite9* mStreams;
    AEGP_StreamRefH mParent = nullptr;
};

void SetName(const AEGP_DynamicStreamSuite5* dynamic, AEGP_StreamRefH stream, const QString& name)
{
    // The local string keeps the zero-terminated text alive for the duration of the host call.
    const std::u16string text = name.toStdU16String();
    dynamic->AEGP_SetStreamName(stream, reinterpret_cast<const A_UTF16Char*>(text.c_str()));
}

} // namespace

// Gives the parent group of each recorded stream a temporary unique name, saves the project,
// rereads the streams, and finally puts back the names held as the map's values. Without recorded
// streams the project is neither renamed nor saved.
void DOM::loadCorrectGradColor(SPBasicSuite* suite, int pluginId)
{
    if (mGradColorStreams.isEmpty()) {
        return;
    }
    SuiteScoper<AEGP_UtilitySuite11> utility(suite, kAEGPUtilitySuite, 11);
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    utility->AEGP_StartUndoGroup("loadCorrectGradColor");
    // Whatever a host call throws, the names are put back and the undo group is closed.
    struct Restore {
        // The object is created after the three suite scopes and so destroyed before them, which
        // keeps these raw pointers valid in the destructor.
        DOM* dom;
        SPBasicSuite* suite;
        int pluginId;
        const AEGP_UtilitySuite11* utility;
        const AEGP_DynamicStreamSuite5* dynamic;
        const AEGP_StreamSuite9* streams;
        bool renamed = false;
        bool saved = false;
        ~Restore()
        {
            if (renamed) {
                for (auto it = dom->mGradColorStreams.begin(); it != dom->mGradColorStreams.end(); ++it) {
                    ParentStream parent(streams, dynamic, pluginId, it.key()->stream());
                    if (parent.get()) {
                        SetName(dynamic, parent.get(), it.value());
                    }
                }
                // The first save wrote the temporary names to disk, so a second one is needed to
                // put the original names into the file. If the first did not happen, the file is
                // left alone.
                if (saved) {
                    // An exception leaving a destructor would end the program, so a host error
                    // from this save is dropped.
                    try {
                        DOM::SaveAEProject(suite);
                    } catch (int) {
                    }
                }
            }
            utility->AEGP_EndUndoGroup();
        }
    } restore {this, suite, pluginId, utility.get(), dynamic.get(), streams.get()};

    int i = 0;
    for (auto it = mGradColorStreams.begin(); it != mGradColorStreams.end(); ++it) {
        ParentStream parent(streams.get(), dynamic.get(), pluginId, it.key()->stream());
        if (parent.get()) {
            // The C locale: ASCII digits whatever the user's locale.
            const QDateTime now = QDateTime::currentDateTime();
            const QLocale c = QLocale::c();
            // The running number separates streams renamed within the same millisecond: at
            // 14:07:09.123 the first name ends in 1407091230 and the second in 1407091231.
            SetName(dynamic.get(), parent.get(),
                "GradColor_" + c.toString(now, "yyMMdd") + c.toString(now, "hhmmsszzz") + QString::number(i));
            ++i;
            // Set within the loop, so names are restored even if a later stream throws.
            restore.renamed = true;
        }
    }
    restore.saved = SaveAEProject(suite);
    for (auto it = mGradColorStreams.begin(); it != mGradColorStreams.end(); ++it) {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        A_Ratio stretch = {1, 1};
        layers->AEGP_GetLayerStretch(it.key()->layer(), &stretch);
        // The stretch is passed as a factor, 200/100 as 2.0; a zero denominator counts as
        // unstretched.
        it.key()->reloadStream(
            suite, pluginId, stretch.den ? static_cast<double>(stretch.num) / stretch.den : 1.0);
    }
}

namespace {

// The first project item with the id, walking in the host's order.
AEGP_ItemH ItemWithID(SPBasicSuite* suite, int itemId)
{
    SuiteScoper<AEGP_ProjSuite9> projects(suite, kAEGPProjSuite, 9);
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    AEGP_ProjectH project = nullptr;
    projects->AEGP_GetProjectByIndex(0, &project);
    if (!project) {
        return nullptr;
    }
    AEGP_ItemH item = nullptr;
    items->AEGP_GetFirstProjItem(project, &item);
    while (item) {
        A_long id = 0;
        items->AEGP_GetItemID(item, &id);
        if (id == itemId) {
            return item;
        }
        // next starts as null in each round, so a call that delivers nothing ends the walk instead
        // of repeating the same item.
        AEGP_ItemH next = nullptr;
        items->AEGP_GetNextProjItem(project, item, &next);
        item = next;
    }
    return nullptr;
}

} // namespace

// *out is written only on success, so a caller's earlier value survives a failed lookup.
bool DOM::GetItemFromID(SPBasicSuite* suite, AEGP_ItemH* out, int itemId)
{
    AEGP_ItemH item = ItemWithID(suite, itemId);
    if (item) {
        *out = item;
    }
    return item != nullptr;
}

bool DOM::GetCompFromID(SPBasicSuite* suite, AEGP_CompH* out, int itemId)
{
    AEGP_ItemH item = ItemWithID(suite, itemId);
    if (!item) {
        return false;
    }
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    AEGP_ItemType type = AEGP_ItemType_NONE;
    items->AEGP_GetItemType(item, &type);
    // The id may belong to footage or a folder; only a composition item can be turned into a
    // composition handle.
    if (type != AEGP_ItemType_COMP) {
        return false;
    }
    SuiteScoper<AEGP_CompSuite18> comps(suite, kAEGPCompSuite, 18);
    AEGP_CompH comp = nullptr;
    comps->AEGP_GetCompFromItem(item, &comp);
    *out = comp;
    return comp != nullptr;
}

bool DOM::GetHostLayer(SPBasicSuite* suite, BaseLayerModel* layer, AEGP_LayerH* out)
{
    *out = nullptr;
    // A layer without a composition passes -1, which makes GetLayerFromID search all compositions.
    return layer && GetLayerFromID(suite, out, layer->aeID(), layer->getComp() ? layer->getComp()->aeID() : -1);
}

bool DOM::GetLayerFromID(SPBasicSuite* suite, AEGP_LayerH* out, int layerId, int compId)
{
    *out = nullptr;
    SuiteScoper<AEGP_ProjSuite9> projects(suite, kAEGPProjSuite, 9);
    AEGP_ProjectH project = nullptr;
    projects->AEGP_GetProjectByIndex(0, &project);
    if (!project) {
        return false;
    }
    SuiteScoper<AEGP_LayerSuite12> layers(suite, kAEGPLayerSuite, 12);
    // An id of 0 or more restricts the search to that composition. A negative one tries each
    // composition in the host's order and takes the first that knows the layer id.
    if (compId >= 0) {
        AEGP_CompH comp = nullptr;
        if (!GetCompFromID(suite, &comp, compId)) {
            return false;
        }
        layers->AEGP_GetLayerFromLayerID(comp, layerId, out);
        return *out != nullptr;
    }
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    SuiteScoper<AEGP_CompSuite18> comps(suite, kAEGPCompSuite, 18);
    AEGP_ItemH item = nullptr;
    items->AEGP_GetFirstProjItem(project, &item);
    while (item) {
        AEGP_ItemType type = AEGP_ItemType_NONE;
        items->AEGP_GetItemType(item, &type);
        AEGP_CompH comp = nullptr;
        if (type == AEGP_ItemType_COMP) {
            comps->AEGP_GetCompFromItem(item, &comp);
        }
        if (comp) {
            layers->AEGP_GetLayerFromLayerID(comp, layerId, out);
            if (*out) {
                return true;
            }
        }
        AEGP_ItemH next = nullptr;
        items->AEGP_GetNextProjItem(project, item, &next);
        item = next;
    }
    return false;
}

QString DOM::ProjectRootFile(SPBasicSuite* suite)
{
    SuiteScoper<AEGP_ProjSuite9> projects(suite, kAEGPProjSuite, 9);
    AEGP_ProjectH project = nullptr;
    projects->AEGP_GetProjectByIndex(0, &project);
    if (!project) {
        return QString();
    }
    AEGP_MemHandle handle = nullptr;
    projects->AEGP_GetProjectPath(project, &handle);
    QString path;
    // The host hands over the memory handle: the text is copied while it is locked, then the
    // handle is unlocked and freed here.
    if (handle) {
        SuiteScoper<AEGP_MemorySuite1> memory(suite, kAEGPMemorySuite, 1);
        void* data = nullptr;
        memory->AEGP_LockMemHandle(handle, &data);
        path = data ? QString::fromUtf16(static_cast<const char16_t*>(data)) : QString();
        memory->AEGP_UnlockMemHandle(handle);
        memory->AEGP_FreeMemHandle(handle);
    }
    // An unsaved project, or one whose file was moved or deleted, gives a null string;
    // SaveAEProject and ProjectRootFolder rely on this to detect it.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QString DOM::ProjectRootFolder(SPBasicSuite* suite)
{
    const QString file = ProjectRootFile(suite);
    if (file.isEmpty()) {
        return QString();
    }
    const QDir folder = QFileInfo(file).absoluteDir();
    return folder.exists() ? folder.absolutePath() : QString();
}

// Saves over the project's existing file. False means there was no such file and the host was not
// asked to save.
bool DOM::SaveAEProject(SPBasicSuite* suite)
{
    const QString file = ProjectRootFile(suite);
    if (file.isEmpty()) {
        return false;
    }
    SuiteScoper<AEGP_ProjSuite9> projects(suite, kAEGPProjSuite, 9);
    AEGP_ProjectH project = nullptr;
    projects->AEGP_GetProjectByIndex(0, &project);
    const std::u16string path = file.toStdU16String();
    projects->AEGP_SaveProjectToPath(project, reinterpret_cast<const A_UTF16Char*>(path.c_str()));
    return true;
}

// The version comes from a script in the program's resources that the host runs. An unreadable or
// empty script gives an empty string.
std::string DOM::GetAEVersionString(SPBasicSuite* suite)
{
    QFile resource(":/scripts/GetJXVersion.jsx");
    if (!resource.open(QIODevice::ReadOnly)) {
        JXLogError("version script is missing");
        return std::string();
    }
    const std::string script = resource.readAll().toStdString();
    return script.empty() ? std::string() : ScriptHelper::RunSriptAndGetStringResult(suite, script.c_str());
}

QString DOM::AEVersion(SPBasicSuite* suite)
{
    return QString::fromStdString(GetAEVersionString(suite));
}

// Does more than save: once the file exists, it is opened as the current project. Handles to
// items, compositions or layers fetched earlier must not be used after a successful call.
bool DOM::SaveAEProjectToPath(SPBasicSuite* suite, const QString& path)
{
    SuiteScoper<AEGP_ProjSuite9> projects(suite, kAEGPProjSuite, 9);
    AEGP_ProjectH project = nullptr;
    projects->AEGP_GetProjectByIndex(0, &project);
    const std::u16string file = path.toStdU16String();
    projects->AEGP_SaveProjectToPath(project, reinterpret_cast<const A_UTF16Char*>(file.c_str()));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return false;
    }
    AEGP_ProjectH opened = nullptr;
    projects->AEGP_OpenProjectFromPath(reinterpret_cast<const A_UTF16Char*>(file.c_str()), &opened);
    return true;
}

// A suite the caller already holds can be passed to spare acquiring it for each conversion; with
// null it is acquired here.
bool DOM::ConvertLayerTimeToCompTime(SPBasicSuite* suite, const AEGP_LayerSuite13* layerSuite, LayerModel* layer,
    A_Time layerTime, A_Time* compTime)
{
    if (layerSuite) {
        layerSuite->AEGP_ConvertLayerToCompTime(layer->layerHandle(), &layerTime, compTime);
        return true;
    }
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    layers->AEGP_ConvertLayerToCompTime(layer->layerHandle(), &layerTime, compTime);
    return true;
}

bool DOM::GetCurrentItem(SPBasicSuite* suite, AEGP_ItemH* out)
{
    *out = nullptr;
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    items->AEGP_GetActiveItem(out);
    return *out != nullptr;
}

// *out is null on each path that returns false, including when the active item is footage or a
// folder.
bool DOM::GetCurrentComp(SPBasicSuite* suite, AEGP_CompH* out)
{
    *out = nullptr;
    AEGP_ItemH item = nullptr;
    if (!GetCurrentItem(suite, &item)) {
        return false;
    }
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    AEGP_ItemType type = AEGP_ItemType_NONE;
    items->AEGP_GetItemType(item, &type);
    if (type != AEGP_ItemType_COMP) {
        return false;
    }
    SuiteScoper<AEGP_CompSuite18> comps(suite, kAEGPCompSuite, 18);
    comps->AEGP_GetCompFromItem(item, out);
    return *out != nullptr;
}

// Appends the selected layers to out. No selection collection is an ordinary case and returns true
// with nothing added.
bool DOM::GetSelectedLayers(SPBasicSuite* suite, int pluginId, AEGP_CompH comp, std::vector<AEGP_LayerH>& out)
{
    SuiteScoper<AEGP_CollectionSuite2> collections(suite, kAEGPCollectionSuite, 2);
    SuiteScoper<AEGP_CompSuite18> comps(suite, kAEGPCompSuite, 18);
    AEGP_Collection2H collection = nullptr;
    comps->AEGP_GetNewCollectionFromCompSelection(pluginId, comp, &collection);
    if (!collection) {
        return true;
    }
    A_u_long count = 0;
    collections->AEGP_GetCollectionNumItems(collection, &count);
    for (A_u_long i = 0; i < count; ++i) {
        AEGP_CollectionItemV2 item = {};
        // A selection can also hold masks, effects or streams; the union member for layers is read
        // only after the type test.
        if (collections->AEGP_GetCollectionItemByIndex(collection, i, &item) == A_Err_NONE
            && item.type == AEGP_CollectionItemType_LAYER) {
            out.push_back(item.u.layer.layerH);
        }
    }
    // The collection is owned here. The layer handles copied from it belong to the project and
    // stay usable.
    collections->AEGP_DisposeCollection(collection);
    return true;
}

AEGP_LayerH DOM::FirstSelectedLayer(SPBasicSuite* suite, int pluginId)
{
    AEGP_CompH comp = nullptr;
    if (!GetCurrentComp(suite, &comp) || !comp) {
        return nullptr;
    }
    std::vector<AEGP_LayerH> layers;
    GetSelectedLayers(suite, pluginId, comp, layers);
    return layers.empty() ? nullptr : layers.front();
}

// A null project returns false and leaves out untouched; otherwise out is emptied first and filled
// in the host's order.
bool DOM::GetItemsInProj(SPBasicSuite* suite, int, AEGP_ProjectH project, std::vector<AEGP_ItemH>* out)
{
    if (!project) {
        return false;
    }
    SuiteScoper<AEGP_ItemSuite10> items(suite, kAEGPItemSuite, 10);
    out->clear();
    AEGP_ItemH item = nullptr;
    items->AEGP_GetFirstProjItem(project, &item);
    while (item) {
        out->push_back(item);
        AEGP_ItemH next = nullptr;
        items->AEGP_GetNextProjItem(project, item, &next);
        item = next;
    }
    return true;
}

// Delegates to the writer callback; a missing writer and one that reports failure are treated
// alike.
bool DOM::writeDataFile(const QString& text, const QString& name, bool toCache) const
{
    if (!mDataFileWriter || !mDataFileWriter(text, name, toCache)) {
        JXLogError("data file %s was not written", name.toUtf8().constData());
        return false;
    }
    return true;
}

// fetch_add returns the value before the increment, so the names run data0.json, data1.json and so
// on. clear sets the counter back to 0, which makes names unique within one load only.
QString DOM::getUniqueDataName()
{
    return QString("data%1.json").arg(mDataCounter->fetch_add(1));
}

// The roles "source" and "segment" need a number after them: "source12" matches, "source" and
// "sourceA" do not. Any other role must equal the whole name.
bool DOM::MatchesDynamicRole(const QString& displayName, const QString& role)
{
    if (!displayName.startsWith(role)) {
        return false;
    }
    if (role == "source" || role == "segment") {
        bool ok = false;
        displayName.mid(role.size()).toInt(&ok);
        return ok;
    }
    return displayName == role;
}

// Finds a layer, at any depth below the main composition, that shows the given composition and
// whose name fits the role. The name is returned so that the caller also learns the number in it;
// no match gives a null string.
QString DOM::compUsedAsDynamicSupportLayer(CompModel* comp, const QString& role) const
{
    if (!comp || !mMainComp) {
        return QString();
    }
    std::map<LayerKey, BaseLayerModel*> layers;
    getCompAllLayers(mMainComp, layers);
    for (const auto& entry : layers) {
        BaseLayerModel* layer = entry.second;
        AssetModel* asset = CompositionAsset(layer, layer->assetsBin());
        if (asset && MatchesDynamicRole(layer->displayName(), role) && asset->getAEID() == comp->aeID()) {
            return layer->displayName();
        }
    }
    return QString();
}

std::string& DOM::ReplaceAllDistinct(std::string& text, const std::string& from, const std::string& to)
{
    // An empty pattern is found at every position and would keep the loop from ending.
    if (from.empty()) {
        return text;
    }
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again: "a" to "aa" turns "aba" into "aabaa" and stops.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace Fennick
} // namespace NQVideoEngine
