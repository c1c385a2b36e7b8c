// The editing document of a session: options, background, sub-composites, the main composite and the link-id
// resource table; the replace document; sub-composites read from JSON; the audio kind in the track factory.
#include <climits>
#include <cmath>
#include <new>
#include <string>

#include "core/ColorT.h"
#include "core/JsonParse.h"
#include "core/corelog.h"
#include "edit/JxEditRender.h"
#include "edit/NQAudioManager.h"
#include "edit/NQAudioTrack.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVisualTrack.h"
#include "properties/JsonMembers.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Pairs the reader and the writer for audio tracks in one object built during static
// initialisation. The reader has the session's audio manager create the track, so without a
// manager there is none; the writer answers false for a track that is not an NQAudioTrackImpl.
const NQTrackJsonRegistration kAudioKind(
    NQJXTrackTypeAudio,
    [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
        NQEditManagerInternal* session = composite->internalEditManager();
        NQAudioManagerImpl* audio = session != nullptr ? session->editAudioManager() : nullptr;
        if (audio == nullptr) {
            JXLogError("track json: an audio track needs an edit with audio enabled");
            return nullptr;
        }
        NQAudioTrackImpl* track = audio->addTrackFromJson(composite, object, nullptr);
        if (track == nullptr) {
            return nullptr;
        }
        // A track the factory will refuse must not stay in the mix it is deleted from.
        if (!track->isValid()) {
            audio->removeTrack(track->trackId());
            return track;
        }
        // Registration comes after the validity check, so the composite does not get to hold a
        // track that was just taken out of the mix.
        composite->registerTrack(track);
        return track;
    },
    [](NQJXTrack* track, NQTrackJsonFactory::Writer& writer) {
        auto* audio = dynamic_cast<NQAudioTrackImpl*>(track);
        if (audio == nullptr) {
            return false;
        }
        audio->toJson(writer);
        return true;
    });

} // namespace

NQEditManagerInternal::NQEditManagerInternal(const NQJXOptions& options, const std::string& json, bool flipVertical,
    unsigned int outputTexture, int outputFramebuffer)
    : NQCompositeImpl(this)
    , mFlipVertical(flipVertical)
    , mRenderFlip(flipVertical)
    , mOutputTexture(outputTexture)
    , mOutputFramebuffer(outputFramebuffer)
    , mOptions(options)
{
    // The path policy is taken before the text is read, since reading already creates resources.
    // The result of readText is dropped: with keepOnParseError false, unreadable text still leaves
    // an initialised, empty edit.
    takePathPolicy(options);
    readText(json, false);
}

// Returns true only when the whole document was taken over. False covers unreadable text, memory
// running out, and a load that went through but lost something: nine of ten tracks loaded is still
// false. With keepOnParseError the current edit survives unreadable text, because clean() is first
// called in readDocument, after parsing.
bool NQEditManagerInternal::readText(const std::string& text, bool keepOnParseError)
{
    mRefusedOnLoad = false;
    try {
        rapidjson::Document document;
        // Valid JSON is not enough: a root that is an array or a number is turned away here,
        // before any member is looked up.
        if (!JsonParse::parse(document, text, "editing document") || !document.IsObject()) {
            if (keepOnParseError) {
                JXLogError("NQJXEditManager: the editing document is not a JSON object");
            } else {
                JXLogWarn("NQJXEditManager:parse json failed!");
                initEdit();
                refuseMissingSize();
            }
            return false;
        }
        readDocument(document);
    } catch (const std::bad_alloc&) {
        refuseForMemory();
        return false;
    }
    if (mDroppedOnLoad > 0) {
        JXLogError("NQJXEditManager: %d tracks or composites of the document could not be loaded", mDroppedOnLoad);
    }
    if (mWrongKindsOnLoad > 0) {
        JXLogError("NQJXEditManager: %d members of the document were of another kind than they are read as",
            mWrongKindsOnLoad);
    }
    return mDroppedOnLoad == 0 && mWrongKindsOnLoad == 0;
}

