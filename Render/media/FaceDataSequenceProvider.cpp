/*
 * Finds the face landmarks for a time stamp in a set of binary files, each covering a time window.
 * The constructors fill mBins, which maps a window's start to its duration and path.
 * getFrameLandmark() picks the window holding the requested time, decodes its file into mFrames
 * and answers later requests in that window from memory. One file is held at a time, and
 * mWindowStart and mWindowEnd tell which times it serves.
 */
#include "media/FaceDataSequenceProvider.h"

#include "core/corelog.h"
#include "media/face_data.pb.h"
#include "template/TemplateJson.h"
#include "template/TemplatePath.h"

#include <rapidjson/document.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

namespace NQVideoEngine {
namespace Core {

namespace {
constexpr int kLandmarkCount = 1434;
constexpr int kFaceValueCount = 4;
constexpr int kTransformCount = 16;
// Stored integers are divided by this, so 32767 becomes 1.0 and -32767 becomes -1.0.
constexpr double kValueScale = 32767.0;

// The integer part of a JSON number as an unsigned value of at most max; false for negatives, NaN and numbers
// out of range.
bool readUnsigned(const rapidjson::Value& value, uint64_t max, uint64_t& out)
{
    if (value.IsUint64()) {
        if (value.GetUint64() > max) {
            return false;
        }
        out = value.GetUint64();
        return true;
    }
    // The negated comparisons also refuse NaN. With max at UINT32_MAX, 4294967295.5 is cut to
    // 4294967295 and 4294967296.0 is refused. For UINT64_MAX the cast already rounds up to 2^64
    // and adding 1 changes nothing, so the conversion below cannot overflow.
    if (value.IsDouble()) {
        const double d = value.GetDouble();
        // max + 1 is a power of two, exact in double precision.
        if (!(d >= 0) || !(d < static_cast<double>(max) + 1.0)) {
            return false;
        }
        out = static_cast<uint64_t>(d);
        return true;
    }
    return false;
}

// The bytes of a regular file that protobuf can parse in one piece.
bool readBinFile(const std::string& path, std::string& bytes)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT_MAX) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

FaceLandmarkKeyFrame toKeyFrame(const face_data::KeyFrame& face)
{
    FaceLandmarkKeyFrame frame;
    frame.landmarks.reserve(kLandmarkCount);
    for (int32_t value : face.landmarks()) {
        frame.landmarks.push_back(static_cast<float>(value / kValueScale));
    }
    // A shorter list fills only the leading values and the rest keep their defaults; surplus
    // values are ignored. The transform is treated the same way.
    for (int i = 0; i < kFaceValueCount && i < face.face_values_size(); ++i) {
        frame.faceValues[i] = static_cast<float>(face.face_values(i) / kValueScale);
    }
    for (int i = 0; i < kTransformCount && i < face.transform_size(); ++i) {
        frame.transform.m[i] = face.transform(i);
    }
    // Keys and values are parallel lists, so an unpaired tail is dropped.
    const int pairs = std::min(face.map_keys_size(), face.map_values_size());
    for (int i = 0; i < pairs; ++i) {
        const uint32_t key = face.map_keys(i);
        const uint32_t value = face.map_values(i);
        // Without this check the casts would wrap, and key 256 would overwrite the entry of key 0.
        if (key <= 255 && value <= 255) {
            frame.byteMap[static_cast<uint8_t>(key)] = static_cast<uint8_t>(value);
        }
    }
    return frame;
}
} // namespace

FaceDataSequenceProvider::FaceDataSequenceProvider(const std::string& json)
{
    readJson(json);
}

FaceDataSequenceProvider::FaceDataSequenceProvider(const FaceDataSequence& sequence)
{
    // Of two items with the same start the later one wins. Paths are used as given, without the
    // folder joining done for JSON.
    for (const FaceDataSequenceItem& item : sequence) {
        mBins[item.start] = std::make_pair(item.duration, item.path);
    }
}

void FaceDataSequenceProvider::readJson(const std::string& json)
{
    rapidjson::Document document;
    std::string error;
    if (!TemplateJson::parse(document, json, false, &error)) {
        JXLogError("Face data JSON unreadable: %s", error.c_str());
        return;
    }
    if (!document.IsObject()) {
        JXLogError("Face data JSON is not an object");
        return;
    }
    std::string prefix;
    if (document.HasMember("prefix")) {
        TemplateJson::readString(document["prefix"], prefix);
    }
    if (prefix.find('\0') != std::string::npos) {
        JXLogError("Face data folder refused: %s", prefix.c_str());
        return;
    }
    if (!document.HasMember("data") || !document["data"].IsArray()) {
        return;
    }
    // Names are joined below the prefix folder and must not leave it.
    const std::string folder = prefix + "/";
    for (const rapidjson::Value& element : document["data"].GetArray()) {
        if (!element.IsObject() || element.MemberCount() == 0) {
            continue;
        }
        // A missing or non-numeric start or duration leaves 0 here. A bin of duration 0 matches no
        // time.
        uint64_t start = 0;
        uint64_t duration = 0;
        std::string name;
        bool hasName = false;
        bool inRange = true;
        for (const auto& member : element.GetObject()) {
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            if (key == "start" && member.value.IsNumber()) {
                // readUnsigned stands first so that it runs even after a failure, and the old flag
                // is kept in the result: a bad start followed by a good duration still rejects the
                // entry.
                inRange = readUnsigned(member.value, UINT64_MAX, start) && inRange;
            } else if (key == "dur" && member.value.IsNumber()) {
                inRange = readUnsigned(member.value, UINT32_MAX, duration) && inRange;
            } else if (key == "name" && member.value.IsString()) {
                hasName = TemplateJson::readString(member.value, name);
            }
        }
        if (!hasName) {
            continue;
        }
        if (!inRange) {
            JXLogError("Face data bin with invalid window skipped: %s", name.c_str());
            continue;
        }
        const std::string path = TemplatePath::join(folder, name);
        // An empty path marks a name that could not be joined; only this entry is dropped.
        if (path.empty()) {
            continue;
        }
        // The cast loses nothing, since the duration was limited to UINT32_MAX above. A repeated
        // start replaces the earlier bin.
        mBins[start] = std::make_pair(static_cast<uint32_t>(duration), path);
    }
}

// Drops the decoded file but keeps mBins, so the next lookup decodes its bin again.
void FaceDataSequenceProvider::clear()
{
    mFrames.clear();
    mWindowStart = 0;
    mWindowEnd = 0;
}

bool FaceDataSequenceProvider::decodeFaceDataBin(const std::string& path)
{
    std::string bytes;
    if (!readBinFile(path, bytes)) {
        return false;
    }
    face_data::FaceDataList list;
    if (!list.ParseFromString(bytes)) {
        return false;
    }
    // Cleared only once the new file has parsed, so after a failure the old frames still match the
    // old window.
    mFrames.clear();
    for (const face_data::FaceData& instant : list.frames()) {
        FrameFaceData faces;
        for (const face_data::KeyFrame& face : instant.faces()) {
            if (face.landmarks_size() != kLandmarkCount) {
                JXLogWarn("Insufficient number of face landmarks");
                continue;
            }
            faces.push_back(toKeyFrame(face));
        }
        // Stored even when no face was kept, so a lookup here finds no faces instead of falling
        // back to an earlier instant's.
        mFrames[instant.time_ms()] = std::move(faces);
    }
    return true;
}

// The returned reference points into mFrames or to mEmptyFrame; a lookup that loads another bin,
// or clear(), invalidates the former.
const FrameFaceData& FaceDataSequenceProvider::getFrameLandmark(uint64_t ms)
{
    // An end of 0 means that no bin is loaded.
    const bool inWindow = mWindowEnd != 0 && mWindowStart <= ms && ms < mWindowEnd;
    if (!inWindow) {
        // The candidate is the last bin starting at or before ms, so the subtraction cannot wrap.
        // With start 1000 and duration 500, 1499 gives 499 and matches, while 1500 gives 500 and
        // does not. Earlier bins are not tried, even if their windows reach further.
        auto bin = mBins.upper_bound(ms);
        if (bin == mBins.begin() || ms - std::prev(bin)->first >= std::prev(bin)->second.first) {
            JXLogWarn("No landmark bin at timestamp: %ld", static_cast<long>(ms));
            return mEmptyFrame;
        }
        --bin;
        if (decodeFaceDataBin(bin->second.second)) {
            mWindowStart = bin->first;
            mWindowEnd = bin->first + bin->second.first;
        } else {
            JXLogError("Failed to open: %s", bin->second.second.c_str());
        }
    }
    // Reached with ms outside the window when decoding failed, as the previous window is still in
    // place; its frames must not be returned for this time.
    if (ms < mWindowStart || ms >= mWindowEnd) {
        return mEmptyFrame;
    }
    // The latest instant at or before ms is used: with instants at 1000 and 1033, a request for
    // 1020 gets the one at 1000.
    auto instant = mFrames.upper_bound(ms);
    if (instant == mFrames.begin()) {
        JXLogWarn("Not found landmark data in: %ld", static_cast<long>(ms));
        return mEmptyFrame;
    }
    return std::prev(instant)->second;
}

} // namespace Core
} // namespace NQVideoEngine
