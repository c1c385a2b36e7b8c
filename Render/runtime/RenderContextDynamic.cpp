/*
 * Turns a list of files into the timeline of a dynamic template: the entrance, then copies of the
 * segments in rotation, then the exit, with background and foreground tiled over the finished
 * length. One time cursor is passed through the placing functions, and its final value becomes the
 * duration of the main composition. constructDynamicCompWithFiles drives the whole layout and
 * needs the compositions from setDynamicTemplateComps first. Placing fills two shared records, the
 * used segments and the construct results; the lookups by file search the used segments, so they
 * find nothing until something has been placed.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Unique.h"
#include "core/corelog.h"
#include "media/AVSource.h"
#include "media/VideoSourceMetadata.h"
#include "runtime/DynamicComp.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/DynamicSourceComp.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"
#include "template/TemplateType.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// A piece of a split video ending this close to its end is the last one (seconds).
constexpr double kSplitTolerance = 0.2;
// Clip marks at or below this are unset (seconds).
constexpr double kClipUnset = 0.001;

// Judges by the extension alone, without opening the file. Upper case is accepted, so "a.MP4" is a
// video, while a path without a dot is not.
bool isVideoPath(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string extension = path.substr(dot + 1);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char holds for non-ASCII bytes on many platforms.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "mp4" || extension == "mov" || extension == "m4a" || extension == "m4v" || extension == "avi"
        || extension == "mkv";
}

// The files of the half-open range [from, to), clamped to the list. With 5 files, from 3 and to 9
// give files 3 and 4; a range that is reversed or starts past the end gives an empty list.
std::vector<JxReplaceableAssetInfo> range(const std::vector<JxReplaceableAssetInfo>& files, size_t from, size_t to)
{
    from = std::min(from, files.size());
    to = std::min(std::max(to, from), files.size());
    return std::vector<JxReplaceableAssetInfo>(
        files.begin() + static_cast<std::ptrdiff_t>(from), files.begin() + static_cast<std::ptrdiff_t>(to));
}

// The source a one-slot segment copy's slot now shows.
AVSource* slotSource(DynamicSegmentComp* copy)
{
    const std::vector<DynamicSourceComp*> slots = copy->getSources();
    RenderAVLayer* layer = slots.empty() ? nullptr : slots.front()->getReplaceableLayer();
    return layer != nullptr ? layer->attachedSource() : nullptr;
}

} // namespace

void RenderContext::setDynamicTemplateComps(const DynamicTemplateComps& comps)
{
    mDynamic = comps;
}

DynamicSourceComp* RenderContext::dynamicSourceComp(const std::string& name) const
{
    for (DynamicSourceComp* slot : mDynamic.sources) {
        if (slot != nullptr && slot->name() == name) {
            return slot;
        }
    }
    return nullptr;
}

DynamicSegmentComp* RenderContext::getRandomSegmentSupportNumOfSource(int n)
{
    for (DynamicSegmentComp* segment : mDynamic.segments) {
        // The sign is tested before the cast, which would turn -1 into a huge count. An n of 0
        // matches a segment without slots.
        if (n >= 0 && segment->replaceableSourceCount() == static_cast<size_t>(n)) {
            return segment;
        }
    }
    return nullptr;
}

// Searches in placing order, so a file used by several segments gives the earliest one. The result
// is a placed copy, or the entrance or exit itself, not the template segment a copy was made from.
DynamicSegmentComp* RenderContext::segmentThatUsesFile(const std::string& path) const
{
    if (path.empty()) {
        return nullptr;
    }
    for (DynamicSegmentComp* segment : mUsedSegments) {
        if (segment->getSourceForFile(path) != nullptr) {
            return segment;
        }
    }
    return nullptr;
}

void RenderContext::segmentsThatUsesFile(const std::string& path, std::vector<DynamicSegmentComp*>& out) const
{
    for (DynamicSegmentComp* segment : mUsedSegments) {
        std::vector<DynamicSourceComp*> slots;
        segment->getSourcesForFile(path, slots);
        // A segment is added once per slot that holds the file, so a file in two slots of one
        // segment gives that segment twice. Results are appended; whatever out already held stays.
        out.insert(out.end(), slots.size(), segment);
    }
}

DynamicSourceComp* RenderContext::sourceCompThatUsesFile(const std::string& path) const
{
    DynamicSegmentComp* segment = segmentThatUsesFile(path);
    return segment != nullptr ? segment->getSourceForFile(path) : nullptr;
}

DynamicSegmentComp* RenderContext::segmentThatUsesFileAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mDynamicFileCount) {
        return nullptr;
    }
    // sum is the number of slots in the segments already passed. With used segments of 2, 1 and 3
    // slots, index 2 fails [0, 2) and falls in [2, 3), giving the second segment.
    size_t sum = 0;
    for (DynamicSegmentComp* segment : mUsedSegments) {
        const size_t count = segment->replaceableSourceCount();
        if (static_cast<size_t>(index) >= sum && static_cast<size_t>(index) < sum + count) {
            return segment;
        }
        sum += count;
    }
    return nullptr;
}

// The layer is left at time 0; callers that want it later shift it with offsetLayerTime, while the
// entrance stays where it is.
RenderAVLayer* RenderContext::addCompLayer(RenderComp* comp)
{
    const std::string key = createCompSource(comp, Unique::GenerateID(), std::string());
    auto* layer = new RenderAVLayer(this);
    layer->setLayerId(Unique::GenerateID());
    addLayer(layer, false, LayerGroupContent);
    layer->setSourceID(key, true);
    layer->setLayerStartTime(TimeUnit(0ll, frameRate()));
    layer->setLayerInPoint(TimeUnit(0ll, frameRate()));
    // The composition may run at another frame rate than the main one, so its length is converted
    // first: 50 frames at 25 fps become 60 frames at 30 fps.
    layer->setLayerDuration(TimeUnit(comp->compDuration().convertFrameByFps(frameRate()), frameRate()));
    return layer;
}

// Makes a result with exactly one segment and one layer. A split video does not come through here,
// since its single result lists many pieces.
void RenderContext::recordResult(const JxReplaceableAssetInfo& file, DynamicSegmentComp* segment, RenderAVLayer* layer)
{
    DynamicConstructResult result;
    result.info = file;
    result.segments.push_back(segment);
    result.layers.push_back(layer);
    mConstructResults.push_back(std::move(result));
}

// A copy is placed rather than the segment itself, so the rotation can use one template segment
// repeatedly with different files. When null is returned, neither the cursor nor the used segments
// have changed. On success the copy is the last used segment, which placeSegment and splitVideo
// rely on.
RenderAVLayer* RenderContext::addNewSegmentLayer(TimeUnit& cursor, DynamicSegmentComp* segment,
    const std::vector<JxReplaceableAssetInfo>& files, std::vector<RenderAVLayer*>* layers)
{
    if (segment == nullptr) {
        return nullptr;
    }
    std::map<std::string, std::string> keys;
    auto* copy = dynamic_cast<DynamicSegmentComp*>(comp(duplicateCompWithReusedSource(segment, keys)));
    if (copy == nullptr) {
        JXLogError("Dynamic segment %s could not be copied", segment->name().c_str());
        return nullptr;
    }
    // The slots are loaded before the files are put in them, and both happen before addCompLayer
    // reads the duration of the copy.
    copy->loadSourceComps();
    copy->setReplaceableFiles(files, layers);
    copy->contentLoaded();

    // Worked out before the layer is added, because afterwards the layer itself would be counted
    // and layerCount() could no longer tell whether anything was there to go beneath.
    const bool beneath = copy->getDynamicStyle() == 1 && layerCount() > 0;
    RenderAVLayer* layer = addCompLayer(copy);
    if (beneath) {
        addLayer(layer, true, LayerGroupContent);
    }
    const double fps = config() != nullptr ? config()->frameRate() : frameRate();
    // The entrance duration is a frame count at the config's rate and delays the layer. With the
    // cursor at 2 s, 15 frames at 30 fps and a layer of 3 s, the layer starts at 2.5 s and the
    // cursor ends at 5.5 s.
    cursor += TimeUnit(static_cast<long long>(copy->entranceDuration()), fps);
    layer->offsetLayerTime(cursor);
    cursor += layer->layerDuration();
    mUsedSegments.push_back(copy);
    return layer;
}

void RenderContext::placeSegment(
    TimeUnit& cursor, DynamicSegmentComp* segment, const std::vector<JxReplaceableAssetInfo>& files)
{
    std::vector<RenderAVLayer*> layers;
    if (addNewSegmentLayer(cursor, segment, files, &layers) == nullptr) {
        return;
    }
    DynamicSegmentComp* copy = mUsedSegments.back();
    // Reads one layer per file, so callers pass exactly as many files as the segment has slots. A
    // segment without slots comes with no files and leaves no result.
    for (size_t i = 0; i < files.size(); ++i) {
        recordResult(files[i], copy, layers[i]);
    }
}

// Repeats one video over successive one-slot segments, each copy starting in the media where the
// previous piece left off. The rotation index is local, so the caller's own position is not moved
// by the number of pieces.
void RenderContext::splitVideo(TimeUnit& cursor, const JxReplaceableAssetInfo& file, size_t segmentIndex)
{
    double length = 0;
    if (Config* cfg = config()) {
        const std::shared_ptr<RenderSettings> settings = cfg->getSettings();
        const VideoSourceMetadata* metadata = settings ? settings->findVideoMetaData(file.path) : nullptr;
        if (metadata != nullptr) {
            // Without a stored duration the length comes from the frames: 300 frames at 30 fps
            // give 10 s. If that is unknown too, the length is 0, and without a clip end the first
            // piece is also the last.
            length = metadata->duration != 0 ? metadata->duration
                                             : (metadata->fps > 0 ? metadata->frameCount / metadata->fps : 0);
        }
    }
    // The pieces run over [clip start, clip end) of the media, or the whole media without clip marks.
    double offset = file.clipStart > kClipUnset ? file.clipStart : 0;
    const double end = file.clipEnd > kClipUnset ? file.clipEnd : length;
    // With pieces of 4 s and an end at 8.1 s, stop is 7.9 s. The second piece ends at 8 s, past
    // stop, so the remaining 0.1 s gets no piece of its own.
    const double stop = end - kSplitTolerance;

    DynamicConstructResult result;
    result.info = file;
    const size_t count = mDynamic.segments.size();
    size_t index = segmentIndex;
    size_t missed = 0;
    // missed counts unusable segments in a row. A full round without a one-slot segment that has a
    // replaceable layer ends the loop, which would otherwise spin forever.
    while (missed < count && result.segments.size() < kMaxSplitPieces) {
        DynamicSegmentComp* segment = mDynamic.segments[index % count];
        ++index;
        const std::vector<DynamicSourceComp*> slots = segment->getSources();
        RenderAVLayer* slotLayer = slots.size() == 1 ? slots.front()->getReplaceableLayer() : nullptr;
        if (slotLayer == nullptr) {
            ++missed;
            continue;
        }
        missed = 0;
        const double slotLength = slots.front()->duration();
        // The absolute value keeps a negative layer duration from moving the position in the media
        // backwards.
        const double layerLength = std::fabs(slotLayer->layerDuration().seconds());
        std::vector<RenderAVLayer*> layers;
        if (addNewSegmentLayer(cursor, segment, {file}, &layers) == nullptr) {
            break;
        }
        DynamicSegmentComp* copy = mUsedSegments.back();
        result.segments.push_back(copy);
        result.layers.push_back(layers.empty() ? nullptr : layers.front());
        AVSource* source = slotSource(copy);
        if (source != nullptr) {
            // The attributes are read, changed and written back, so that only the clip start
            // differs and the other settings of the file survive.
            JxReplaceableAssetInfo attributes = source->sourceExtraAttribute();
            attributes.clipStart = offset;
            source->setSourceExtraAttribute(attributes);
        }
        // A piece shows no more than the shorter of its slot and the layer inside it. From offset
        // 4 s, a 3 s layer in a 5 s slot ends at 7 s.
        const double pieceEnd = offset + std::min(layerLength, slotLength);
        if (pieceEnd > stop) {
            if (source != nullptr) {
                JxReplaceableAssetInfo attributes = source->sourceExtraAttribute();
                // The final slot can outlast what is left of the video, so looping is cleared on
                // this piece alone; earlier pieces keep the setting of the file.
                attributes.loop = 0;
                source->setSourceExtraAttribute(attributes);
            }
            break;
        }
        // The position also moves on by the entrance duration in seconds: a piece ending at 3 s
        // with 15 frames at 30 fps continues at 3.5 s. A frame rate of 0 gives infinity or NaN
        // here, which the finite test below catches.
        const double next = pieceEnd + copy->entranceDuration() / copy->frameRate();
        // A piece that shows no time of the video would be placed forever.
        if (!std::isfinite(next) || next - offset < kClipUnset) {
            JXLogWarn("Segment %s shows no time of video %s; the split ends", segment->name().c_str(),
                file.path.c_str());
            break;
        }
        offset = next;
    }
    // The whole video gives one result, whose segments and layers run in parallel, one pair per
    // piece.
    mConstructResults.push_back(std::move(result));
}

// Needs the final duration of the main composition, so it runs after setCompDuration. The layers
// share one source. Tiles of 100 frames over 250 start at 0, 100 and 200, and the last one is not
// trimmed.
void RenderContext::tile(RenderComp* comp, bool beneath)
{
    const std::string key = createCompSource(comp, Unique::GenerateID(), std::string());
    const double fps = frameRate();
    const TimeUnit length(comp->compDuration().convertFrameByFps(fps), fps);
    const long long total = compDuration().convertFrameByFps(fps);
    long long t = 0;
    // At least one layer is made even when the main composition is empty. The length test stops
    // after one tile of zero length, as t would never grow.
    do {
        auto* layer = new RenderAVLayer(this);
        layer->setLayerId(Unique::GenerateID());
        if (beneath) {
            insertLayerAt(layer, 0, LayerGroupContent);
        } else {
            addLayer(layer, false, LayerGroupContent);
        }
        layer->setSourceID(key, true);
        layer->setLayerStartTime(TimeUnit(t, fps));
        layer->setLayerInPoint(TimeUnit(t, fps));
        layer->setLayerDuration(length);
        t += length.convertFrameByFps(fps);
    } while (length.convertFrameByFps(fps) > 0 && t < total);
}

bool RenderContext::constructDynamicCompWithFiles(const std::vector<JxReplaceableAssetInfo>& files)
{
    Config* cfg = config();
    // The template type is a set of bits, so a template that combines dynamic with other kinds
    // passes as well.
    if (cfg == nullptr || (cfg->templateType() & TemplateTypeDynamic) == 0) {
        return false;
    }
    if (mDynamic.segments.empty() || files.empty()) {
        JXLogWarn("Dynamic template %s cannot be played: %s", cfg->folder().c_str(),
            mDynamic.segments.empty() ? "it has no segment to place the files in" : "no file was given");
        return false;
    }
    mUsedSegments.clear();
    mConstructResults.clear();
    mDynamicFileCount = files.size();

    // Runs of consecutive videos, as (first index, last index).
    std::vector<std::pair<size_t, size_t>> runs;
    // Both ends of a run are inclusive: video, video, image, video gives (0, 1) and (3, 3).
    // Without adaptVideo no runs are collected, and therefore no video is split.
    if (cfg->adaptVideo()) {
        for (size_t i = 0; i < files.size(); ++i) {
            if (!isVideoPath(files[i].path)) {
                continue;
            }
            if (!runs.empty() && runs.back().second + 1 == i) {
                runs.back().second = i;
            } else {
                runs.emplace_back(i, i);
            }
        }
    }

    DynamicSegmentComp* entrance = mDynamic.entrance;
    DynamicSegmentComp* exit = mDynamic.exit;
    for (DynamicSegmentComp* section : {entrance, exit}) {
        if (section != nullptr) {
            // Entrance and exit are shown themselves instead of being copied, so their slots are
            // loaded here, ahead of the slot counts read below.
            section->loadSourceComps();
        }
    }
    size_t totalSlots = 0;
    std::vector<DynamicSegmentComp*> oneSlot;
    for (DynamicSegmentComp* segment : mDynamic.segments) {
        segment->loadSourceComps();
        totalSlots += segment->replaceableSourceCount();
        if (segment->replaceableSourceCount() == 1) {
            oneSlot.push_back(segment);
        }
    }
    const long long fileCount = static_cast<long long>(files.size());
    const long long entranceCount = entrance != nullptr ? static_cast<long long>(entrance->replaceableSourceCount()) : 0;
    // Files from limit on are reserved for the exit. With 10 files, an entrance of 2 slots and an
    // exit of 1, limit is 9: files 2 to 8 go to the segments and file 9 to the exit. Signed, since
    // an exit with more slots than there are files makes it negative.
    const long long limit = fileCount - (exit != nullptr ? static_cast<long long>(exit->replaceableSourceCount()) : 0);
    TimeUnit cursor(0ll, frameRate());

    if (entrance != nullptr) {
        if (entrance->replaceableSourceCount() > 0 && limit >= 0) {
            std::vector<RenderAVLayer*> layers;
            entrance->setReplaceableFiles(files, &layers);
            mUsedSegments.push_back(entrance);
            // Results are recorded only when the files fill all the slots of the entrance. With
            // fewer, it still shows the files it got and counts as used.
            if (files.size() >= entrance->replaceableSourceCount()) {
                for (size_t i = 0; i < entrance->replaceableSourceCount(); ++i) {
                    recordResult(files[i], entrance, layers[i]);
                }
            }
        }
        RenderAVLayer* layer = addCompLayer(entrance);
        cursor += layer->layerDuration();
    }

    long long next = entranceCount;
    size_t segmentIndex = 0;
    const size_t segmentCount = mDynamic.segments.size();
    // If no segment had a slot, next would never advance, hence the test of totalSlots. Segments
    // without slots are fine beside others: they use no file, and the rotation moves on to one
    // that does.
    while (totalSlots > 0 && next < limit) {
        DynamicSegmentComp* segment = mDynamic.segments[segmentIndex % segmentCount];
        const long long s = static_cast<long long>(segment->replaceableSourceCount());
        bool inRun = false;
        for (const auto& run : runs) {
            // All files the segment would take must lie in one run. For the run (2, 5) and next 4,
            // two slots need files 4 and 5 and match; three slots would need file 6 and do not.
            inRun = inRun
                || (static_cast<long long>(run.first) <= next && static_cast<long long>(run.second) >= next + s - 1);
        }
        // A segment without slots is placed without files and never splits a video.
        if (s > 0 && inRun && !oneSlot.empty()) {
            splitVideo(cursor, files[static_cast<size_t>(next)], segmentIndex % segmentCount);
            next += s;
        } else if (limit - next < s) {
            // Too few files are left for this segment. With 2 files for 3 slots, a two-slot
            // segment is tried first, then one-slot segments in turn, one per file; failing both,
            // the files stay out of the segments.
            DynamicSegmentComp* exact = getRandomSegmentSupportNumOfSource(static_cast<int>(limit - next));
            if (exact != nullptr) {
                placeSegment(cursor, exact, range(files, static_cast<size_t>(next), static_cast<size_t>(limit)));
            } else if (!oneSlot.empty()) {
                for (size_t k = 0; next + static_cast<long long>(k) < limit; ++k) {
                    const size_t at = static_cast<size_t>(next) + k;
                    placeSegment(cursor, oneSlot[k % oneSlot.size()], range(files, at, at + 1));
                }
            } else {
                JXLogWarn("Dynamic template: no segment takes the last %lld files", limit - next);
            }
            next = limit;
        } else {
            placeSegment(cursor, segment, range(files, static_cast<size_t>(next), static_cast<size_t>(next + s)));
            next += s;
        }
        ++segmentIndex;
    }

    if (exit != nullptr) {
        const size_t slots = exit->replaceableSourceCount();
        // The exit continues after the last file passed by the loop, which a large entrance can
        // push beyond limit. It may then get fewer files than slots and records no results, or get
        // none, yet its layer is added regardless.
        const size_t from = next > 0 ? static_cast<size_t>(next) : 0;
        if (slots > 0 && from < files.size()) {
            const std::vector<JxReplaceableAssetInfo> rest = range(files, from, files.size());
            std::vector<RenderAVLayer*> layers;
            exit->setReplaceableFiles(rest, &layers);
            mUsedSegments.push_back(exit);
            if (rest.size() >= slots) {
                for (size_t i = 0; i < slots; ++i) {
                    recordResult(rest[i], exit, layers[i]);
                }
            }
        }
        const bool beneath = exit->getDynamicStyle() == 1 && layerCount() > 0;
        RenderAVLayer* layer = addCompLayer(exit);
        if (beneath) {
            addLayer(layer, true, LayerGroupContent);
        }
        cursor += TimeUnit(static_cast<long long>(exit->entranceDuration()), cfg->frameRate());
        layer->offsetLayerTime(cursor);
        cursor += layer->layerDuration();
    }

    // Set before tiling, which reads this duration. The tiles come after all sections, so that the
    // background lands beneath and the foreground above everything already placed.
    setCompDuration(TimeUnit(cursor.convertFrameByFps(frameRate()), frameRate()), false);
    if (mDynamic.background != nullptr) {
        tile(mDynamic.background, true);
    }
    if (mDynamic.foreground != nullptr) {
        tile(mDynamic.foreground, false);
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
