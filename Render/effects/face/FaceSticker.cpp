/*
 * Draws image stickers, still or animated, onto the first face of the current frame. loadFromJson
 * builds the sticker list and loads the first textures, prepareForFrame refills mFaces from the
 * layer's source, and drawSelf runs one pass per visible sticker, the output of one pass serving
 * as background of the next, before a last copy. Placement is computed on the CPU as an inverse
 * affine map that the fragment shader applies per pixel. mDrawCounter carries the animation from
 * draw to draw.
 */
#include "effects/face/FaceSticker.h"

#include <rapidjson/document.h>

#include <cmath>
#include <limits>

#include "core/EulerT.h"
#include "core/QuaternionT.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "effects/EffectFileAccess.h"
#include "effects/face/FaceWarpShader.h"
#include "gl/BlendModes.h"
#include "gl/GLShader.h"
#include "media/AVSource.h"
#include "media/FaceLandmarkKeyFrame.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceSticker::kMatchName = "JX_Face_Sticker";

namespace {

constexpr long long kMaxImageBytes = 64ll * 1024 * 1024;
// One list feeds three places: the blend functions put into the shader, the branches of blendOf
// and the values loadFromJson accepts. A mode added here reaches all of them together.
const BlendMode kBlends[]
    = {BlendNormal, BlendLighten, BlendMultiply, BlendAdd, BlendScreen, BlendSoftLight, BlendHardLight};

std::string stickerProgram()
{
    return std::string(FaceSticker::kMatchName) + "_shaderFirst";
}

// textureCoords carries the clip position, -1 to 1, for the affine map, while location is the 0 to
// 1 coordinate of the background. A flip of 1 leaves y as it is; -1 gives -y + 1, so 0.2 becomes
// 0.8.
const char* const kVertex = "attribute vec2 position;\n"
                            "attribute vec2 inCoords;\n"
                            "uniform float flip_previous;\n"
                            "varying vec2 textureCoords;\n"
                            "varying vec2 location;\n"
                            "void main()\n"
                            "{\n"
                            "    gl_Position = vec4(position, 0.0, 1.0);\n"
                            "    textureCoords = position;\n"
                            "    location = vec2(inCoords.x, inCoords.y * sign(flip_previous) + "
                            "step(flip_previous, 0.0));\n"
                            "}\n";

// The output is premultiplied: what source-over blending onto the cleared target would store.
std::string createFragmentShader()
{
    std::string s = "varying vec2 textureCoords;\n"
                    "varying vec2 location;\n"
                    "uniform sampler2D previousTexture;\n"
                    "uniform sampler2D texture_j1x;\n"
                    "uniform int blend_mode;\n"
                    "uniform float affine[6];\n"
                    "uniform float flip_sticker;\n"
                    "uniform mat4 matrix;\n";
    for (BlendMode mode : kBlends) {
        s += BlendModes::GetBlendDefineStr(mode);
    }
    s += "vec3 blendOf(vec3 base, vec3 top)\n{\n";
    for (BlendMode mode : kBlends) {
        s += "    if (blend_mode == " + std::to_string(static_cast<int>(mode)) + ") return "
            + BlendModes::GetBlendName(mode) + "(base, top);\n";
    }
    // Both colours are divided by their alpha first, and the result is multiplied again at the
    // end. Outside the sticker's 0 to 1 square src stays transparent, so the background passes
    // through. With an opaque background and src.a = 0.5, alpha is 1 and the colour is half prev
    // and half B.
    s += "    return top;\n}\n"
         "void main()\n"
         "{\n"
         "    vec4 prev = texture2D(previousTexture, location);\n"
         "    if (prev.a > 0.0) prev.rgb /= prev.a;\n"
         "    vec2 xy = (matrix * vec4(textureCoords, 0.0, 1.0)).xy;\n"
         "    vec2 st = vec2(affine[0] * xy.x + affine[1] * xy.y + affine[2],\n"
         "        affine[3] * xy.x + affine[4] * xy.y + affine[5]) / 2.0 + 0.5;\n"
         "    vec4 src = vec4(0.0);\n"
         "    if (st.x >= 0.0 && st.x <= 1.0 && st.y >= 0.0 && st.y <= 1.0) {\n"
         "        src = texture2D(texture_j1x, vec2(st.x, st.y * sign(flip_sticker) + step(flip_sticker, 0.0)));\n"
         "        if (src.a > 0.0) src.rgb /= src.a;\n"
         "    }\n"
         "    float alpha = src.a + prev.a * (1.0 - src.a);\n"
         "    if (alpha <= 0.0) {\n"
         "        gl_FragColor = vec4(0.0);\n"
         "        return;\n"
         "    }\n"
         "    vec3 B = blendOf(prev.rgb, src.rgb);\n"
         "    vec3 colour = (1.0 - src.a / alpha) * prev.rgb + (src.a / alpha) * ((1.0 - prev.a) * src.rgb + prev.a "
         "* B);\n"
         "    gl_FragColor = vec4(colour * alpha, alpha);\n"
         "}\n";
    return s;
}

bool readInt(const rapidjson::Value& object, const char* key, int& out)
{
    // A missing key or a value of another type leaves out untouched, so the default of the field
    // survives. 3.0 counts as another type, because it is parsed as a double.
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsInt()) {
        return false;
    }
    out = it->value.GetInt();
    return true;
}

