/*
 * Turns the sound of videos inside a template into tracks of the audio engine. manageSourceAudio
 * drops the tracks it made before, asks the main comp when each source plays, and has
 * addSourceAudio cut each audible window into pieces and register them. If the template starts
 * after its display time, the registered tracks are then repeated backwards to fill the gap. The
 * two free functions do the arithmetic and touch no engine state.
 */
#include "edit/NQTemplateSourceAudio.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/AudioTrackManager.h"
#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "edit/NQAudioManager.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTemplateTrackImpl.h"
#include "media/AVSource.h"
#include "media/AudioResource.h"
#include "media/VideoResource.h"
#include "runtime/RenderManager.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using NQVideoEngine::Audio::AudioTrackInfo;
using NQVideoEngine::Audio::AudioTrackManager;
using namespace NQVideoEngine::Core;

// Works on timeline seconds. The examples below use a window from 0 to 10 with natural length 4,
// head 1, tail 1, all offsets 0 and normal speed.
std::vector<NQSourceAudioPiece> NQSourceAudioPieces(const TimeData& window, bool timeExtend, double trackStartTime)
{
    std::vector<NQSourceAudioPiece> pieces;
    // A stretch of 0 or less (a window without a stretching layer) plays at normal speed.
    const double stretch
        = window.extendStretch > 0.0 && std::isfinite(window.extendStretch) ? window.extendStretch : 1.0;
    const double speed = 1.0 / stretch;
    // Timeline moment at which the file's time 0 falls: a window at 5 that starts 2 s into the
    // file gives 3.
    const double A = window.inPoint - window.startOffset;
    const auto add = [&](double start, double in, double out, double rate) {
        NQSourceAudioPiece piece;
        piece.start = start;
        piece.inPoint = in;
        piece.outPoint = out;
        piece.speed = rate;
        pieces.push_back(piece);
    };
    const std::shared_ptr<LayerTimeExtendData>& E = window.extendData;
    // A window whose length already equals the natural one needs no cutting and is played as a
    // single piece.
    const bool cut = timeExtend && E && E->separation == 0 && E->type != LayerTimeExtendData::Custom
        && !JxSecondsEqual(window.outPoint - window.inPoint, window.extendDuration, true);
    if (!cut) {
        add(A, window.inPoint, window.outPoint, speed);
        return pieces;
    }
    const double start = window.inPoint;
    const double end = window.outPoint;
    const double head = E->inExtent;
    const double tail = E->outExtent;
    // From here h is the end of the head and o the natural end of the layer: 1 and 4 in the
    // example.
    const double base = window.extendStartTime + window.extendInOffset + trackStartTime;
    const double h = base + head;
    const double o = base + window.extendDuration;
    if (head > 0 && h > start) {
        add(A, start, std::min(end, h), speed);
    }
    if (tail > 0 && end > h) {
        // The tail is moved later by the added length: it starts at 0 - (4 - 10) = 6, so the span
        // 9 to 10 plays seconds 3 to 4 of the file.
        add(A - (o - end), std::max({h, end - tail, start}), end, speed);
    }
    // When head and tail fill the window there is no room for a middle piece.
    if (!(end > h + tail)) {
        return pieces;
    }
    const double middleIn = std::max(start, h);
    const double middleOut = end - tail;
    // Natural end of the middle, 3 in the example.
    const double m = o - tail;
    switch (E->type) {
    case LayerTimeExtendData::OneShot:
        // The middle plays once, from 1 to 3, and is silent until the tail at 9.
        add(A, middleIn, std::min(m, middleOut), speed);
        break;
    case LayerTimeExtendData::TimeLoop: {
        // Length of one repeat, here 2. Without a positive step the loop below would never
        // advance.
        const double q = m - h;
        if (!(q > 0)) {
            break;
        }
        double s = h;
        double e = m;
        double st = A;
        int count = 0;
        do {
            // Repeats that end before the window starts are stepped over and do not count towards
            // the limit.
            if (e > start) {
                if (++count > kMaxSourceAudioPieces) {
                    JXLogError("template source audio: a looped window gives more than %d pieces; the rest is cut",
                        kMaxSourceAudioPieces);
                    break;
                }
                // The example gives 1 to 3, 3 to 5, 5 to 7 and 7 to 9, with starts 0, 2, 4 and 6;
                // the last repeat is trimmed at the tail.
                add(st, std::max(s, start), std::min(e, middleOut), speed);
            }
            s += q;
            e += q;
            st += q;
        } while (middleOut > s);
        break;
    }
    case LayerTimeExtendData::Stretch: {
        // Natural middle over stretched middle: 2 / 8 = 0.25, used as an extra playback rate.
        const double r = (window.extendDuration - head - tail) / (end - base - head - tail);
        // A middle that has no length of its own cannot be stretched to the window.
        if (!(r > 0) || !std::isfinite(r)) {
            break;
        }
        // The start is chosen so that the file position is continuous at h: 1 - 1 / 0.25 = -3, and
        // at time 1 the file is at 4 * 0.25 = 1, where the head stopped.
        add(A + (h - A) - (h - A) / r, middleIn, middleOut, speed * r);
        break;
    }
    default:
        add(A, middleIn, middleOut, speed);
        break;
    }
    return pieces;
}

