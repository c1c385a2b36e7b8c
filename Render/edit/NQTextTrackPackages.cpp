// Text style packages, bubbles and text animations of a text track. Until the packages of those kinds and the
// bubble and animation holder exist, a resource that passes the checks is refused with -1 and the track keeps
// drawing plain styled text.
#include "core/corelog.h"
#include "edit/NQErrorReport.h"
#include "edit/NQTextTrackImpl.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// The common checks of a package request: -201 for an invalid resource, -202 for another kind.
bool checkResource(const NQJXResource& resource, int kind, NQJX_ERROR_CODE* error)
{
    // Validity is tested before the kind, so an invalid resource of the wrong kind reports -201
    // and not -202.
    if (!resource.isValid()) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    if (static_cast<int>(resource.resourceType()) != kind) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return false;
    }
    return true;
}

// Returns false in every case, so a caller can pass the result straight on as its own failure.
bool refuseUnsupported(const char* what, NQJX_ERROR_CODE* error)
{
    JXLogError("Text track: %s packages are not available", what);
    NQReportError(error, NQJX_ERROR);
    return false;
}

} // namespace

bool NQTextTrackImpl::setTextStyle(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    if (!checkResource(resource, NQJXResourceTypeTextStyle, error)) {
        return false;
    }
    // The track has not been touched by this point, so a failed request leaves the style in use as
    // it was.
    return refuseUnsupported("text style", error);
}

bool NQTextTrackImpl::setTextStyle(const NQJXResource& resource)
{
    return setTextStyle(resource, nullptr);
}

// Goes further than removeTextStyle: fill and stroke return to opaque white, the stroke width to 0
// and the stroke style to fill over stroke, besides dropping the package.
void NQTextTrackImpl::resetTextStyle()
{
    setFillColor(NQJXColor{1.0f, 1.0f, 1.0f, 1.0f});
    setStrokeColor(NQJXColor{1.0f, 1.0f, 1.0f, 1.0f});
    setStrokeWidth(0.0f);
    setStrokeStyle(NQJXTextStrokeStyleFillOverStrokeAll);
    applyStylePackage(std::string());
    mStylePackage.reset();
    mStylerState |= 2;
}

// Drops the package only; colours and stroke set on the track keep their values.
void NQTextTrackImpl::removeTextStyle()
{
    applyStylePackage(std::string());
    mStylePackage.reset();
    mStylerState |= 2;
}

NQJXResource NQTextTrackImpl::styleResource()
{
    return NQJXResource();
}

// Keeps the path and its presence flag in step: an empty path clears both, any other sets both.
// The text is marked changed in either case, even when the same path is given again.
void NQTextTrackImpl::applyStylePackage(const std::string& path)
{
    PerCharStyle& s = mData.style();
    if (path.empty()) {
        s.presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kStylePackage);
        s.stylePackage.clear();
    } else {
        s.stylePackage = path;
        s.presenceFlags |= PerCharStyle::kStylePackage;
    }
    markChanged(kMarkShape, true);
}

bool NQTextTrackImpl::setBubble(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    if (!checkResource(resource, NQJXResourceTypeTextBubble, error)) {
        return false;
    }
    return refuseUnsupported("text bubble", error);
}

bool NQTextTrackImpl::setBubble(const NQJXResource& resource)
{
    return setBubble(resource, nullptr);
}

void NQTextTrackImpl::removeBubble()
{
    // Clears just this bit and leaves the rest of the state. Calling it without a bubble is
    // allowed and still marks the text changed.
    mStylerState &= ~4;
    markChanged(kMarkShape, true);
}

NQJXResource NQTextTrackImpl::bubbleResource()
{
    return NQJXResource();
}

NQJXTextAnimationEffect* NQTextTrackImpl::addTextAnimation(
    const NQJXResource& resource, double, int, NQJX_ERROR_CODE* error)
{
    // The result is null on either path, so only the error code tells the cases apart: -201 or
    // -202 from the checks, -1 after they pass. Duration and index are not examined.
    if (checkResource(resource, NQJXResourceTypeTextAnimation, error)) {
        refuseUnsupported("text animation", error);
    }
    return nullptr;
}

NQJXTextAnimationEffect* NQTextTrackImpl::addTextAnimation(const NQJXResource& resource, double duration, int index)
{
    return addTextAnimation(resource, duration, index, nullptr);
}

NQJXTextAnimationEffect* NQTextTrackImpl::addTextAnimationByCopy(NQJXTextAnimationEffect*, int, NQJX_ERROR_CODE* error)
{
    // The source effect is not looked at; the same error is reported for every argument.
    NQReportError(error, NQJX_INVALID_RESOURCE);
    return nullptr;
}

NQJXTextAnimationEffect* NQTextTrackImpl::getTextAnimation(const std::string&)
{
    // Lookup, list, count and removal have to agree with each other: null, an empty list, 0 and
    // false all describe a track without animations.
    return nullptr;
}

std::vector<NQJXTextAnimationEffect*> NQTextTrackImpl::getTextAnimations()
{
    return {};
}

size_t NQTextTrackImpl::numTextAnimations()
{
    return 0;
}

bool NQTextTrackImpl::removeTextAnimation(const std::string&)
{
    return false;
}

} // namespace NQEdit