// Called from catch blocks, when unwinding has already released the locals of the try block. The
// half-built content is cleared before initEdit() builds anew, and the refusal is also counted as
// a drop.
void NQEditManagerInternal::refuseForMemory()
{
    // What was read goes with the reading's own allocations: the edit is left empty at its size.
    mResources.clear();
    clean();
    JXLogError("NQJXEditManager: the editing document is refused: out of memory reading it");
    mRefusedOnLoad = true;
    noteDroppedOnLoad();
    initEdit();
}

std::string NQEditManagerInternal::toJson()
{
    // Whole or nothing: a document cut short by a failed allocation is not returned as the edit.
    return jsonText("editing document", [this](JsonWriter& writer) { toJson(writer); });
}

// The order matters for mResources: it is emptied first, fills up while the composites write their
// tracks, and is written last. Writing "resources" any earlier would miss the entries added after
// it.
void NQEditManagerInternal::toJson(JsonWriter& writer)
{
    mResources.clear();
    // Limits doubles to six decimals, cutting rather than rounding: 0.12345678 is written as
    // 0.123456.
    writer.SetMaxDecimalPlaces(6);
    writer.StartObject();
    writer.Key("options");
    writer.StartObject();
    writer.Key("width");
    writer.Int(mOptions.width(false));
    writer.Key("height");
    writer.Int(mOptions.height(false));
    writer.Key("fps");
    writer.Int(mOptions.fps());
    writer.Key("mipmap");
    writer.Bool(mOptions.mipMapEnabled());
    writer.Key("anisotropy");
    writer.Bool(mOptions.anisotropyEnabled());
    writer.Key("audio");
    writer.Bool(mOptions.audioManagerEnabled());
    const std::string font = mOptions.defaultFont();
    writer.Key("font");
    writer.String(font.c_str(), static_cast<rapidjson::SizeType>(font.size()));
    writer.Key("scale");
    writer.Int(static_cast<int>(mOptions.previewScale()));
    writer.Key("cache");
    writer.Bool(mOptions.sourceManagerEnabled());
    writer.Key("cahce_s");
    writer.Int(mOptions.sourceManagerCacheSize());
    writer.Key("trans_t");
    writer.Int(static_cast<int>(mOptions.transitionType()));
    writer.Key("sample_rate");
    writer.Int(mOptions.sampleRate());
    writer.EndObject();
    const std::string bg = mBackground.toHexString(true);
    writer.Key("bg");
    writer.String(bg.c_str(), static_cast<rapidjson::SizeType>(bg.size()));
    writer.Key("composite");
    writer.StartArray();
    for (const auto& entry : mComposites) {
        entry.second->toJson(writer);
    }
    writer.EndArray();
    writer.Key("base");
    // The qualified name picks the composite's own writer. A plain toJson(writer) would call this
    // method again and recurse without end.
    NQCompositeImpl::toJson(writer);
    writer.Key("resources");
    writer.StartArray();
    // Paths inside the document folder are written relative to it, so that the document moves with its media.
    for (auto& entry : mResources) {
        NQJXResource& resource = entry.second;
        NQUtilTools::resourceToJson(resource, entry.first,
            NQPackage::documentPath(resource.resourceType(), resource.resourcePath(), mResourcePolicy),
            mResourcePolicy.relative(resource.faceData()), writer);
    }
    writer.EndArray();
    writer.EndObject();
}

bool NQEditManagerInternal::loadFromJson(const std::string& text)
{
    return readText(text, true);
}

// This form returns nothing; a caller learns of losses from the counters and of a memory refusal
// from mRefusedOnLoad.
void NQEditManagerInternal::loadFromJson(const rapidjson::Value& document)
{
    mRefusedOnLoad = false;
    try {
        readDocument(document);
    } catch (const std::bad_alloc&) {
        refuseForMemory();
    }
}