void readFloat(const rapidjson::Value& object, const char* key, float& out)
{
    auto it = object.FindMember(key);
    if (it != object.MemberEnd() && it->value.IsNumber()) {
        out = static_cast<float>(it->value.GetDouble());
    }
}

bool validIndex(int i)
{
    return i >= 0 && i < FaceSticker::kPointCount;
}

// The roll of the face in degrees: the z angle of the transform's rotation in x, y, z order.
float rollDegrees(const Mat4T<float>& transform)
{
    Vec3T<float> position;
    Vec3T<float> scale;
    QuaternionT<float> q;
    transform.decompose(position, q, scale);
    Mat4T<float> r;
    // Column-major rotation matrix of the quaternion: a quarter turn about z, with z = w = 0.7071,
    // gives m[0] = 0, m[1] = 1 and m[4] = -1. Position and scale are left out, so they cannot
    // distort the angle.
    r.m[0] = 1 - 2 * (q.y * q.y + q.z * q.z);
    r.m[1] = 2 * (q.x * q.y + q.z * q.w);
    r.m[2] = 2 * (q.x * q.z - q.y * q.w);
    r.m[4] = 2 * (q.x * q.y - q.z * q.w);
    r.m[5] = 1 - 2 * (q.x * q.x + q.z * q.z);
    r.m[6] = 2 * (q.y * q.z + q.x * q.w);
    r.m[8] = 2 * (q.x * q.z + q.y * q.w);
    r.m[9] = 2 * (q.y * q.z - q.x * q.w);
    r.m[10] = 1 - 2 * (q.x * q.x + q.y * q.y);
    EulerT<float> euler;
    euler.setWithMat4(r, RotationOrderXYZ);
    return euler.z * 57.29578f;
}

} // namespace

void FaceSticker::FaceInfo::updateLandmark(const float* values, unsigned long count)
{
    if (count == 0 || values == nullptr) {
        valid = false;
        return;
    }
    valid = true;
    points.assign(values, values + count);
    // The measures below need a full set of points; with another count the points are stored and
    // the measures keep their earlier values.
    if (count != kFaceFloats) {
        return;
    }
    auto P = [this](int i) { return getLandmark(i); };
    // The x of an eye centre comes from one pair of points and the y from another: x 100 and 140
    // with y 190 and 210 give (120, 200).
    leftEyeCenter = Vec2T<float>((P(33).x + P(133).x) / 2.0f, (P(145).y + P(159).y) / 2.0f);
    rightEyeCenter = Vec2T<float>((P(263).x + P(362).x) / 2.0f, (P(374).y + P(386).y) / 2.0f);
    eyeDistance = std::hypot(rightEyeCenter.x - leftEyeCenter.x, rightEyeCenter.y - leftEyeCenter.y);
    faceWidth = std::hypot(P(234).x - P(454).x, P(234).y - P(454).y);
    faceHeight = std::hypot(P(10).x - P(152).x, P(10).y - P(152).y);
}

