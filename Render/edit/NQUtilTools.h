#pragma once

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>

#include "core/JsonText.h"
#include "edit/include/NQJXResource.h"
#include "edit/include/NQJXShape.h"
#include "edit/include/NQJXVariant.h"
#include "properties/JsonMembers.h"

namespace NQVideoEngine {
namespace Core {
class Path;
class PLPath;
class PLShape;
class PropertyValue;
class RenderLayer;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

// Stateless helpers of the editing layer: JSON of paths, shapes and extra data, engine paths, interpolation.
class NQUtilTools {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;
    using Value = rapidjson::Value;

    // One path object {"close","points","extra_points"}; the path must not be empty.
    static void NQSegmentPathToJson(const NQJXSegmentPath& path, Writer& writer);
    // An array with one object per non-empty path.
    static void NQShapeToJson(const NQJXShape& shape, Writer& writer);
    static NQJXSegmentPath CreatePathFromJson(const Value& object);
    static NQJXShape CreateShapeFromJson(const Value& array);

    // A number of a document: JSON has no NaN or infinity, and the writer would leave its key without a value,
    // so a non-finite value is refused (logged) and 0 written in its place.
    static void writeNumber(Writer& writer, double value);
    // writeNumber for a value held as a float, in its shortest decimal form (writeJsonFloat).
    static void writeNumber(Writer& writer, float value);
    // Key, then writeNumber.
    static void writeKeyNumber(Writer& writer, const char* key, double value);
    static void writeKeyNumber(Writer& writer, const char* key, float value);
    // Digits after the decimal point the editing document's writer keeps; further digits are cut off.
    static constexpr int kDocumentDecimals = 6;
    // writeNumber for a value computed from held ones (a time divided, then multiplied, by a speed): when the
    // writer cuts decimals, the rounding error of that arithmetic, which can leave the value a hair short of the
    // decimal it stands for, is allowed for first, so that the cut does not take a whole last digit off.
    static void writeComputedNumber(Writer& writer, double value);
    // The value the editing document reads back for value written with writeNumber, or with
    // writeComputedNumber; a value the document holds is returned unchanged.
    static double documentNumber(double value);
    static double documentComputedNumber(double value);
    // The path the editing document reads back for path: every number as the document holds it, the end
    // tangents a speed-curve object does not carry dropped; a path the document holds is returned unchanged.
    static NQJXSegmentPath documentPath(const NQJXSegmentPath& path);
    // A number a setter takes into the edit, and so into its document: false, with an error naming what
    // logged, when it is not finite or, with nonNegative, below 0.
    static bool acceptNumber(const char* what, double value, bool nonNegative);
    // The same for a value that must lie within low .. high.
    static bool acceptWithin(const char* what, double value, double low, double high);
    // The latest time, in seconds, an edit, a track or an effect may start at or last: frame counts of such times
    // stay exact in a double and within 64 bits at any rate up to 9000 fps.
    static constexpr double kMaxEditSeconds = 1.0e12;
    // A time a setter takes into the edit and a document reader takes from a file alike: acceptNumber, and at
    // most kMaxEditSeconds from 0; false, logged, otherwise.
    static bool acceptTime(const char* what, double seconds, bool nonNegative);
    // The largest coordinate, in pixels, of a track position, a translation or a point of a mask, the largest
    // rotation in degrees and the largest feather: beyond it the float transforms of a frame lose whole pixels.
    static constexpr double kMaxCoordinate = 1.0e6;
    // The largest factor of a scale or of the linear part of an affine transform.
    static constexpr double kMaxFactor = 1.0e4;
    // acceptWithin for a coordinate or a factor, either sign.
    static bool acceptCoordinate(const char* what, double value);
    static bool acceptFactor(const char* what, double value);
    // An affine transform of factors and coordinates; a shape of coordinates (its points and tangents).
    static bool acceptAffine(const char* what, const NQJXAffine& m);
    static bool acceptShape(const char* what, const NQJXShape& shape);
    static bool acceptPath(const char* what, const NQJXSegmentPath& path);
    // The frame rates of a composite: from 1 up to a rate at which kMaxEditSeconds of frames stay exact and
    // within 64 bits. A composite is made, and a document's composite read, only at such a rate; false, logged,
    // otherwise.
    static constexpr double kMaxEditFps = 9000.0;
    static bool acceptFrameRate(const char* what, double fps);
    // The largest side, in pixels, of a composite or of a resource's custom size.
    static constexpr double kMaxSide = 16384.0;
    // acceptWithin for a side: 1 to kMaxSide.
    static bool acceptSide(const char* what, double side);
    // acceptWithin for a value of an enumeration numbered first .. last.
    static bool acceptEnum(const char* what, double value, int first, int last);