// Replaces the current edit. The options come first because initEdit() builds from them, then the
// resource table that tracks refer to by link id, then the sub-composites and the base. The edit
// is built at the document's size and brought to the caller's size at the very end.
void NQEditManagerInternal::readDocument(const rapidjson::Value& document)
{
    clean();
    mDroppedOnLoad = 0;
    mWrongKindsOnLoad = 0;
    // Every member of the document read as another kind than it holds is counted; the load then fails.
    JsonRefusals refusals;
    const JsonMembers root(document, "editing document");
    static const rapidjson::Value kNoOptions(rapidjson::kObjectType);
    // Five options are read back: size, rate, sample rate and transition type. The others that
    // toJson writes keep the values the edit already has.
    const rapidjson::Value* optionsObject = root.child("options");
    // A missing "options" reads as an empty object, so the lines below need no null checks and
    // simply find no members.
    const JsonMembers options(optionsObject != nullptr ? *optionsObject : kNoOptions, "editing document options");
    int width = 0;
    int height = 0;
    int rate = 0;
    options.integer("width", width);
    options.integer("height", height);
    options.integer("fps", rate);
    int value = 0;
    // The options' setters refuse what they do not take, as for a caller.
    if (options.integer("sample_rate", value)) {
        mOptions.setAudioSampleRate(value);
    }
    if (options.integer("trans_t", value)) {
        mOptions.setTransitionType(static_cast<NQJXTransitionType>(value));
    }
    // The document's size and rate are taken within the bounds the caller's are (a composite's).
    auto side = [](int v) { return v >= 1 && v <= NQUtilTools::kMaxSide; };
    const bool documentSized = side(width) && side(height);
    // The document's size fills in when the caller gave none or just one side. With 0x0 from the
    // caller and 1280x720 in the document, the caller's size below becomes 1280x720 and the resize
    // at the end is skipped.
    if ((mOptions.width(false) == 0 || mOptions.height(false) == 0) && documentSized) {
        mOptions.setSize(width, height);
    }
    // A rate set by the caller holds; the document's is used only in place of 0.
    if (mOptions.fps() == 0 && rate >= 1 && rate <= NQUtilTools::kMaxEditFps) {
        mOptions.setFps(rate);
    }
    // Kept before the document's size overwrites the options, as this is the size the edit returns
    // to after loading.
    const int callerWidth = mOptions.width(false);
    const int callerHeight = mOptions.height(false);
    // A document without a usable size is built at the caller's size.
    if (documentSized) {
        // For a 1920x1080 document in a 1280x720 edit, everything is read at 1920x1080, the size
        // its values were saved for, and resized once it is complete.
        mOptions.setSize(width, height);
    } else {
        JXLogError("NQJXEditManager: the document gives no usable size (%dx%d), the edit's %dx%d is used", width,
            height, callerWidth, callerHeight);
    }
    refuseMissingSize();
    initEdit();

    std::string bg;
    if (root.text("bg", bg)) {
        setBackgroundColor(ColorT<float>(bg));
    }

    mResources.clear();
    // The table must be filled before any composite is read, and it is cleared after the last one,
    // so link ids are resolved within this document alone.
    readResources(root, "resources");
    if (const rapidjson::Value* composites = root.array("composite")) {
        for (const rapidjson::Value& element : composites->GetArray()) {
            if (createCompositeFromJson(element, nullptr) == nullptr) {
                noteDroppedOnLoad();
            }
        }
    }
    if (const rapidjson::Value* base = root.child("base")) {
        // Qualified for the same reason as in toJson: the session's own overload would take "base"
        // for a whole document, clean the edit and start over.
        NQCompositeImpl::loadFromJson(*base);
    }
    // A saved edit that followed its content wrote the content's length (documentFrames): read back, it follows
    // again. A length that differs from the content's was set, and holds.
    if (mDurationSet) {
        const long long content = framesOfContent();
        // With content of 300 frames, a stored length of 300 makes the edit follow its content
        // again, while 450 stays as a set length. A negative content length cannot be compared, so
        // the set length is kept.
        mDurationSet = content < 0 || content != NQCompositeImpl::frames();
    }
    mResources.clear();

    // Resizing needs a real difference, a full caller size and a render root. The options are
    // changed before initConfig(), so that the configuration handed to the renderer carries the
    // new size; resetSize() then adapts the loaded content.
    if (documentSized && (width != callerWidth || height != callerHeight) && callerWidth > 0 && callerHeight > 0
        && mRender != nullptr) {
        mOptions.setSize(callerWidth, callerHeight);
        initConfig();
        mRender->setConfig(mConfig);
        resetSize(callerWidth, callerHeight, false);
    }
    // Taken last, so that refusals made while reading composites and tracks are included.
    mWrongKindsOnLoad = refusals.count();
}