Vec2T<float> FaceSticker::FaceInfo::getLandmark(int i) const
{
    if (i < 0 || static_cast<size_t>(i) * 2 + 1 >= points.size()) {
        return Vec2T<float>();
    }
    return Vec2T<float>(points[static_cast<size_t>(i) * 2], points[static_cast<size_t>(i) * 2 + 1]);
}

FaceSticker::FaceSticker(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    RegisterFaceCopy(host);
    GLShaderProperty property;
    property.vertex = kVertex;
    property.fragment = createFragmentShader();
    property.priority = GLShaderCachePriority2;
    GLPassRunner::RegisterProgram(host, stickerProgram(), property);
}

// Stickers stay behind, because clearStickers deletes the textures of its instance and shared ones
// would be deleted twice. The new effect gets its own through loadFromJson.
FaceSticker::FaceSticker(const FaceSticker& other)
    : RenderEffect(other)
    , mFolder(other.mFolder)
{
}

FaceSticker::~FaceSticker()
{
    clearStickers();
}

void FaceSticker::clearStickers()
{
    for (const auto& item : mStickers) {
        DeleteTexture(item->texture);
    }
    mStickers.clear();
}

// Fills in what the position implies. A centre list from the JSON wins over the preset, but
// positions 1, 3, 4 and 6 overwrite startIndex and endIndex even if the JSON set them; 2 and 5
// leave them alone. Other positions change nothing, so without a list placeSticker refuses such an
// item.
void FaceSticker::calculateCenterIndexs(FaceStickerInfo* item)
{
    const bool empty = item->centerIndexList.empty();
    auto pair = [item](int a, int b) {
        item->startIndex = a;
        item->endIndex = b;
    };
    switch (item->position) {
    case 1:
        if (empty)
            item->centerIndexList = {4};
        pair(127, 356);
        break;
    case 2:
        if (empty)
            item->centerIndexList = {9};
        break;
    case 3:
        if (empty)
            item->centerIndexList = {33, 133};
        pair(33, 133);
        break;
    case 4:
        if (empty)
            item->centerIndexList = {362, 263};
        pair(362, 263);
        break;
    case 5:
        if (empty)
            item->centerIndexList = {4, 6};
        break;
    case 6:
        if (empty)
            item->centerIndexList = {13};
        pair(57, 287);
        break;
    default:
        break;
    }
}