    // The link id of a package member of an object, {"pack": link id}: false when the member is absent or
    // either is of another kind (refused).
    static bool packageLink(const Value& object, const char* key, std::string& link);
    // A mask object {"shape", "inverse", "feather", "affine"}, its members in document order, into a track with
    // the mask setters (a media or an adjustment track); what names the object in log lines.
    template <class Track> static void maskFromJson(const Value& mask, const char* what, Track& track)
    {
        using NQVideoEngine::Core::JsonKind;
        for (const NQVideoEngine::Core::JsonMembers::Member member : NQVideoEngine::Core::JsonMembers(mask, what)) {
            if (member.is("shape", JsonKind::Array)) {
                if (!member.value().Empty()) {
                    track.setMaskShape(CreateShapeFromJson(member.value()));
                }
            } else if (member.is("inverse", JsonKind::Bool)) {
                track.setMaskShapeInverse(member.boolean());
            } else if (member.is("feather", JsonKind::Number)) {
                track.setMaskFeather(static_cast<float>(member.number()));
            } else if (member.named("affine")) {
                float a[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
                if (NQVideoEngine::Core::jsonNumbersOver(member.value(), 6, a, what, "affine")) {
                    track.setMaskTransform(NQJXAffine{a[0], a[1], a[2], a[3], a[4], a[5]});
                }
            }
        }
    }

    // A key or a value of extra data as the edit holds it and its document writes it: up to its first zero byte.
    static std::string extraDataText(const std::string& text);
    // "extra_data": {...} into an open object; nothing for an empty map.
    static void extraDataToJson(const std::map<std::string, std::string>& data, Writer& writer);
    // Adds the members of the object's "extra_data" (as extraDataText holds them); keys already in the map keep
    // their value.
    static void jsonToExtraData(const Value& object, std::map<std::string, std::string>& data);

    // A new engine path of the segment path (lines and cubics; the end tangents are not carried over).
    static std::shared_ptr<NQVideoEngine::Core::PLPath> ConvertNQPathToJxPath(const NQJXSegmentPath& path);
    // One engine path per non-empty path, for the layer; empty pointer for a shape without paths.
    static std::shared_ptr<NQVideoEngine::Core::PLShape> ConvertNQShapeToJxShape(
        const NQJXShape& shape, NQVideoEngine::Core::RenderLayer* layer);
    // The engine path's value at time 0, narrowed to float.
    static NQJXSegmentPath ConvertJxPathToNQPath(const NQVideoEngine::Core::PLPath& path);
    // Every path of the engine shape, added in order; the result has no current path.
    static NQJXShape ConvertJxShapeToNQShape(const NQVideoEngine::Core::PLShape& shape);
    // A new geometry path that the caller deletes; empty for an empty segment path.
    static NQVideoEngine::Core::Path* ConvertNQPathToJxOldPath(const NQJXSegmentPath& path);

    // One element of the document's "resources" array: "type", "link_id", "w", "h", "hold", "i_set",
    // "c_w"/"c_h" (both non-zero), "face_data" (not empty), then "comp", "tex"/"flip" or "path", then
    // "extra_data".
    static void resourceToJson(NQJXResource& resource, const std::string& linkId, Writer& writer);
    // The same with the texts written as "path" and "face_data" given.
    static void resourceToJson(NQJXResource& resource, const std::string& linkId, const std::string& path,
        const std::string& faceData, Writer& writer);

    // By value type: 1, 2 vec3; 3, 4 vec2; 5, 9, 10 double; 6 colour; 60 string; anything else null.
    static NQJXVariant PropertyValueToVariant(const std::shared_ptr<NQVideoEngine::Core::PropertyValue>& value);
    // Numbers (through float precision) type 5, vec2 type 4, vec3 type 2, colour 6, string 60; else type 0.
    static std::shared_ptr<NQVideoEngine::Core::PropertyValue> VariantToPropertyValue(const NQJXVariant& variant);

    // Numbers give a float, two vec2 a vec2, anything else null; t is not clamped.
    static NQJXVariant Lerp(const NQJXVariant& a, const NQJXVariant& b, float t);
};

} // namespace NQEdit