// Adds to the table without clearing it, which is left to the callers. An element without a
// "link_id" cannot be referred to and is not stored; of two with the same id the later one wins.
void NQEditManagerInternal::readResources(const JsonMembers& document, const char* key)
{
    const rapidjson::Value* resources = document.array(key);
    if (resources == nullptr) {
        return;
    }
    for (const rapidjson::Value& element : resources->GetArray()) {
        NQJXResource resource = NQPackage::createResourceFromJson(element, this);
        std::string link;
        if (JsonMembers(element, "resource").text("link_id", link)) {
            mResources[link] = resource;
        }
    }
}

// Changes tracks of the loaded edit in place instead of rebuilding it. Text that is not a JSON
// object leaves the edit as it was, and an entry that finds no track is skipped while the rest go
// on. The resources are read first, so the table is ready when the tracks handle their entries.
void NQEditManagerInternal::replaceWithJson(const std::string& text)
{
    rapidjson::Document document;
    if (!JsonParse::parse(document, text, "replace document") || !document.IsObject()) {
        JXLogError("Parse json err");
        return;
    }
    const JsonMembers root(document, "replace document");
    readResources(root, "resource");
    if (const rapidjson::Value* replace = root.array("replace")) {
        for (const rapidjson::Value& element : replace->GetArray()) {
            const JsonMembers entry(element, "replace document entry");
            std::string compId;
            std::string trackId;
            entry.text("comp_id", compId);
            entry.text("track_id", trackId);
            if (trackId.empty()) {
                continue;
            }
            NQJXTrack* track = nullptr;
            // An empty "comp_id" or the session's own id means the edit's main composite; any
            // other id is looked up among the composites.
            if (!compId.empty() && compId != uuid()) {
                NQJXComposite* owner = composite(compId);
                if (owner == nullptr) {
                    JXLogError("replace json: no composite %s", compId.c_str());
                    continue;
                }
                track = owner->track(trackId);
            } else {
                track = this->track(trackId);
            }
            // Audio tracks are passed over even when the id matches, as are ids that find nothing.
            if (track == nullptr || track->trackType() == NQJXTrackTypeAudio) {
                continue;
            }
            if (auto* visual = dynamic_cast<NQRenderTrackImpl*>(track)) {
                visual->handleReplaceJson(element);
            }
        }
    }
    mResources.clear();
}

// On success mComposites holds the new composite under its id and the caller gets a plain pointer
// to it. On failure the result is null and nothing is added to the table.
NQCompositeImpl* NQEditManagerInternal::createCompositeFromJson(const rapidjson::Value& object, NQJX_ERROR_CODE* error)
{
    if (mRender == nullptr) {
        JXLogError("createCompositeFromJson: the edit has no render root");
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    auto* composite = new NQCompositeImpl(this, object);
    // A missing composition is the sign that loadFromJson gave up. The id is checked as well,
    // because the assignment below would otherwise overwrite the pointer to an existing composite
    // and lose it.
    if (composite->renderComp() == nullptr || mComposites.count(composite->uuid()) != 0) {
        JXLogError("createCompositeFromJson: the composite could not be made");
        // Tracks it may have made are released on the drawing thread.
        addContextSafeTask([composite] { delete composite; });
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    mComposites[composite->uuid()] = composite;
    NQReportSuccess(error);
    return composite;
}

} // namespace NQEdit