void FaceSticker::loadFromJson(const rapidjson::Value& json, Config*)
{
    // Done before the JSON is looked at, so malformed input leaves no stickers instead of the
    // former ones.
    clearStickers();
    const EffectFileHooks hooks = installedEffectFileHooks();
    mFolder = hooks.templateFolder ? hooks.templateFolder(parent()) : std::string();
    if (!json.IsObject()) {
        return;
    }
    auto items = json.FindMember("items");
    if (items == json.MemberEnd() || !items->value.IsArray()) {
        return;
    }
    for (const rapidjson::Value& object : items->value.GetArray()) {
        if (!object.IsObject()) {
            continue;
        }
        auto item = std::make_unique<FaceStickerInfo>();
        bool indicesValid = true;
        readInt(object, "position", item->position);
        auto list = object.FindMember("centerIndexList");
        // An empty array counts as missing, which lets calculateCenterIndexs supply the preset.
        if (list != object.MemberEnd() && list->value.IsArray() && !list->value.Empty()) {
            for (const rapidjson::Value& v : list->value.GetArray()) {
                if (!v.IsInt()) {
                    indicesValid = false;
                    continue;
                }
                item->centerIndexList.push_back(v.GetInt());
            }
        }
        readInt(object, "startIndex", item->startIndex);
        readInt(object, "endIndex", item->endIndex);
        readFloat(object, "offsetX", item->offsetX);
        readFloat(object, "offsetY", item->offsetY);
        readFloat(object, "baseScale", item->baseScale);
        readInt(object, "width", item->width);
        readInt(object, "height", item->height);
        readInt(object, "frames", item->frames);
        readInt(object, "frameDuration", item->frameDuration);
        readInt(object, "duration", item->duration);
        readInt(object, "blend", item->blend);
        auto name = object.FindMember("name");
        if (name != object.MemberEnd() && name->value.IsString()) {
            item->path = mFolder + name->value.GetString();
        }
        // Must follow the JSON reads and precede the index test, since it may fill or replace the
        // indices being tested.
        calculateCenterIndexs(item.get());
        for (int i : item->centerIndexList) {
            indicesValid = indicesValid && validIndex(i);
        }
        indicesValid = indicesValid && validIndex(item->startIndex) && validIndex(item->endIndex);
        if (!indicesValid) {
            JXLogError("face sticker error: point index outside 0..467 in \"%s\"", item->path.c_str());
            continue;
        }
        bool knownBlend = false;
        for (BlendMode mode : kBlends) {
            knownBlend = knownBlend || item->blend == static_cast<int>(mode);
        }
        if (!knownBlend) {
            JXLogError("face sticker error: unknown blend %d in \"%s\"", item->blend, item->path.c_str());
            continue;
        }
        // drawSticker takes the counter modulo frames, so 0 would be a division by zero.
        if (item->frames < 1) {
            item->frames = 1;
        }
        // A still image is loaded once, here. If that fails the item stays in the list, but
        // drawSticker skips it because loaded is false.
        updateImageTexture(item.get(), 0);
        mStickers.push_back(std::move(item));
    }
}

bool FaceSticker::createImageTexture(GLTexture& texture, const std::string& path)
{
    return !path.empty() && UpdateImageTexture(path, texture, false);
}

void FaceSticker::updateImageTexture(FaceStickerInfo* item, long long index)
{
    if (item->path.empty()) {
        JXLogError("face sticker error: invalid file path");
        return;
    }
    std::string file = item->path;
    // A sequence puts its frame number in front of the extension: hat.png with index 3 becomes
    // hat3.png, while a single image keeps its name.
    if (item->frames != 1) {
        const size_t dot = file.find_last_of('.');
        const size_t slash = file.find_last_of('/');
        // A dot inside a folder name starts no extension: v1.2/hat becomes v1.2/hat3.
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        const std::string stem = hasExtension ? file.substr(0, dot) : file;
        const std::string extension = hasExtension ? file.substr(dot) : std::string();
        file = stem + std::to_string(index) + extension;
    }
    JXLogDebug("filepath : %s", file.c_str());
    const std::string checked = EffectFileAccess::checkedFile(parent(), file, kMaxImageBytes);
    const bool loaded = !checked.empty() && createImageTexture(item->texture, checked);
    if (item->frames == 1) {
        item->loaded = loaded;
    } else if (loaded) {
        item->loaded = true;
    }
}

void FaceSticker::addFace(const float* points, unsigned long count, const Mat4T<float>& transform)
{
    if (count != kFaceFloats || points == nullptr) {
        return;
    }
    auto face = std::make_unique<FaceInfo>();
    face->updateLandmark(points, count);
    face->transform = transform;
    mFaces.push_back(std::move(face));
}

