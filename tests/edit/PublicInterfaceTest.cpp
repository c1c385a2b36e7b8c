/*
 * Guards two things about the track and composite interfaces: the order of their virtual
 * functions, and what creating or copying a track leaves behind. For the order, slotOf reads a
 * slot number out of a member function pointer, two tables collect those numbers as they are
 * initialised, and expectConsecutive walks a table comparing neighbours. That part builds no edit
 * at all. The other tests run on the GLTest fixture with a small edit and a sub-composite, call
 * through both, and look at the returned track and at the composite's own lookup. They share no
 * state, so each can run alone and in any order.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXRenderTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

// The virtual-table slot of a member function pointer; -1 when the function is not virtual. In the Itanium C++
// ABI the pointer of a virtual function holds 1 + its byte offset in the table.
template <class F> std::ptrdiff_t slotOf(F f)
{
    // A pointer to a member function is two machine words here: the function's address or its
    // table offset, then the adjustment to apply to this. An ABI that uses another size, such as a
    // single word, stops the build at this point instead of letting the code below read a layout
    // it does not know.
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium member function pointers");
    // Only words[0] is used to find the slot. words[1] takes the adjustment of this and is there
    // so that the whole pointer has somewhere to go.
    std::ptrdiff_t words[2];
    // C++ has no cast from a member function pointer to an integer, so the bytes are copied.
    // memcpy also avoids reading the pointer through an lvalue of another type, which would be
    // undefined behaviour.
    std::memcpy(words, &f, sizeof(words));
    // With 8-byte table entries, a first word of 1 gives (1 - 1) / 8 = slot 0, and 17 gives (17 -
    // 1) / 8 = slot 2. An even word has no mark in its low bit and gives -1, which no real slot
    // can equal. The cast on sizeof keeps the arithmetic signed; without it the division, and the
    // -1 beside it, would pass through an unsigned type.
    return (words[0] & 1) != 0 ? (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)) : -1;
}

// One row of a table: an operation and the place it was found at. The position of the row matters
// as much as its contents, since the check compares each row with the one above it.
struct Slot {
    // Used in failure messages only. It spells out the parameters because many operations are
    // overloaded, and the bare name would not tell which overload has moved.
    const char* name;
    // Counts table entries, not bytes, so two neighbouring functions differ by exactly 1 whatever
    // the size of a pointer. It is -1 when the function is not virtual.
    std::ptrdiff_t slot;
};

// Applications built against the interfaces call through these slots: each operation directly follows the one
// listed before it.
const Slot kCompositeSlots[] = {
    {"editManager()", slotOf(static_cast<NQJXEditManager* (NQJXComposite::*)()>(&NQJXComposite::editManager))},
    {"width()", slotOf(static_cast<int (NQJXComposite::*)()>(&NQJXComposite::width))},
    {"height()", slotOf(static_cast<int (NQJXComposite::*)()>(&NQJXComposite::height))},
    {"fps()", slotOf(static_cast<int (NQJXComposite::*)()>(&NQJXComposite::fps))},
    {"frames()", slotOf(static_cast<long long (NQJXComposite::*)()>(&NQJXComposite::frames))},
    {"duration()", slotOf(static_cast<double (NQJXComposite::*)()>(&NQJXComposite::duration))},
    {"contentMaxTime(bool)", slotOf(static_cast<double (NQJXComposite::*)(bool)>(&NQJXComposite::contentMaxTime))},
    {"uuid()", slotOf(static_cast<const std::string& (NQJXComposite::*)()>(&NQJXComposite::uuid))},
    {"addGroupAtIndex(int)",
        slotOf(static_cast<NQJXTrackGroup* (NQJXComposite::*)(int)>(&NQJXComposite::addGroupAtIndex))},
    {"group(const std::string&)",
        slotOf(static_cast<NQJXTrackGroup* (NQJXComposite::*)(const std::string&)>(&NQJXComposite::group))},
    {"groupAtIndex(int)", slotOf(static_cast<NQJXTrackGroup* (NQJXComposite::*)(int)>(&NQJXComposite::groupAtIndex))},
    {"moveGroupTo(const std::string&, int)",
        slotOf(static_cast<void (NQJXComposite::*)(const std::string&, int)>(&NQJXComposite::moveGroupTo))},
    {"deleteGroup(const std::string&)",
        slotOf(static_cast<void (NQJXComposite::*)(const std::string&)>(&NQJXComposite::deleteGroup))},
    {"groups()", slotOf(static_cast<const std::vector<NQJXTrackGroup*>& (NQJXComposite::*)()>(&NQJXComposite::groups))},
    {"setDurationInFrame(long long)",
        slotOf(static_cast<void (NQJXComposite::*)(long long)>(&NQJXComposite::setDurationInFrame))},
    {"setDuration(double)", slotOf(static_cast<void (NQJXComposite::*)(double)>(&NQJXComposite::setDuration))},
    {"setCurrentTime(double)", slotOf(static_cast<void (NQJXComposite::*)(double)>(&NQJXComposite::setCurrentTime))},
    {"setCurrentFrame(long long)",
        slotOf(static_cast<bool (NQJXComposite::*)(long long)>(&NQJXComposite::setCurrentFrame))},
    {"isComeToEnd()", slotOf(static_cast<bool (NQJXComposite::*)()>(&NQJXComposite::isComeToEnd))},
    {"stepForward()", slotOf(static_cast<void (NQJXComposite::*)()>(&NQJXComposite::stepForward))},
    {"currentFrame()", slotOf(static_cast<long long (NQJXComposite::*)()>(&NQJXComposite::currentFrame))},
    {"draw()", slotOf(static_cast<void (NQJXComposite::*)()>(&NQJXComposite::draw))},
    {"draw(bool)", slotOf(static_cast<void (NQJXComposite::*)(bool)>(&NQJXComposite::draw))},
    {"outputTexture()", slotOf(static_cast<unsigned int (NQJXComposite::*)()>(&NQJXComposite::outputTexture))},
    {"createMediaTrack(const NQJXResource&, double, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXMediaTrack* (NQJXComposite::*)(const NQJXResource&, double, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createMediaTrack))},
    {"createMediaTrack(const NQJXResource&, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXMediaTrack* (NQJXComposite::*)(const NQJXResource&, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createMediaTrack))},
    {"createMediaTrack(const NQJXResource&, double)",
        slotOf(static_cast<NQJXMediaTrack* (NQJXComposite::*)(const NQJXResource&, double)>(
            &NQJXComposite::createMediaTrack))},
    {"createMediaTrack(const NQJXResource&)",
        slotOf(static_cast<NQJXMediaTrack* (NQJXComposite::*)(const NQJXResource&)>(&NQJXComposite::createMediaTrack))},
    {"createStickerTrack(const NQJXResource&, double, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXStickerTrack* (NQJXComposite::*)(const NQJXResource&, double, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createStickerTrack))},
    {"createStickerTrack(const NQJXResource&, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXStickerTrack* (NQJXComposite::*)(const NQJXResource&, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createStickerTrack))},
    {"createStickerTrack(const NQJXResource&, double)",
        slotOf(static_cast<NQJXStickerTrack* (NQJXComposite::*)(const NQJXResource&, double)>(
            &NQJXComposite::createStickerTrack))},
    {"createStickerTrack(const NQJXResource&)",
        slotOf(static_cast<NQJXStickerTrack* (NQJXComposite::*)(const NQJXResource&)>(
            &NQJXComposite::createStickerTrack))},
    {"createTextTrack(double, NQJX_ERROR_CODE*)",
        slotOf(
            static_cast<NQJXTextTrack* (NQJXComposite::*)(double, NQJX_ERROR_CODE*)>(&NQJXComposite::createTextTrack))},
    {"createTextTrack(double)",
        slotOf(static_cast<NQJXTextTrack* (NQJXComposite::*)(double)>(&NQJXComposite::createTextTrack))},
    {"createAudioTrack(const NQJXResource&, double, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXAudioTrack* (NQJXComposite::*)(const NQJXResource&, double, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createAudioTrack))},
    {"createAudioTrack(const NQJXResource&, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXAudioTrack* (NQJXComposite::*)(const NQJXResource&, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createAudioTrack))},
    {"createAudioTrack(const NQJXResource&, double)",
        slotOf(static_cast<NQJXAudioTrack* (NQJXComposite::*)(const NQJXResource&, double)>(
            &NQJXComposite::createAudioTrack))},
    {"createAudioTrack(const NQJXResource&)",
        slotOf(static_cast<NQJXAudioTrack* (NQJXComposite::*)(const NQJXResource&)>(&NQJXComposite::createAudioTrack))},
    {"createAdjustmentTrack(double, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXAdjustmentTrack* (NQJXComposite::*)(double, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createAdjustmentTrack))},
    {"createAdjustmentTrack(unsigned, unsigned, double, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXAdjustmentTrack* (NQJXComposite::*)(unsigned, unsigned, double, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createAdjustmentTrack))},
    {"createAdjustmentTrack(double)",
        slotOf(static_cast<NQJXAdjustmentTrack* (NQJXComposite::*)(double)>(&NQJXComposite::createAdjustmentTrack))},
    {"createAdjustmentTrack(unsigned, unsigned, double)",
        slotOf(static_cast<NQJXAdjustmentTrack* (NQJXComposite::*)(unsigned, unsigned, double)>(
            &NQJXComposite::createAdjustmentTrack))},
    {"createTemplateTrack(const NQJXResource&, double, bool, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXTemplateTrack* (NQJXComposite::*)(const NQJXResource&, double, bool, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createTemplateTrack))},
    {"createSmartTrack(NQJXSmartTrackType, const std::string&, unsigned, unsigned, double, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXSmartTrack* (NQJXComposite::*)(NQJXSmartTrackType, const std::string&, unsigned,
                unsigned, double, NQJX_ERROR_CODE*)>(&NQJXComposite::createSmartTrack))},
    {"createSmartTrack(NQJXSmartTrackType, const std::string&, double, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXSmartTrack* (NQJXComposite::*)(NQJXSmartTrackType, const std::string&, double,
                NQJX_ERROR_CODE*)>(&NQJXComposite::createSmartTrack))},
    {"createSmartTrack(NQJXSmartTrackType, const std::string&, unsigned, unsigned, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXSmartTrack* (NQJXComposite::*)(NQJXSmartTrackType, const std::string&, unsigned,
                unsigned, NQJX_ERROR_CODE*)>(&NQJXComposite::createSmartTrack))},
    {"createSmartTrack(NQJXSmartTrackType, const std::string&)",
        slotOf(static_cast<NQJXSmartTrack* (NQJXComposite::*)(NQJXSmartTrackType, const std::string&)>(
            &NQJXComposite::createSmartTrack))},
    {"createTrackFromJson(const std::string&, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXTrack* (NQJXComposite::*)(const std::string&, NQJX_ERROR_CODE*)>(
            &NQJXComposite::createTrackFromJson))},
    {"deleteTrack(const std::string&)",
        slotOf(static_cast<void (NQJXComposite::*)(const std::string&)>(&NQJXComposite::deleteTrack))},
    {"cloneTrack(const std::string&)",
        slotOf(static_cast<NQJXTrack* (NQJXComposite::*)(const std::string&)>(&NQJXComposite::cloneTrack))},
    {"cloneTrack(NQJXTrack*)",
        slotOf(static_cast<NQJXTrack* (NQJXComposite::*)(NQJXTrack*)>(&NQJXComposite::cloneTrack))},
    {"track(const std::string&)",
        slotOf(static_cast<NQJXTrack* (NQJXComposite::*)(const std::string&)>(&NQJXComposite::track))},
    {"tracks()",
        slotOf(static_cast<const std::map<std::string, NQJXTrack*>& (NQJXComposite::*)()>(&NQJXComposite::tracks))},
    {"hitTest(float, float)",
        slotOf(static_cast<NQJXTrack* (NQJXComposite::*)(float, float)>(&NQJXComposite::hitTest))},
    {"hitTest(float, float, NQJXTrackType)",
        slotOf(static_cast<NQJXTrack* (NQJXComposite::*)(float, float, NQJXTrackType)>(&NQJXComposite::hitTest))},
    {"hitTestEx(float, float)",
        slotOf(static_cast<std::vector<NQJXTrack*> (NQJXComposite::*)(float, float)>(&NQJXComposite::hitTestEx))},
    {"hitTestEx(float, float, NQJXTrackType)",
        slotOf(static_cast<std::vector<NQJXTrack*> (NQJXComposite::*)(float, float, NQJXTrackType)>(
            &NQJXComposite::hitTestEx))},
};
// As with the composite's table, each static_cast picks one overload; the address of an overloaded
// name is ambiguous without it. It also pins the signature: changing a return type or a parameter
// makes the row fail to compile, before any slot is compared. A new virtual function declared
// between two of these operations pushes the later one along and fails the test, so a row added
// here has to sit where the function sits in the virtual table. Functions before the first row or
// after the last one go unnoticed.
const Slot kRenderTrackSlots[] = {
    {"trackPosition()", slotOf(static_cast<NQJXVec2 (NQJXRenderTrack::*)()>(&NQJXRenderTrack::trackPosition))},
    {"trackScale()", slotOf(static_cast<NQJXVec2 (NQJXRenderTrack::*)()>(&NQJXRenderTrack::trackScale))},
    {"trackRotation()", slotOf(static_cast<float (NQJXRenderTrack::*)()>(&NQJXRenderTrack::trackRotation))},
    {"trackOpacity()", slotOf(static_cast<float (NQJXRenderTrack::*)()>(&NQJXRenderTrack::trackOpacity))},
    {"trackTransform()", slotOf(static_cast<NQJXAffine (NQJXRenderTrack::*)()>(&NQJXRenderTrack::trackTransform))},
    {"setTrackOpacity(float)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(float)>(&NQJXRenderTrack::setTrackOpacity))},
    {"setTrackPosition(float, float)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(float, float)>(&NQJXRenderTrack::setTrackPosition))},
    {"setTrackScale(float, float)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(float, float)>(&NQJXRenderTrack::setTrackScale))},
    {"setTrackRotation(float)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(float)>(&NQJXRenderTrack::setTrackRotation))},
    {"setTrackTransform(const NQJXAffine&)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(const NQJXAffine&)>(&NQJXRenderTrack::setTrackTransform))},
    {"fitToComposite(bool, int)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(bool, int)>(&NQJXRenderTrack::fitToComposite))},
    {"addKeyframeData(NQJXKeyframeType, long long, const NQJXVariant&, NQJXProgressInterpolatorType)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(NQJXKeyframeType, long long, const NQJXVariant&,
                NQJXProgressInterpolatorType)>(&NQJXRenderTrack::addKeyframeData))},
    {"addKeyframeData(NQJXKeyframeType, long long, const NQJXVariant&, NQJXVec2, NQJXVec2)",
        slotOf(
            static_cast<bool (NQJXRenderTrack::*)(NQJXKeyframeType, long long, const NQJXVariant&, NQJXVec2, NQJXVec2)>(
                &NQJXRenderTrack::addKeyframeData))},
    {"setKeyframeData(NQJXKeyframeType, long long, const NQJXVariant&)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(NQJXKeyframeType, long long, const NQJXVariant&)>(
            &NQJXRenderTrack::setKeyframeData))},
    {"setKeyframeInterpolator(NQJXKeyframeType, long long, NQJXProgressInterpolatorType)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(NQJXKeyframeType, long long, NQJXProgressInterpolatorType)>(
            &NQJXRenderTrack::setKeyframeInterpolator))},
    {"setKeyframeInterpolator(NQJXKeyframeType, long long, NQJXVec2, NQJXVec2)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(NQJXKeyframeType, long long, NQJXVec2, NQJXVec2)>(
            &NQJXRenderTrack::setKeyframeInterpolator))},
    {"keyframeInterpolateRatio(NQJXKeyframeType, long long, NQJXVariant&, NQJXVariant&)",
        slotOf(static_cast<float (NQJXRenderTrack::*)(NQJXKeyframeType, long long, NQJXVariant&, NQJXVariant&)>(
            &NQJXRenderTrack::keyframeInterpolateRatio))},
    {"removeKeyframeData(NQJXKeyframeType, long long)",
        slotOf(
            static_cast<void (NQJXRenderTrack::*)(NQJXKeyframeType, long long)>(&NQJXRenderTrack::removeKeyframeData))},
    {"keyframeSize(NQJXKeyframeType)",
        slotOf(static_cast<int (NQJXRenderTrack::*)(NQJXKeyframeType)>(&NQJXRenderTrack::keyframeSize))},
    {"keyframes(NQJXKeyframeType)",
        slotOf(static_cast<std::map<long long, NQJXKeyFrameData> (NQJXRenderTrack::*)(NQJXKeyframeType)>(
            &NQJXRenderTrack::keyframes))},
    {"clearKeyFrames(NQJXKeyframeType)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(NQJXKeyframeType)>(&NQJXRenderTrack::clearKeyFrames))},
    {"editableStreamPaths()",
        slotOf(static_cast<std::vector<NQJXEditableStreamEntry> (NQJXRenderTrack::*)()>(
            &NQJXRenderTrack::editableStreamPaths))},
    {"addKeyframeDataByPath(const std::string&, long long, const NQJXVariant&, NQJXProgressInterpolatorType)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&, long long, const NQJXVariant&,
                NQJXProgressInterpolatorType)>(&NQJXRenderTrack::addKeyframeDataByPath))},
    {"addKeyframeDataByPath(const std::string&, long long, const NQJXVariant&, NQJXVec2, NQJXVec2)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&, long long, const NQJXVariant&, NQJXVec2,
                NQJXVec2)>(&NQJXRenderTrack::addKeyframeDataByPath))},
    {"setKeyframeDataByPath(const std::string&, long long, const NQJXVariant&)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&, long long, const NQJXVariant&)>(
            &NQJXRenderTrack::setKeyframeDataByPath))},
    {"setKeyframeInterpolatorByPath(const std::string&, long long, NQJXProgressInterpolatorType)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&, long long, NQJXProgressInterpolatorType)>(
            &NQJXRenderTrack::setKeyframeInterpolatorByPath))},
    {"setKeyframeInterpolatorByPath(const std::string&, long long, NQJXVec2, NQJXVec2)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&, long long, NQJXVec2, NQJXVec2)>(
            &NQJXRenderTrack::setKeyframeInterpolatorByPath))},
    {"removeKeyframeDataByPath(const std::string&, long long)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(const std::string&, long long)>(
            &NQJXRenderTrack::removeKeyframeDataByPath))},
    {"clearKeyFramesByPath(const std::string&)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(const std::string&)>(&NQJXRenderTrack::clearKeyFramesByPath))},
    {"keyframeSizeByPath(const std::string&)",
        slotOf(static_cast<int (NQJXRenderTrack::*)(const std::string&)>(&NQJXRenderTrack::keyframeSizeByPath))},
    {"keyframesByPath(const std::string&)",
        slotOf(static_cast<std::map<long long, NQJXKeyFrameData> (NQJXRenderTrack::*)(const std::string&)>(
            &NQJXRenderTrack::keyframesByPath))},
    {"keyframeInterpolateRatioByPath(const std::string&, long long, NQJXVariant&, NQJXVariant&)",
        slotOf(static_cast<float (NQJXRenderTrack::*)(const std::string&, long long, NQJXVariant&, NQJXVariant&)>(
            &NQJXRenderTrack::keyframeInterpolateRatioByPath))},
    {"verticalFlippedTrack()",
        slotOf(static_cast<bool (NQJXRenderTrack::*)()>(&NQJXRenderTrack::verticalFlippedTrack))},
    {"horizontalFlippedTrack()",
        slotOf(static_cast<bool (NQJXRenderTrack::*)()>(&NQJXRenderTrack::horizontalFlippedTrack))},
    {"setTrackVerticalFlip(bool)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(bool)>(&NQJXRenderTrack::setTrackVerticalFlip))},
    {"setTrackHorizontalFlip(bool)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(bool)>(&NQJXRenderTrack::setTrackHorizontalFlip))},
    {"trackWidth()", slotOf(static_cast<int (NQJXRenderTrack::*)()>(&NQJXRenderTrack::trackWidth))},
    {"trackHeight()", slotOf(static_cast<int (NQJXRenderTrack::*)()>(&NQJXRenderTrack::trackHeight))},
    {"trackHitTest(float, float)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(float, float)>(&NQJXRenderTrack::trackHitTest))},
    {"addFilter(const NQJXResource&, double, int, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXFilterEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, int, NQJX_ERROR_CODE*)>(
            &NQJXRenderTrack::addFilter))},
    {"addFilter(const NQJXResource&, double, int)",
        slotOf(static_cast<NQJXFilterEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, int)>(
            &NQJXRenderTrack::addFilter))},
    {"addFilterByCopy(NQJXFilterEffect*, int, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXFilterEffect* (NQJXRenderTrack::*)(NQJXFilterEffect*, int, NQJX_ERROR_CODE*)>(
            &NQJXRenderTrack::addFilterByCopy))},
    {"addFilterByCopy(NQJXFilterEffect*, int)",
        slotOf(static_cast<NQJXFilterEffect* (NQJXRenderTrack::*)(NQJXFilterEffect*, int)>(
            &NQJXRenderTrack::addFilterByCopy))},
    {"removeFilter(const std::string&)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&)>(&NQJXRenderTrack::removeFilter))},
    {"getFilter(const std::string&)",
        slotOf(static_cast<NQJXFilterEffect* (NQJXRenderTrack::*)(const std::string&)>(&NQJXRenderTrack::getFilter))},
    {"getFilters(std::vector<NQJXFilterEffect*>&)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(std::vector<NQJXFilterEffect*>&)>(&NQJXRenderTrack::getFilters))},
    {"numFilters()", slotOf(static_cast<size_t (NQJXRenderTrack::*)()>(&NQJXRenderTrack::numFilters))},
    {"addAnimation(const NQJXResource&, double, int, NQJX_ERROR_CODE*)",
        slotOf(
            static_cast<NQJXAnimationEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, int, NQJX_ERROR_CODE*)>(
                &NQJXRenderTrack::addAnimation))},
    {"addAnimation(const NQJXResource&, double, int)",
        slotOf(static_cast<NQJXAnimationEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, int)>(
            &NQJXRenderTrack::addAnimation))},
    {"addAnimationByCopy(NQJXAnimationEffect*, int, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXAnimationEffect* (NQJXRenderTrack::*)(NQJXAnimationEffect*, int, NQJX_ERROR_CODE*)>(
            &NQJXRenderTrack::addAnimationByCopy))},
    {"addAnimationByCopy(NQJXAnimationEffect*, int)",
        slotOf(static_cast<NQJXAnimationEffect* (NQJXRenderTrack::*)(NQJXAnimationEffect*, int)>(
            &NQJXRenderTrack::addAnimationByCopy))},
    {"removeAnimation(const std::string&)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&)>(&NQJXRenderTrack::removeAnimation))},
    {"getAnimation(const std::string&)",
        slotOf(static_cast<NQJXAnimationEffect* (NQJXRenderTrack::*)(const std::string&)>(
            &NQJXRenderTrack::getAnimation))},
    {"getAnimations(std::vector<NQJXAnimationEffect*>&)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(std::vector<NQJXAnimationEffect*>&)>(
            &NQJXRenderTrack::getAnimations))},
    {"numAnimations()", slotOf(static_cast<size_t (NQJXRenderTrack::*)()>(&NQJXRenderTrack::numAnimations))},
    {"addVideoEffect(const NQJXResource&, double, int, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXVideoEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, int, NQJX_ERROR_CODE*)>(
            &NQJXRenderTrack::addVideoEffect))},
    {"addVideoEffect(const NQJXResource&, double, int)",
        slotOf(static_cast<NQJXVideoEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, int)>(
            &NQJXRenderTrack::addVideoEffect))},
    {"addVideoEffect(const NQJXResource&, double, NQJXEffectSizeAdaptType, int, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXVideoEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, NQJXEffectSizeAdaptType,
                int, NQJX_ERROR_CODE*)>(&NQJXRenderTrack::addVideoEffect))},
    {"addVideoEffect(const NQJXResource&, double, NQJXEffectSizeAdaptType, int)",
        slotOf(static_cast<NQJXVideoEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, NQJXEffectSizeAdaptType,
                int)>(&NQJXRenderTrack::addVideoEffect))},
    {"addVideoEffectByCopy(NQJXVideoEffect*, int, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXVideoEffect* (NQJXRenderTrack::*)(NQJXVideoEffect*, int, NQJX_ERROR_CODE*)>(
            &NQJXRenderTrack::addVideoEffectByCopy))},
    {"addVideoEffectByCopy(NQJXVideoEffect*, int)",
        slotOf(static_cast<NQJXVideoEffect* (NQJXRenderTrack::*)(NQJXVideoEffect*, int)>(
            &NQJXRenderTrack::addVideoEffectByCopy))},
    {"removeVideoEffect(const std::string&)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&)>(&NQJXRenderTrack::removeVideoEffect))},
    {"getVideoEffect(const std::string&)",
        slotOf(
            static_cast<NQJXVideoEffect* (NQJXRenderTrack::*)(const std::string&)>(&NQJXRenderTrack::getVideoEffect))},
    {"getVideoEffects(std::vector<NQJXVideoEffect*>&)",
        slotOf(
            static_cast<void (NQJXRenderTrack::*)(std::vector<NQJXVideoEffect*>&)>(&NQJXRenderTrack::getVideoEffects))},
    {"numVideoEffects()", slotOf(static_cast<size_t (NQJXRenderTrack::*)()>(&NQJXRenderTrack::numVideoEffects))},
    {"addGenericEffect(NQJXGenericEffectType, double, int, NQJX_ERROR_CODE*)",
        slotOf(
            static_cast<NQJXGenericEffect* (NQJXRenderTrack::*)(NQJXGenericEffectType, double, int, NQJX_ERROR_CODE*)>(
                &NQJXRenderTrack::addGenericEffect))},
    {"addGenericEffect(NQJXGenericEffectType, double, int)",
        slotOf(static_cast<NQJXGenericEffect* (NQJXRenderTrack::*)(NQJXGenericEffectType, double, int)>(
            &NQJXRenderTrack::addGenericEffect))},
    {"addGenericEffectByCopy(NQJXGenericEffect*, int, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXGenericEffect* (NQJXRenderTrack::*)(NQJXGenericEffect*, int, NQJX_ERROR_CODE*)>(
            &NQJXRenderTrack::addGenericEffectByCopy))},
    {"addGenericEffectByCopy(NQJXGenericEffect*, int)",
        slotOf(static_cast<NQJXGenericEffect* (NQJXRenderTrack::*)(NQJXGenericEffect*, int)>(
            &NQJXRenderTrack::addGenericEffectByCopy))},
    {"removeGenericEffect(const std::string&)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&)>(&NQJXRenderTrack::removeGenericEffect))},
    {"getGenericEffect(const std::string&)",
        slotOf(static_cast<NQJXGenericEffect* (NQJXRenderTrack::*)(const std::string&)>(
            &NQJXRenderTrack::getGenericEffect))},
    {"getGenericEffects(std::vector<NQJXGenericEffect*>&)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(std::vector<NQJXGenericEffect*>&)>(
            &NQJXRenderTrack::getGenericEffects))},
    {"numGenericEffects()", slotOf(static_cast<size_t (NQJXRenderTrack::*)()>(&NQJXRenderTrack::numGenericEffects))},
    {"addTrackAnimation(const NQJXResource&, double, int, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXTrackAnimationEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, int,
                NQJX_ERROR_CODE*)>(&NQJXRenderTrack::addTrackAnimation))},
    {"addTrackAnimation(const NQJXResource&, double, int)",
        slotOf(static_cast<NQJXTrackAnimationEffect* (NQJXRenderTrack::*)(const NQJXResource&, double, int)>(
            &NQJXRenderTrack::addTrackAnimation))},
    {"addTrackAnimationByCopy(NQJXTrackAnimationEffect*, int, NQJX_ERROR_CODE*)",
        slotOf(static_cast<NQJXTrackAnimationEffect* (NQJXRenderTrack::*)(NQJXTrackAnimationEffect*, int,
                NQJX_ERROR_CODE*)>(&NQJXRenderTrack::addTrackAnimationByCopy))},
    {"addTrackAnimationByCopy(NQJXTrackAnimationEffect*, int)",
        slotOf(static_cast<NQJXTrackAnimationEffect* (NQJXRenderTrack::*)(NQJXTrackAnimationEffect*, int)>(
            &NQJXRenderTrack::addTrackAnimationByCopy))},
    {"getTrackAnimation(const std::string&)",
        slotOf(static_cast<NQJXTrackAnimationEffect* (NQJXRenderTrack::*)(const std::string&)>(
            &NQJXRenderTrack::getTrackAnimation))},
    {"removeTrackAnimation(const std::string&)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const std::string&)>(&NQJXRenderTrack::removeTrackAnimation))},
    {"getTrackAnimations(std::vector<NQJXTrackAnimationEffect*>&)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(std::vector<NQJXTrackAnimationEffect*>&)>(
            &NQJXRenderTrack::getTrackAnimations))},
    {"numTrackAnimationEffects()",
        slotOf(static_cast<size_t (NQJXRenderTrack::*)()>(&NQJXRenderTrack::numTrackAnimationEffects))},
    {"hasTransition()", slotOf(static_cast<bool (NQJXRenderTrack::*)()>(&NQJXRenderTrack::hasTransition))},
    {"setTransition(const NQJXResource&, double, NQJX_ERROR_CODE*)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const NQJXResource&, double, NQJX_ERROR_CODE*)>(
            &NQJXRenderTrack::setTransition))},
    {"setTransition(const NQJXResource&, double)",
        slotOf(static_cast<bool (NQJXRenderTrack::*)(const NQJXResource&, double)>(&NQJXRenderTrack::setTransition))},
    {"removeTransition()", slotOf(static_cast<void (NQJXRenderTrack::*)()>(&NQJXRenderTrack::removeTransition))},
    {"setTransitionDuration(double)",
        slotOf(static_cast<void (NQJXRenderTrack::*)(double)>(&NQJXRenderTrack::setTransitionDuration))},
    {"transitionDuration()", slotOf(static_cast<double (NQJXRenderTrack::*)()>(&NQJXRenderTrack::transitionDuration))},
    {"transitionResource()",
        slotOf(static_cast<NQJXResource (NQJXRenderTrack::*)()>(&NQJXRenderTrack::transitionResource))},
};

// Checks that the slots of a table rise by one from row to row. Taking the array by reference lets
// the compiler deduce N, so rows can be added without keeping a count. The first row has no fixed
// number to match: the run may start anywhere in the virtual table, and only the distances between
// neighbours count.
template <size_t N> void expectConsecutive(const Slot (&table)[N])
{
    // Each row is measured against its neighbour, not against the start, so one inserted function
    // gives one failure and not a failure for every row after it. For slots 5, 6, 8, 9 only the
    // third row fails (8 where 7 is expected); 9 follows 8 and passes. The EXPECT macros let the
    // loop go on, so one run shows every break in the table.
    for (size_t i = 0; i < N; ++i) {
        // This separate check names the real cause when a function has lost its virtual. Its -1
        // also upsets the comparisons around it: after slot 6 the row fails because 7 is expected,
        // and the next row is then expected at slot 0.
        EXPECT_GE(table[i].slot, 0) << table[i].name << " is not virtual";
        // The first row has nothing before it. Without this guard i - 1 would wrap around, as
        // size_t is unsigned, and index far outside the table.
        if (i > 0) {
            // The message names both rows, because the break lies between them: either of the two
            // may have moved, or something may have come in between.
            EXPECT_EQ(table[i].slot, table[i - 1].slot + 1) << table[i].name << " after " << table[i - 1].name;
        }
    }
}

} // namespace

// A plain TEST without the GLTest fixture, since no edit, track or drawing is needed: the slot
// numbers were worked out when the tables were initialised, and the body only reads them.
TEST(PublicInterfaceTest, CompositeAndRenderTrackOperationsTakeTheirSlotsInOrder)
{
    // The two tables are checked apart from each other. They describe different classes, so the
    // last slot of one has no relation to the first slot of the other.
    expectConsecutive(kCompositeSlots);
    expectConsecutive(kRenderTrackSlots);
}

// Through the composite interface of the edit and of a sub-composite: a track object of a document makes a
// registered track in no group; text that is no track object is refused with its code.
TEST_F(GLTest, CompositeInterfaceCreatesTracksFromTheirJson)
{
    // The edit is a local object, so it is destroyed when the test body ends, which googletest
    // guarantees to be before the fixture's TearDown. Whatever GLTest sets up is therefore still
    // there while the edit is taken down.
    NQJXEditManager edit(NQJXOptions(64, 48, 25), false, 0, -1);
    // The pointer is used only while edit is alive, and the test never deletes it. The ASSERT
    // below stops the test on null, as the loop calls through this pointer.
    NQJXComposite* sub = edit.createComposite(64, 48, 50, nullptr);
    ASSERT_NE(sub, nullptr);
    // This track serves only to obtain a valid document; it is gone before any track is made from
    // that text. Its length of 2.0 is what the rebuilt tracks are measured against further down.
    NQJXTextTrack* source = edit.createTextTrack(2.0);
    ASSERT_NE(source, nullptr);
    source->setContent("hello");
    // The text has to be taken while the track still exists, as source must not be used once
    // deleteTrack has run.
    std::string json = source->toJsonString();
    // Kept as a string of its own, not as a reference. The id is needed after the track has been
    // deleted, and it is also the argument of the very call that deletes it.
    const std::string id = source->trackId();
    // Frees the id in the edit. The document carries the same id, and a composite that already
    // holds it refuses the document, as the last refused row shows; without this line the first
    // pass of the loop would get null.
    edit.deleteTrack(id);

    // The cast gives both list elements one type, which a braced list in a range-based for needs,
    // and makes both calls go through NQJXComposite. The order matters for what is shown: when sub
    // has its turn, edit already holds a track with this id, and sub must still accept the
    // document. An id therefore has to be unique within a composite, not across an edit and its
    // sub-composite.
    for (NQJXComposite* composite : {static_cast<NQJXComposite*>(&edit), sub}) {
        // Starts as a failure code so that success has to be written by the call. A call that left
        // the variable alone would fail the check for NQJX_NO_ERROR below.
        NQJX_ERROR_CODE error = NQJX_ERROR;
        NQJXTrack* made = composite->createTrackFromJson(json, &error);
        // Has to be an ASSERT because made is dereferenced in the lines that follow. The uuid in
        // the message tells which of the two composites failed.
        ASSERT_NE(made, nullptr) << composite->uuid();
        EXPECT_EQ(error, NQJX_NO_ERROR);
        // The new track takes the id stored in the document and does not get a fresh one. A copy
        // made by cloneTrack behaves the other way and has an id of its own.
        EXPECT_EQ(made->trackId(), id);
        EXPECT_EQ(made->trackType(), NQJXTrackTypeText);
        // Looking the id up must give the same object, not merely an equal one: the returned
        // pointer and the composite's registry refer to one track.
        EXPECT_EQ(composite->track(id), made);
        // Being registered in the composite and belonging to a group are separate matters. The
        // track can be found by its id although no group holds it yet.
        EXPECT_TRUE(made->groupId().empty());
        EXPECT_NEAR(made->trackDuration(), 2.0, 1e-3);
    }

    // The rows go from text that does not parse to text that is almost right. Text that is no
    // JSON, and JSON whose top level is an array, give NQJX_INVALID_JSON. Once the top level is an
    // object the code is the general NQJX_ERROR, whether the type is a number, a string that is
    // not accepted with nothing beside it, or the document is sound but its id is in use.
    const struct {
        // Inside the struct this name hides the outer json. The last row of the initialiser lies
        // outside the struct, so json there means the text of the source track, which is copied
        // into the row.
        std::string json;
        NQJX_ERROR_CODE code;
    } refused[] = {
        {"not json", NQJX_INVALID_JSON}, {"[1]", NQJX_INVALID_JSON}, {R"({"type":7})", NQJX_ERROR},
        {R"({"type":"0"})", NQJX_ERROR}, {json, NQJX_ERROR}, // its id is taken now
    };
    // Only edit is tried here. The last row depends on the loop above having left a track with
    // this id in it; run before that loop, the same text would be accepted.
    for (const auto& c : refused) {
        // The reverse of the loop above: it starts as success, so a refusal that returned null
        // without setting a code would be caught.
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        // Counted anew for each row, so the check does not depend on how many tracks the edit
        // holds at this point, and a row that wrongly added one would not make the later rows fail
        // too.
        const size_t before = edit.tracks().size();
        // EXPECT is enough because the result is never dereferenced, and the remaining rows still
        // run after a failure. The text of the row is printed to tell which one it was.
        EXPECT_EQ(edit.createTrackFromJson(c.json, &error), nullptr) << c.json;
        EXPECT_EQ(error, c.code) << c.json;
        // A refusal must leave nothing behind: a track that was registered before the error was
        // found would show up here as one more entry.
        EXPECT_EQ(edit.tracks().size(), before) << c.json;
    }
}

// A track of any kind is copied into another composite; an adjustment track keeps its own size.
TEST_F(GLTest, CompositeCopiesAdjustmentTracksOfAnotherComposite)
{
    // The edit is the target of the copy and the sub-composite below is where the original lives,
    // so the track crosses from one composite to another inside one edit.
    NQJXEditManager edit(NQJXOptions(64, 48, 25), false, 0, -1);
    // Its size differs on purpose from both the edit's 64 by 48 and the track's 16 by 12. If all
    // three were equal, a copy that took its size from a composite could not be told from one that
    // kept its own.
    NQJXComposite* sub = edit.createComposite(32, 24, 50, nullptr);
    ASSERT_NE(sub, nullptr);
    // Three arguments choose the overload that takes a width, a height and a duration. The
    // overload with a duration alone is given no size, so it could not show that a size of the
    // track's own survives the copy.
    NQJXAdjustmentTrack* source = sub->createAdjustmentTrack(16, 12, 1.5);
    ASSERT_NE(source, nullptr);
    // Moves the track away from the start, so that a copy which lost its position and began at 0
    // would fail the check of the display time.
    source->moveToTime(0.5);

    // Called on the composite that is to receive the copy, not on the one that owns the source.
    // The overload taking a track is used, so the source is handed over directly and not named by
    // its id.
    NQJXTrack* copy = edit.cloneTrack(source);
    ASSERT_NE(copy, nullptr);
    // The copy needs an id of its own, and every lookup below relies on that: with a shared id,
    // asking sub for it would find the source instead of null.
    EXPECT_NE(copy->trackId(), source->trackId());
    EXPECT_EQ(copy->trackType(), NQJXTrackTypeAdjustment);
    // The owner is compared by uuid, which shows that the copy belongs to the edit it was
    // requested from and not to the composite of its source.
    EXPECT_EQ(copy->composite()->uuid(), edit.uuid());
    EXPECT_EQ(edit.track(copy->trackId()), copy);
    // Together with the line above, this shows the copy is registered in the target alone; copying
    // leaves no second entry in the composite it came from.
    EXPECT_EQ(sub->track(copy->trackId()), nullptr);
    EXPECT_TRUE(copy->groupId().empty());
    // Position and duration are compared with a tolerance of 1e-3 because they are floating-point
    // times. The check still catches a copy that is off by a hundredth of a second.
    EXPECT_NEAR(copy->trackDisplayTime(), 0.5, 1e-3);
    EXPECT_NEAR(copy->trackDuration(), 1.5, 1e-3);
    // cloneTrack returns the general NQJXTrack, while the size is read through the adjustment
    // track's type. The dynamic_cast also proves the object's real class, which the trackType
    // value alone does not, and it gives null on a mismatch, so the ASSERT must come before the
    // size is read.
    auto* adjustment = dynamic_cast<NQJXAdjustmentTrack*>(copy);
    ASSERT_NE(adjustment, nullptr);
    // The expected 16 by 12 is the source's size. A copy fitted to the edit would give 64 by 48,
    // and one that took the size of the source's composite 32 by 24.
    EXPECT_EQ(adjustment->trackWidth(), 16);
    EXPECT_EQ(adjustment->trackHeight(), 12);
}