// The body runs before the test, so a valid period gives at least one shift. A gap of 5 with
// period 2 gives 2, 4 and 6.
std::vector<double> NQSourceAudioRepeatShifts(double gap, double period)
{
    std::vector<double> shifts;
    if (!(period > 0) || !std::isfinite(period) || !std::isfinite(gap)) {
        return shifts;
    }
    double k = 0;
    do {
        if (static_cast<int>(shifts.size()) >= kMaxSourceAudioPieces) {
            JXLogError("template source audio: more than %d repeats; the rest is cut", kMaxSourceAudioPieces);
            break;
        }
        k += period;
        shifts.push_back(k);
    } while (gap > k);
    return shifts;
}

// Rebuilds from nothing on every call, so it can be called after any change to timing, group,
// enabling or content. Old tracks go first, which means an ungrouped, disabled or unrendered
// template ends up with no source sound.
void NQTemplateTrackImpl::manageSourceAudio()
{
    NQEditManagerInternal* session = editManager();
    NQAudioManagerImpl* audio = session != nullptr ? session->editAudioManager() : nullptr;
    if (audio == nullptr) {
        return;
    }
    AudioTrackManager* M = audio->engineTrackManager();
    for (const auto& entry : mSourceAudioTracks) {
        M->removeTrack(entry.first);
    }
    for (const std::string& id : mLoopAudioTrackIds) {
        M->removeTrack(id);
    }
    mSourceAudioTracks.clear();
    mLoopAudioTrackIds.clear();
    if (groupId().empty() || !enabled() || mCurrentRender == nullptr || mCurrentRender->mainComp == nullptr) {
        return;
    }
    RenderComp* main = mCurrentRender->mainComp;
    RenderManager* R = main->manager();
    if (R == nullptr) {
        return;
    }
    TimeData root;
    root.inPoint = trackDisplayTime();
    root.outPoint = trackDisplayTime() + trackDuration();
    root.startOffset = trackOffsetTime();
    root.clipStart = -1;
    root.clipEnd = -1;
    root.loop = false;
    root.volume = 1.0f;
    // Zero makes NQSourceAudioPieces fall back to normal speed unless a layer sets its own
    // stretch.
    root.extendStretch = 0;
    std::map<std::string, std::vector<TimeData>> spans;
    main->sourceTimeRange(spans, root, nullptr, false, false);
    for (const auto& entry : spans) {
        AVSource* S = R->source(entry.first);
        if (S == nullptr || S->fileType() != AVFileTypeVideo) {
            continue;
        }
        auto* video = dynamic_cast<VideoResource*>(S->resource());
        if (video == nullptr || !video->audio || !video->audio->isValid()) {
            continue;
        }
        for (const TimeData& window : entry.second) {
            // Silent windows get no engine track at all.
            if (window.volume > 0) {
                addSourceAudio(M, S, window);
            }
        }
    }
    if (!(trackStartTime() > trackDisplayTime())) {
        return;
    }
    const double gap = trackStartTime() - trackDisplayTime();
    // With display time 0, duration 10 and start time 4, the gap is 4 and the period 6, so one
    // shift of 6 is enough.
    const double period = trackDisplayTime() + trackDuration() - trackStartTime();
    for (double k : NQSourceAudioRepeatShifts(gap, period)) {
        // Repeats are kept in their own set, so this loop copies only the original pieces and
        // never a repeat.
        for (const auto& entry : mSourceAudioTracks) {
            const NQVideoEngine::Audio::AudioTrack* found = M->getTrackInfo(entry.first);
            if (found == nullptr) {
                continue;
            }
            AudioTrackInfo info = *found;
            // The copy must not carry the id of the track it was taken from.
            info.id.clear();
            info.startTime = static_cast<float>(info.startTime - k);
            info.inPoint = static_cast<float>(info.inPoint - k);
            info.outPoint = static_cast<float>(info.outPoint - k);
            if (info.outPoint > trackDisplayTime()) {
                if (info.inPoint < trackDisplayTime()) {
                    // Only the audible span is trimmed. A piece from 4 to 10 shifted by 6 becomes
                    // -2 to 4, then 0 to 4, and startTime still places the file 2 s in when it
                    // began at 4.
                    info.inPoint = static_cast<float>(trackDisplayTime());
                }
                mLoopAudioTrackIds.insert(M->addTrack(info, nullptr));
            }
        }
    }
}

// One window may give several engine tracks; they share its file, clip range, volume and loop flag
// and are each recorded under their own id with that window.
void NQTemplateTrackImpl::addSourceAudio(AudioTrackManager* M, const AVSource* S, const TimeData& T)
{
    for (const NQSourceAudioPiece& piece : NQSourceAudioPieces(T, mTimeExtend, trackStartTime())) {
        AudioTrackInfo info;
        info.filePath = S->mainFile();
        info.subsectionStart = static_cast<float>(T.clipStart);
        info.subsectionEnd = static_cast<float>(T.clipEnd);
        info.gain = T.volume;
        info.speed = static_cast<float>(piece.speed);
        info.loop = T.loop;
        info.startTime = static_cast<float>(piece.start);
        info.inPoint = static_cast<float>(piece.inPoint);
        info.outPoint = static_cast<float>(piece.outPoint);
        const std::string id = M->addTrack(info, nullptr);
        if (!id.empty() && mSourceAudioTracks.count(id) == 0) {
            mSourceAudioTracks.emplace(id, T);
        }
    }
}

} // namespace NQEdit