void FaceSticker::prepareForFrame(const TimeUnit& time)
{
    // Faces hold for one frame; without this a face that left the picture would keep its sticker.
    mFaces.clear();
    RenderLayer* host = parent();
    // static_cast checks nothing at run time, so the kind has to be tested before it.
    if (host != nullptr && host->hasContent() && host->kind() == RenderLayer::kKindAV) {
        AVSource* source = static_cast<RenderAVLayer*>(host)->layerSource();
        if (source != nullptr && source->hasFaceLandmarkGraph()) {
            for (const FaceLandmarkKeyFrame& frame : source->getCurrentFaceLandmark()) {
                addFace(frame.landmarks.data(), static_cast<unsigned long>(frame.landmarks.size()), Mat4T<float>());
            }
        }
    }
    RenderEffect::prepareForFrame(time);
}

bool FaceSticker::placeSticker(const FaceStickerInfo& item, const FaceInfo& face, int w, int h, StickerUniforms& out)
{
    if (w <= 0 || h <= 0 || face.points.size() < kFaceFloats) {
        return false;
    }
    const float a = rollDegrees(face.transform);
    const Vec2T<float> ps = face.getLandmark(item.startIndex);
    const Vec2T<float> pe = face.getLandmark(item.endIndex);
    // Half the sticker's width in clip units: points 200 pixels apart in a view 1000 wide with
    // baseScale 1.5 give s = 0.3, so the sticker spans 300 pixels, 1.5 times the distance.
    const float s = std::hypot(ps.x - pe.x, ps.y - pe.y) / static_cast<float>(w) * item.baseScale;
    Vec2T<float> K;
    // Positions 3 and 4 use the measured eye centre and ignore centerIndexList. Elsewhere the
    // listed points are averaged, so {4, 6} gives the point halfway between them.
    if (item.position == 4) {
        K = face.rightEyeCenter;
    } else if (item.position == 3) {
        K = face.leftEyeCenter;
    } else {
        if (item.centerIndexList.empty()) {
            return false;
        }
        for (int i : item.centerIndexList) {
            const Vec2T<float> p = face.getLandmark(i);
            K.x += p.x;
            K.y += p.y;
        }
        K.x /= static_cast<float>(item.centerIndexList.size());
        K.y /= static_cast<float>(item.centerIndexList.size());
    }
    Vec2T<float> o(s * item.offsetX, s * item.offsetY);
    if (a != 0.0f) {
        // The angle is negated because pixel y points down, while the matrix below rotates in clip
        // space, where y points up.
        const float f = -a * 0.017453292f;
        o = Vec2T<float>(o.x * std::cos(f) - o.y * std::sin(f), o.x * std::sin(f) + o.y * std::cos(f));
    }
    // Without both image sizes the sticker takes the aspect of its texture.
    const float iw
        = item.width > 0 && item.height > 0 ? static_cast<float>(item.width) : static_cast<float>(item.texture.width);
    const float ih
        = item.width > 0 && item.height > 0 ? static_cast<float>(item.height) : static_cast<float>(item.texture.height);
    // Height scale that keeps the image's aspect: 200 by 100 at s = 0.3 gives t = 0.15. A width of
    // 0 falls back to a square.
    const float t = iw > 0.0f ? s * ih / iw : s;
    const float A = static_cast<float>(w) / static_cast<float>(h);
    const float g = a * 0.017453292f;
    // Maps the sticker's square, -1 to 1, to clip space without the shift. The second row carries
    // the view aspect A, so that a rotated sticker keeps its shape in pixels.
    const float M00 = std::cos(g) * s, M01 = -std::sin(g) * t, M10 = A * std::sin(g) * s, M11 = A * std::cos(g) * t;
    const double det = static_cast<double>(M00) * M11 - static_cast<double>(M10) * M01;
    // Coinciding start and end points make s, and with it det, 0. The identity avoids the division
    // and lays the sticker over the whole view.
    if (std::fabs(det) < 1e-6) {
        const float identity[6] = {1, 0, 0, 0, 1, 0};
        std::copy(identity, identity + 6, out.affine);
    } else {
        const float Qx = K.x + o.x;
        const float Qy = K.y + o.y;
        // Pixels become clip units with y turned upwards: in a 1000 by 500 view (750, 125) gives u
        // = 0.5 and v = 0.5.
        const float u = 2.0f * (Qx - static_cast<float>(w / 2)) / static_cast<float>(w);
        const float v = -2.0f * (Qy - static_cast<float>(h / 2)) / static_cast<float>(h);
        // The inverse of matrix plus shift, row by row, since the shader goes from screen to
        // sticker. The anchor itself lands on (0, 0), the middle of the image.
        out.affine[0] = static_cast<float>(M11 / det);
        out.affine[1] = static_cast<float>(-M01 / det);
        out.affine[2] = static_cast<float>((M01 * v - M11 * u) / det);
        out.affine[3] = static_cast<float>(-M10 / det);
        out.affine[4] = static_cast<float>(M00 / det);
        out.affine[5] = static_cast<float>((M10 * u - M00 * v) / det);
    }
    out.blendMode = item.blend;
    return true;
}

