/*
 * Reads templates made of sections and lays a list of replacement files out over them. The
 * constructor parses the sections, works out which source keys of the entrance, exit and segments
 * files can replace, and gathers the assets related to each such key. setReplaceFile then gives
 * the first files to the entrance, the last to the exit and the rest to the segments in turn, and
 * may spread one video over several segments. The outcome is held as starts by composition name,
 * an ordered list of sections, a slot for the files, and a new frame count.
 */
#include "template/jx2/JX2_ConfigUtils_Dynamic.h"

#include "core/FileManager.h"
#include "core/StringUtil.h"
#include "core/corelog.h"
#include "media/FFVideoReader.h"
#include "template/jx2/JX2_Utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace NQVideoEngine {
namespace Core {

namespace {

using CompPtr = std::shared_ptr<JX2_ConfigUtils::CompData>;

// Root members that hold compositions. The walker prefixes the names in these, so a section parsed
// by the constructor but absent here would keep names and sources that no longer match the assets.
const char* const kSections[] = {"sources", "others", "segments", "entrance", "exit", "foreground", "background"};

// Frames a section takes on the timeline, and by which it starts late; negative values count as 0.
uint64_t durationFrames(const JX2_ConfigUtils::CompData& comp)
{
    return comp.duration > 0 ? static_cast<uint64_t>(comp.duration) : 0;
}

uint64_t timeFrames(const JX2_ConfigUtils::CompData& comp)
{
    return comp.time > 0 ? static_cast<uint64_t>(comp.time) : 0;
}

uint64_t addFrames(uint64_t a, uint64_t b)
{
    // The comparison subtracts instead of adding, so it cannot overflow itself. A sum too large
    // for the type stays at the maximum and does not wrap round to a small position.
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Seconds of frames at fps; 0 when the rate gives no length.
double seconds(double frames, double fps)
{
    // A very small rate can make the quotient infinite, which is why the result is tested as well
    // as the rate.
    const double value = fps > 0 ? frames / fps : 0;
    return std::isfinite(value) ? value : 0;
}

bool isVideoFile(const std::string& path)
{
    // Goes by the extension alone, in any letter case; the file is not opened.
    const std::string extension = StringUtil::strToLower(FileManager::suffix(path));
    return extension == "mp4" || extension == "mov" || extension == "m4a" || extension == "avi";
}

// n of a UI key base + "." + n; false when the key has another form.
bool numberedKey(const std::string& uiKey, std::string& base, uint64_t& number)
{
    // "photo.2" gives the base "photo" and the number 2, while "photo", "photo.x" and "photo.1.2"
    // are refused. On false, number may already have been changed and must not be used.
    std::vector<std::string> pieces;
    JX2_Utils::split(uiKey, pieces, ".");
    // Longer numbers can never be reached by the count of related layers.
    if (pieces.size() != 2 || pieces[1].size() > 18) {
        return false;
    }
    number = 0;
    for (const char c : pieces[1]) {
        if (c < '0' || c > '9') {
            return false;
        }
        // At most 18 digits get this far, so the value always fits in 64 bits.
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    base = pieces[0];
    return true;
}

} // namespace

// The state of one placement of files.
struct JX2_ConfigUtils_Dynamic::Placer {
    explicit Placer(JX2_ConfigUtils_Dynamic& owner)
        : reader(owner)
    {
    }

    // Appends comp at the current position; the index of its ordered entry, or -1 when the number of
    // placements is used up (sections that must appear, forced, are always placed).
    long place(const CompPtr& comp, bool force = false, bool keepEntry = false)
    {
        // The limit is tested before anything changes, so a refused section leaves the position
        // and both lists as they were. The message is logged once per placement run.
        if (!force && reader.mOrderedComps.size() >= kMaxPlacements) {
            if (!full) {
                JXLogError("Dynamic template: placement stopped after %zu sections", reader.mOrderedComps.size());
            }
            full = true;
            return -1;
        }
        // With the position at 100, a section that starts 10 late and lasts 50 frames begins at
        // 110 and moves the position to 160.
        const uint64_t start = addFrames(position, timeFrames(*comp));
        record(comp, start, keepEntry);
        position = addFrames(start, durationFrames(*comp));
        // An index is returned because the list grows with later placements, which could
        // invalidate a pointer to the entry.
        return static_cast<long>(reader.mOrderedComps.size()) - 1;
    }

    // Adds comp to both views of the layout: the starts filed by name and the ordered list. With
    // keepEntry, a name that is already filed gets no further start, but the ordered list still
    // gains an entry. The position is left to the caller.
    void record(const CompPtr& comp, uint64_t start, bool keepEntry)
    {
        const auto entry = reader.mPlacements.find(comp->name);
        if (entry == reader.mPlacements.end()) {
            reader.mPlacements.emplace(comp->name, Placement(comp, {start}));
        } else if (!keepEntry) {
            entry->second.second.push_back(start);
        }
        OrderedComp ordered;
        ordered.comp = comp;
        ordered.start = static_cast<double>(start);
        reader.mOrderedComps.push_back(ordered);
    }

    // Appends one slot for each of the first count replace keys. getRelatedAssetForFile looks
    // slots up by file index, so callers must add them in the order in which the files are taken.
    void addSlots(const CompPtr& comp, size_t count)
    {
        for (size_t k = 0; k < count; ++k) {
            reader.mFileSlots.emplace_back(comp, static_cast<int32_t>(k));
        }
    }

    JX2_ConfigUtils_Dynamic& reader;
    // Frame at which the next section would begin if it did not start late.
    uint64_t position = 0;
    // Set when a section was refused for want of room; it ends the loop over the files.
    bool full = false;
};

JX2_ConfigUtils_Dynamic::JX2_ConfigUtils_Dynamic(
    const std::string& text, rapidjson::Document& document, bool summaryOnly, bool resolveConflicts)
{
    // Runs inside loadCommon, before any section is parsed. It uses nothing of the reader itself.
    const Walker walker = [](ConflictResolver& resolver) {
        for (const char* section : kSections) {
            resolver.rewriteMember(section);
        }
        // "offsets" is keyed by composition names.
        const auto offsets = resolver.document().FindMember("offsets");
        if (offsets != resolver.document().MemberEnd() && offsets->value.IsObject()) {
            for (auto& member : offsets->value.GetObject()) {
                resolver.rewriteValue(member.name);
            }
        }
    };
    // False for a summary, which then skips everything up to checkValid.
    if (loadCommon(text, document, summaryOnly, resolveConflicts, walker)) {
        const auto expand = document.FindMember("expand");
        if (expand != document.MemberEnd() && expand->value.IsInt()) {
            mFillType = expand->value.GetInt();
        }

        // Read before the sections, because the offsets are applied as each section arrives. The
        // keys were prefixed along with the composition names, so the two still match.
        std::map<std::string, std::pair<int32_t, int32_t>> offsetMap; // name to (time, style)
        const auto offsets = document.FindMember("offsets");
        if (offsets != document.MemberEnd() && offsets->value.IsObject()) {
            for (const auto& member : offsets->value.GetObject()) {
                std::pair<int32_t, int32_t> offset(0, 0);
                const rapidjson::Value& value = member.value;
                // A plain integer is the time with style 0, so 10 means the same as an object with
                // only "time" set to 10.
                if (value.IsInt()) {
                    offset.first = value.GetInt();
                } else if (value.IsObject()) {
                    const auto time = value.FindMember("time");
                    const auto style = value.FindMember("style");
                    if (time != value.MemberEnd() && time->value.IsInt()) {
                        offset.first = time->value.GetInt();
                    }
                    if (style != value.MemberEnd() && style->value.IsInt()) {
                        offset.second = style->value.GetInt();
                    }
                }
                offsetMap[std::string(member.name.GetString(), member.name.GetStringLength())] = offset;
            }
        }
        // Applies the offsets to a section that takes a place on the timeline. Sources, others,
        // foreground and background do not pass through here and keep a time of 0.
        const auto placed = [&offsetMap](const CompPtr& comp) {
            comp->used = true;
            const auto offset = offsetMap.find(comp->name);
            if (offset != offsetMap.end()) {
                comp->time = offset->second.first;
                comp->style = offset->second.second;
            }
            // The values are only reported and stay negative in the record; durationFrames and
            // timeFrames take them as 0.
            if (comp->time < 0 || comp->duration < 0) {
                JXLogWarn("Dynamic section %s: negative time or duration taken as 0", comp->name.c_str());
            }
        };
        parseDynamicComps(document, "entrance", [&](const CompPtr& comp) {
            placed(comp);
            // If "entrance" is an array, its last record wins; the same holds for the exit,
            // foreground and background.
            mEntrance = comp;
        });
        parseDynamicComps(document, "exit", [&](const CompPtr& comp) {
            placed(comp);
            mExit = comp;
        });
        // Lookups go by name, and emplace keeps the first composition of a name.
        parseDynamicComps(document, "sources", [this](const CompPtr& comp) { mSources.emplace(comp->name, comp); });
        parseDynamicComps(document, "others", [this](const CompPtr& comp) { mOthers.emplace(comp->name, comp); });
        parseDynamicComps(document, "segments", [&](const CompPtr& comp) {
            placed(comp);
            mSegments.push_back(comp);
        });
        parseDynamicComps(document, "foreground", [this](const CompPtr& comp) { mForegroundComp = comp; });
        parseDynamicComps(document, "background", [this](const CompPtr& comp) { mBackgroundComp = comp; });
        parseAssets(document);

        std::vector<CompPtr> sections;
        if (mEntrance) {
            sections.push_back(mEntrance);
        }
        if (mExit) {
            sections.push_back(mExit);
        }
        sections.insert(sections.end(), mSegments.begin(), mSegments.end());
        // Comes after all parsing, since it looks up sources, others, assets and the layers by
        // source. Within the loop, replaceKeys must be filled first, because the related assets
        // are listed by the index of the key.
        for (const CompPtr& section : sections) {
            computeReplaceNum(section, section->replaceKeys);
            processSegmentSourceRelatedAsset(section);
        }
    }
    // Also runs for a summary, where no compositions were read and only the summary values count.
    checkValid();
}

JX2_ConfigUtils::DynamicKind JX2_ConfigUtils_Dynamic::kind()
{
    DynamicKind kind;
    kind.create = [](const std::string& text, rapidjson::Document& document, bool summaryOnly,
                      bool resolveConflicts) -> JX2_ConfigUtils* {
        return new JX2_ConfigUtils_Dynamic(text, document, summaryOnly, resolveConflicts);
    };
    // The cast yields null for a reader of another kind, and the copy is then null too.
    kind.copy = [](const JX2_ConfigUtils& other) -> JX2_ConfigUtils* {
        const auto* dynamic = dynamic_cast<const JX2_ConfigUtils_Dynamic*>(&other);
        return dynamic != nullptr ? new JX2_ConfigUtils_Dynamic(*dynamic) : nullptr;
    };
    kind.setReplaceFile
        = [](JX2_ConfigUtils& reader, const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo) {
              if (auto* dynamic = dynamic_cast<JX2_ConfigUtils_Dynamic*>(&reader)) {
                  dynamic->setReplaceFile(files, adaptVideo);
              }
          };
    return kind;
}

// Accepts a single record or an array of them. The handler is called after the whole record has
// been read, so the name it looks at is final even when "name" comes last in the record.
void JX2_ConfigUtils_Dynamic::parseDynamicComps(
    const rapidjson::Value& root, const char* key, const std::function<void(const std::shared_ptr<CompData>&)>& handler)
{
    if (!root.IsObject()) {
        return;
    }
    const auto member = root.FindMember(key);
    if (member == root.MemberEnd()) {
        return;
    }
    if (member->value.IsObject()) {
        handler(parseComp(member->value));
    } else if (member->value.IsArray()) {
        for (const rapidjson::Value& record : member->value.GetArray()) {
            if (record.IsObject()) {
                handler(parseComp(record));
            }
        }
    }
}

// The composition to descend into through a layer, or null when the layer leads to no entry of
// mOthers, to one already visited, or too deep. The starting composition has depth 0, so the
// deepest one entered has depth kMaxNesting - 1, which bounds the recursion.
std::shared_ptr<JX2_ConfigUtils::CompData> JX2_ConfigUtils_Dynamic::otherToEnter(
    const LayerData& layer, const std::set<const CompData*>& visited, size_t depth) const
{
    const auto asset = mCompAssets.find(layer.source);
    if (asset == mCompAssets.end()) {
        return nullptr;
    }
    const auto other = mOthers.find(asset->second->name);
    if (other == mOthers.end() || visited.count(other->second.get()) != 0) {
        return nullptr;
    }
    if (depth + 1 >= kMaxNesting) {
        JXLogWarn("Composition nesting too deep: %s", other->second->name.c_str());
        return nullptr;
    }
    return other->second;
}

void JX2_ConfigUtils_Dynamic::computeReplaceNum(const std::shared_ptr<CompData>& comp, std::vector<std::string>& keys)
{
    // A composition seen once adds nothing new when seen again, so a visited set keeps the result and ends cycles.
    std::set<const CompData*> visited;
    computeReplaceNum(comp, keys, visited, 0);
}

// Walks the layers depth first, so the order of keys, and with it the order in which files fill
// the section, follows the layer order. If a section shows "logo", then a nested composition with
// "face" and "logo", then "sky", the keys are logo, face, sky.
void JX2_ConfigUtils_Dynamic::computeReplaceNum(const std::shared_ptr<CompData>& comp, std::vector<std::string>& keys,
    std::set<const CompData*>& visited, size_t depth)
{
    visited.insert(comp.get());
    for (const auto& layer : comp->layers) {
        const auto asset = mCompAssets.find(layer->source);
        if (asset == mCompAssets.end()) {
            continue;
        }
        // A source composition is a place for a file and is not entered. The key stored is that of
        // the asset, so two assets that name the same source count as two places.
        if (mSources.count(asset->second->name) != 0) {
            if (std::find(keys.begin(), keys.end(), layer->source) == keys.end()) {
                keys.push_back(layer->source);
            }
            continue;
        }
        if (const std::shared_ptr<CompData> other = otherToEnter(*layer, visited, depth)) {
            computeReplaceNum(other, keys, visited, depth + 1);
        }
    }
}

void JX2_ConfigUtils_Dynamic::collectUIKeyLayer(
    const std::shared_ptr<CompData>& comp, std::vector<std::shared_ptr<LayerData>>& layers)
{
    // Layers gathered twice change nothing: the first layer recorded under a number stays.
    std::set<const CompData*> visited;
    collectUIKeyLayer(comp, layers, visited, 0);
}

void JX2_ConfigUtils_Dynamic::collectUIKeyLayer(const std::shared_ptr<CompData>& comp,
    std::vector<std::shared_ptr<LayerData>>& layers, std::set<const CompData*>& visited, size_t depth)
{
    visited.insert(comp.get());
    for (const auto& layer : comp->layers) {
        // A layer with a UI key is both gathered and, when it leads to another composition,
        // entered.
        if (!layer->uiKey.empty()) {
            layers.push_back(layer);
        }
        if (const std::shared_ptr<CompData> other = otherToEnter(*layer, visited, depth)) {
            collectUIKeyLayer(other, layers, visited, depth + 1);
        }
    }
}

// Finds the assets that go with each replaceable key through numbered UI keys. If the layer
// showing a key has the UI key "photo", the layers "photo.1", "photo.2" and "photo.4" of the
// section give the assets of 1 and 2; the missing 3 ends the list.
void JX2_ConfigUtils_Dynamic::processSegmentSourceRelatedAsset(const std::shared_ptr<CompData>& comp)
{
    const std::vector<std::string>& keys = comp->replaceKeys;
    std::map<std::string, std::vector<size_t>> slotsByBase;
    for (size_t slot = 0; slot < keys.size(); ++slot) {
        const auto layers = mLayersBySource.find(keys[slot]);
        if (layers == mLayersBySource.end()) {
            continue;
        }
        // The first layer with a UI key settles the base name of the slot. Layers of every parsed
        // composition are searched here, not just those of this section.
        for (const auto& layer : layers->second) {
            if (!layer->uiKey.empty()) {
                slotsByBase[layer->uiKey].push_back(slot);
                break;
            }
        }
    }
    // relatedAssets stays empty in this case, so readers of it must check the index.
    if (slotsByBase.empty()) {
        return;
    }
    std::vector<std::shared_ptr<LayerData>> gathered;
    collectUIKeyLayer(comp, gathered);
    comp->relatedAssets.resize(keys.size());

    // One map per slot, ordered by number, so the layers may occur in the template in any order.
    // emplace keeps the first layer of a repeated number.
    std::vector<std::map<uint64_t, std::shared_ptr<LayerData>>> numbered(keys.size());
    for (const auto& layer : gathered) {
        std::string base;
        uint64_t number = 0;
        if (!numberedKey(layer->uiKey, base, number)) {
            continue;
        }
        const auto slots = slotsByBase.find(base);
        if (slots == slotsByBase.end()) {
            continue;
        }
        // Several slots can share one base name, and each of them gets the layer.
        for (const size_t slot : slots->second) {
            numbered[slot].emplace(number, layer);
        }
    }
    for (size_t slot = 0; slot < keys.size(); ++slot) {
        uint64_t counter = 1;
        for (const auto& [number, layer] : numbered[slot]) {
            if (number > counter) {
                break; // a gap ends the list
            }
            // The count starts at 1, so a layer numbered 0 is passed over without ending the list.
            if (number < counter) {
                continue;
            }
            const auto asset = mAssets.find(layer->source);
            if (asset != mAssets.end()) {
                comp->relatedAssets[slot].push_back(*asset->second);
            }
            // Counted even when the layer has no asset, so one missing asset does not cut off the
            // numbers after it.
            ++counter;
        }
    }
}

TemplateAsset JX2_ConfigUtils_Dynamic::getAssetByUIKey(const std::string& uiKey)
{
    // The order of search decides between layers with the same UI key: the others by name, then
    // the segments in template order, then entrance, exit, foreground and background. Sources are
    // not searched.
    std::vector<const CompData*> order;
    for (const auto& [name, comp] : mOthers) {
        order.push_back(comp.get());
    }
    for (const auto& comp : mSegments) {
        order.push_back(comp.get());
    }
    for (const CompPtr* section : {&mEntrance, &mExit, &mForegroundComp, &mBackgroundComp}) {
        if (*section) {
            order.push_back(section->get());
        }
    }
    for (const CompData* comp : order) {
        for (const auto& layer : comp->layers) {
            if (layer->uiKey != uiKey) {
                continue;
            }
            // The first matching layer settles the answer; if its asset is missing, the result is
            // an empty asset and the search does not go on.
            const auto asset = mAssets.find(layer->source);
            return asset != mAssets.end() ? *asset->second : TemplateAsset();
        }
    }
    return TemplateAsset();
}

std::vector<TemplateAsset> JX2_ConfigUtils_Dynamic::getRelatedAssetForFile(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mFileSlots.size()) {
        return {};
    }
    const FileSlot& slot = mFileSlots[static_cast<size_t>(index)];
    const auto& lists = slot.first->relatedAssets;
    // The list of related assets can be shorter than the replace keys, namely empty when no key
    // had a UI name.
    return static_cast<size_t>(slot.second) < lists.size() ? lists[static_cast<size_t>(slot.second)]
                                                           : std::vector<TemplateAsset>();
}

double JX2_ConfigUtils_Dynamic::videoFileLength(const std::string& path)
{
    FFVideoReader reader(path, ColorFormatNative, 1);
    const VideoSourceMetadata* metadata = reader.getMetadata();
    // A duration of 0 counts as unknown, and the length is then worked out from the frame count
    // and rate, which gives 0 when the rate is not above 0.
    if (metadata->duration != 0) {
        return metadata->duration;
    }
    return seconds(static_cast<double>(metadata->frameCount), metadata->fps);
}

bool JX2_ConfigUtils_Dynamic::setReplaceFile(const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo)
{
    // Refused before anything is cleared, so an earlier placement stays in force. The check also
    // comes before the count is narrowed to 32 bits.
    if (files.size() > kMaxReplaceFiles) {
        JXLogError("Dynamic template: %zu replacement files refused", files.size());
        return false;
    }
    const auto fileCount = static_cast<int32_t>(files.size());

    // Runs of consecutive video files, as (first index, last index).
    std::vector<std::pair<int32_t, int32_t>> runs;
    if (adaptVideo) {
        for (int32_t i = 0; i < fileCount; ++i) {
            if (!isVideoFile(files[static_cast<size_t>(i)].path)) {
                continue;
            }
            // Extends the last run when the previous file was a video too. Videos at 0, 1 and 3
            // with a picture at 2 give the runs (0, 1) and (3, 3).
            if (!runs.empty() && runs.back().second == i - 1) {
                runs.back().second = i;
            } else {
                runs.emplace_back(i, i);
            }
        }
    }

    // Starts and ordered sections are built anew; otherwise a second call would add to the layout
    // of the first.
    mPlacements.clear();
    mOrderedComps.clear();
    Placer placer(*this);
    const int32_t entranceSlots = mEntrance ? static_cast<int32_t>(mEntrance->replaceKeys.size()) : 0;
    const int32_t exitSlots = mExit ? static_cast<int32_t>(mExit->replaceKeys.size()) : 0;
    // With 10 files, an entrance of 1 slot and an exit of 2, next is 1 and last is 8: file 0 goes
    // to the entrance, files 1 to 7 to the segments, and 8 and 9 to the exit. With few files last
    // can fall below next or even 0, and the segments then get nothing.
    const int32_t last = fileCount - exitSlots; // files before the exit's
    int32_t next = entranceSlots; // the next file to place

    if (mEntrance) {
        placer.addSlots(mEntrance, mEntrance->replaceKeys.size());
        // Recorded directly at frame 0 and not through place(), so a late start set for the
        // entrance is not applied and the limit on placements is not tested.
        placer.record(mEntrance, 0, false);
        placer.position = durationFrames(*mEntrance);
    }

    std::vector<CompPtr> singleSlot;
    size_t slotSum = 0;
    for (const CompPtr& segment : mSegments) {
        slotSum += segment->replaceKeys.size();
        if (segment->replaceKeys.size() == 1) {
            singleSlot.push_back(segment);
        }
    }

    // Spreads video file over single-slot segments from the segment cursor on; false when none was placed.
    const auto spread = [&](int32_t file, size_t cursor) {
        const JxReplaceableAssetInfo& info = files[static_cast<size_t>(file)];
        // The part of the video to show runs from offset to end (seconds of the video).
        double offset = info.clipStart > 0.001 ? info.clipStart : 0;
        double end = 0;
        // A clip end of 0.001 or less counts as not set, and the length of the video is looked up;
        // mVideoLength, when set, takes the place of opening the file.
        if (info.clipEnd > 0.001) {
            end = info.clipEnd;
        } else {
            end = mVideoLength ? mVideoLength(info.path) : videoFileLength(info.path);
        }
        // On false the caller goes on to place the file in the ordinary way.
        if (!std::isfinite(end) || !(end > offset)) {
            JXLogWarn("Video %s has no usable length; it is not spread", info.path.c_str());
            return false;
        }
        // Not 0 here: spread is called only when some segment has a slot, so the remainder is
        // defined.
        const size_t count = mSegments.size();
        size_t index = cursor % count;
        size_t visited = 0;
        bool placedAny = false;
        // Until something is placed, one tour of the segments is enough to know that none fits.
        // After that the tour repeats until the video is used up, its offset stops moving or the
        // placements run out.
        while (placedAny || visited < count) {
            const CompPtr segment = mSegments[index];
            index = (index + 1) % count;
            ++visited;
            if (segment->replaceKeys.size() != 1) {
                continue;
            }
            // Leads from the segment's only key through its asset to the source composition, whose
            // layers tell how long the file is shown.
            const auto asset = mCompAssets.find(segment->replaceKeys[0]);
            const auto source = asset != mCompAssets.end() ? mSources.find(asset->second->name) : mSources.end();
            if (source == mSources.end() || source->second->layers.empty()) {
                continue;
            }
            const CompData& sourceComp = *source->second;
            auto chosen = std::find_if(sourceComp.layers.begin(), sourceComp.layers.end(),
                [](const auto& layer) { return layer->uiKey == "_source_img_" || layer->uiKey == "_dynamic_img_"; });
            // Without a layer marked for the image, the first layer stands in for it.
            if (chosen == sourceComp.layers.end()) {
                chosen = sourceComp.layers.begin();
            }
            if ((*chosen)->source.empty()) {
                continue;
            }
            const long placed = placer.place(segment);
            if (placed < 0) {
                break;
            }
            // The reference holds only until the next placement, which may move the list.
            OrderedComp& entry = mOrderedComps[static_cast<size_t>(placed)];
            entry.fileIndex = file;
            // In frames at the template's rate: an offset of 2 seconds at 25 frames per second
            // gives 50.
            entry.videoStart = mFps * offset;
            // The video is one file however many segments show it, so it gets a single slot, that
            // of the first segment.
            if (!placedAny) {
                placer.addSlots(segment, 1);
                placedAny = true;
            }
            // The shorter of the source composition's length and the layer's length is what the
            // viewer sees. The absolute value allows for a layer with a negative duration.
            const double shown = std::min(seconds(static_cast<double>(durationFrames(sourceComp)), sourceComp.fps),
                std::fabs((*chosen)->duration));
            // Tests whether the video ends within this segment. Leaving kSpreadTolerance aside, a
            // video of 10 seconds over segments that show 4 each starts at 0, 4 and 8; the third
            // would reach 12, so it gets a length of 2 seconds, or 50 frames at 25 per second, and
            // the spread ends.
            if (!(offset + shown <= end - kSpreadTolerance)) {
                entry.videoLength = (end - offset) * mFps;
                break;
            }
            const double moved = offset + shown + seconds(static_cast<double>(timeFrames(*segment)), segment->fps);
            // Without progress the loop would repeat the same part of the video until the
            // placements ran out.
            if (!(moved > offset) || !std::isfinite(moved)) {
                JXLogWarn(
                    "Segment %s shows no time of video %s; the spread ends", segment->name.c_str(), info.path.c_str());
                entry.videoLength = (end - offset) * mFps;
                break;
            }
            offset = moved;
        }
        return placedAny;
    };

    // With no slots in any segment next could never advance, so the loop must not start. This also
    // keeps mSegments from being empty at the remainder below.
    if (slotSum > 0 && next < last) {
        // The cursor moves on by one segment per turn, also after a spread that went over several.
        // The test of placer.full is needed because a refused placement leaves next unchanged.
        for (size_t cursor = 0; next < last && !placer.full; ++cursor) {
            const CompPtr& segment = mSegments[cursor % mSegments.size()];
            const auto slots = static_cast<int32_t>(std::min<size_t>(segment->replaceKeys.size(), INT32_MAX));
            if (adaptVideo && !runs.empty() && !singleSlot.empty()) {
                // The run with the largest first index not above the next file.
                const auto after = std::upper_bound(runs.begin(), runs.end(), next,
                    [](int32_t file, const std::pair<int32_t, int32_t>& run) { return file < run.first; });
                if (after != runs.begin()) {
                    const auto& run = *(after - 1);
                    // Index of the last file this segment would take; all of them must be videos.
                    // With a run (1, 4) and next at 3, a segment of 2 slots needs file 4 and leads
                    // to a spread, while one of 3 slots needs file 5 and is placed normally. The
                    // maximum covers a segment without slots.
                    const int64_t needed = std::max<int64_t>(next, int64_t(next) + slots - 1);
                    // A spread shows one file: the next file takes its place and no other is skipped.
                    if (run.second >= needed && spread(next, cursor)) {
                        ++next;
                        continue;
                    }
                }
            }
            const int32_t remaining = last - next;
            // A segment without slots always fits: it is placed and takes no file, and a later
            // segment moves next on.
            if (slots <= remaining) {
                if (placer.place(segment) >= 0) {
                    placer.addSlots(segment, static_cast<size_t>(slots));
                    next += slots;
                }
                continue;
            }
            // Too few files are left for this segment, so the first one with exactly that many
            // slots takes them, wherever the cursor stands.
            const auto exact = std::find_if(mSegments.begin(), mSegments.end(),
                [remaining](const CompPtr& s) { return s->replaceKeys.size() == static_cast<size_t>(remaining); });
            if (exact != mSegments.end()) {
                if (placer.place(*exact) >= 0) {
                    placer.addSlots(*exact, static_cast<size_t>(remaining));
                    next = last;
                }
            } else if (!singleSlot.empty()) {
                // No segment fits exactly, so the files go one by one to the single-slot segments
                // in turn, starting again from the first when there are more files than such
                // segments.
                for (size_t i = 0; next < last && placer.place(singleSlot[i % singleSlot.size()]) >= 0; ++i) {
                    placer.addSlots(singleSlot[i % singleSlot.size()], 1);
                    ++next;
                }
            } else {
                JXLogWarn("Dynamic template: no segment takes the last %d files", remaining);
                next = last;
            }
        }
    }

    if (mExit) {
        // Gives the exit a slot for each file left. With 2 files, an entrance of 1 slot and an
        // exit of 2, next is 1 and only the first exit slot is added. If the entrance alone has
        // more slots than there are files, all slots of the exit are added.
        for (int32_t i = 0; i < exitSlots && (next > fileCount || i < fileCount - next); ++i) {
            mFileSlots.emplace_back(mExit, i);
        }
        // Forced, so the exit appears even when the limit on placements was reached. An exit whose
        // name was already placed adds no second start under that name.
        placer.place(mExit, true, true);
    }
    // The position now stands at the end of the last section and replaces the "duration" read from
    // the document, so getDuration() follows the files.
    mFrameCount = static_cast<unsigned long>(placer.position);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