bool FaceSticker::drawSticker(FaceStickerInfo& item, const FaceInfo& face, int w, int h, StickerUniforms& out)
{
    if (!item.loaded || (item.duration > 0 && mDrawCounter > item.duration)) {
        return false;
    }
    // With 10 frames and the counter at 23, looping shows frame 3. Without loop the index runs
    // past the last frame, no more files are loaded and the last texture stays.
    const long long i = item.loop ? mDrawCounter % item.frames : mDrawCounter;
    ++mDrawCounter;
    if (item.frames >= 2 && i < item.frames) {
        updateImageTexture(&item, i);
    }
    if (item.texture.id == 0) {
        JXLogDebug("sticker texture error %s %lld", item.path.c_str(), i);
        return false;
    }
    out.index = i;
    if (!placeSticker(item, face, w, h, out)) {
        return false;
    }
    JXLogDebug("inverseAffine %f   %f   %f   %f   %f   %f", out.affine[0], out.affine[1], out.affine[2], out.affine[3],
        out.affine[4], out.affine[5]);
    return true;
}

bool FaceSticker::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    RenderLayer* host = parent();
    if (!input || host == nullptr) {
        return false;
    }
    if (mFaces.empty() || mStickers.empty()) {
        return mRunner.draw(host, FaceCopyPass(input));
    }
    const Vec2i size = workingSize();
    const FaceInfo& face = *mFaces.front();
    std::shared_ptr<GLTexture> previous = input;
    for (const auto& item : mStickers) {
        StickerUniforms u{};
        if (!drawSticker(*item, face, size.x, size.y, u)) {
            // A skipped sticker passes the previous image on.
            continue;
        }
        GLPass pass;
        pass.program = stickerProgram();
        // A separate target per sticker, because a pass must not read the texture it is drawing
        // into.
        pass.output = GLPassRunner::Texture(host, size.x, size.y);
        pass.inputs = {GLPassInput("texture_j1x", item->texture, 0), GLPassInput("previousTexture", previous, 1)};
        pass.flipFromInput = false;
        pass.values = {GLPassValue::Float("flip_previous", previous->flipped ? -1.0f : 1.0f),
            GLPassValue::Float("flip_sticker", item->texture.flipped ? -1.0f : 1.0f),
            GLPassValue::Int("blend_mode", u.blendMode)};
        JXLogDebug("previous : %u", previous->id);
        JXLogDebug("texture_j1x : %u", item->texture.id);
        const StickerUniforms values = u;
        pass.uniforms = [values](GLShader& shader) {
            shader.setUniform1fv("affine", values.affine, 6);
            shader.setUniformMatrix4f("matrix", Mat4T<float>());
        };
        if (!mRunner.draw(host, pass)) {
            return false;
        }
        previous = pass.output;
    }
    // If no sticker was drawn, previous is still the input, so the picture passes through
    // unchanged.
    return mRunner.draw(host, FaceCopyPass(previous));
}

void FaceSticker::unprepare()
{
    // The stickers go with their textures, so loadFromJson has to run again before one can be
    // drawn; until then drawSelf copies the input.
    mRunner.release();
    mFaces.clear();
    clearStickers();
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
