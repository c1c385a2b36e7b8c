// What the command-line tools, their tests and the export benchmark share: an offscreen GL context, a template
// loaded into a player and drawn frame by frame at a chosen size and frame rate, and the export of those frames
// into a video file or a folder of PNG images. Header-only; needs a QGuiApplication.
#pragma once

#include <QDir>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProcessExit.h"
#include "audio/AudioBuffer.h"
#include "audio/AudioTrackManager.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "media/FFEncodeQueue.h"
#include "media/FFMediaWriter.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils_Dynamic.h"

namespace nqtool {

using namespace NQVideoEngine::Core;

// Frame sizes outside [kMinSide, kMaxSide] on either side are refused.
constexpr int kMinSide = 2;
constexpr int kMaxSide = 8192;
constexpr double kMaxFps = 240;

// The export's audio: what the editing export hands the writer.
constexpr int kAudioSampleRate = 44100;
constexpr int kAudioChannels = 2;
constexpr int kAudioBlock = 1024;
constexpr int64_t kAudioBitRate = 128000;

inline bool sideInRange(long long side)
{
    return side >= kMinSide && side <= kMaxSide;
}

// "WxH" with decimal sides in range; false otherwise.
inline bool parseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 6 || text.size() - x - 1 > 6) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != x && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    const long long w = std::atoll(text.substr(0, x).c_str());
    const long long h = std::atoll(text.substr(x + 1).c_str());
    if (!sideInRange(w) || !sideInRange(h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// A frame rate in (0, kMaxFps].
inline bool parseFps(const std::string& text, double& fps)
{
    char* end = nullptr;
    errno = 0;
    fps = std::strtod(text.c_str(), &end);
    return !text.empty() && errno == 0 && *end == '\0' && std::isfinite(fps) && fps > 0 && fps <= kMaxFps;
}

inline bool isDirectory(const std::string& path)
{
    struct stat st { };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An offscreen OpenGL 3.2 core context, current on the calling thread while the object lives.
class OffscreenGL {
public:
    bool create(std::string& error)
    {
        // The driver starts a rasteriser thread per core, and each thread's own allocation arena holds 64 MiB of
        // address space: under an address-space limit that would take the room of the work. The threads share a
        // few arenas instead (unless the environment chooses).
        if (std::getenv("MALLOC_ARENA_MAX") == nullptr) {
            mallopt(M_ARENA_MAX, 4);
        }
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setVersion(3, 2);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setStencilBufferSize(8);
        format.setDepthBufferSize(24);
        mContext.setFormat(format);
        if (!mContext.create()) {
            error = "no OpenGL context";
            return false;
        }
        mSurface.setFormat(mContext.format());
        mSurface.create();
        if (!mContext.makeCurrent(&mSurface)) {
            error = "the OpenGL context cannot be made current";
            return false;
        }
        mCurrent = true;
        keepLoadedLibrariesUntilExit();
        return true;
    }
    ~OffscreenGL()
    {
        if (mCurrent) {
            mContext.doneCurrent();
        }
    }
    QOpenGLContext* context() { return &mContext; }

private:
    QOpenGLContext mContext;
    QOffscreenSurface mSurface;
    bool mCurrent = false;
};

// A template played frame by frame at an output size and frame rate. Frames are taken at index / fps seconds
// and scaled to the output size when the player cannot draw at that size itself.
class TemplateRenderer {
public:
    // width, height or fps 0 keep the template's own; files are the user's files a template lays out in its
    // replaceable assets (a dynamic template's sources). False with a one-line reason when the folder is not a
    // template that can be played or a file is missing.
    bool open(QOpenGLContext* gl, const std::string& folder, int width, int height, double fps, std::string& error,
        const std::vector<std::string>& files = {})
    {
        if (!isDirectory(folder)) {
            error = "no such template folder: " + folder;
            return false;
        }
        if (!applyUserFiles(folder, files, error)) {
            return false;
        }
        const int compWidth = mConfig->mainCompWidth();
        const int compHeight = mConfig->mainCompHeight();
        if (!sideInRange(compWidth) || !sideInRange(compHeight)) {
            error = "the template's size " + std::to_string(compWidth) + "x" + std::to_string(compHeight)
                + " is out of range";
            return false;
        }
        mWidth = width > 0 ? width : compWidth;
        mHeight = height > 0 ? height : compHeight;
        mTemplateFps = mConfig->frameRate();
        mFps = fps > 0 ? fps : mTemplateFps;
        if (!(mFps > 0) || !(mConfig->durationInSeconds() > 0)) {
            error = "the template has no frames: " + folder;
            return false;
        }
        // The same shape smaller or up to twice as big: the player draws at that size directly.
        if ((mWidth != compWidth || mHeight != compHeight)
            && static_cast<long long>(mWidth) * compHeight == static_cast<long long>(mHeight) * compWidth) {
            mConfig->getSettings()->setResolutionRatio(static_cast<float>(mWidth) / static_cast<float>(compWidth));
        }
        mPlayer = std::make_unique<RenderContext>(mConfig.get(), gl, false, 0, -1);
        if (!mPlayer->isValid()) {
            error = "the template does not load: " + folder + DynamicHint(*mConfig, files);
            mPlayer.reset();
            return false;
        }
        // Loaded, a dynamic template lasts as long as the user's files make it.
        const double seconds = mConfig->durationInSeconds();
        if (!(seconds > 0) || !std::isfinite(seconds)) {
            error = "the template has no frames: " + folder;
            mPlayer.reset();
            return false;
        }
        mFrames = static_cast<int>(std::ceil(seconds * mFps - 1e-6));
        return true;
    }

    // The template of the folder with the user's files laid out; false with the reason when the folder is not
    // a template or a file is not a readable file.
    bool applyUserFiles(const std::string& folder, const std::vector<std::string>& files, std::string& error)
    {
        for (const std::string& file : files) {
            struct stat st { };
            if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                error = "no such user file: " + file;
                return false;
            }
        }
        mConfig = std::make_unique<Config>(folder, false);
        if (!mConfig->isValid()) {
            error = "not a valid template: " + folder;
            return false;
        }
        if (!files.empty()) {
            mConfig->setReplaceableFilePaths(files, false);
            // The template's reader lays the files out too, so that its length is the one they make.
            if (auto* dynamic = dynamic_cast<NQVideoEngine::Core::JX2_ConfigUtils_Dynamic*>(mConfig->configUtils())) {
                dynamic->setReplaceFile(mConfig->replaceableFiles(), mConfig->adaptVideo());
            } else if (auto* older = dynamic_cast<NQVideoEngine::Core::JX1_ConfigUtils*>(mConfig->configUtils())) {
                older->setReplaceFile(mConfig->replaceableFiles(), mConfig->adaptVideo());
            }
        }
        return true;
    }

    // What to add to "the template does not load" when the user's files are the likely cause.
    static std::string DynamicHint(const Config& config, const std::vector<std::string>& files)
    {
        return (config.templateType() & NQVideoEngine::Core::TemplateTypeDynamic) && files.empty()
            ? " (a dynamic template plays the user's files: give them with --file)"
            : "";
    }

    ~TemplateRenderer()
    {
        if (mPlayer) {
            mPlayer->unprepare();
        }
    }

    // Hands the template's sound to the player's audio manager and starts it from 0: the music (looping,
    // volume and fade-out as the config says, until the template ends), the config's audio tracks and the sound
    // of the videos in the main composition. Call after the first frame is drawn (the videos are open then).
    // Null when the player has no audio manager.
    NQVideoEngine::Audio::AudioTrackManager* prepareAudio()
    {
        NQVideoEngine::Audio::AudioTrackManager* audio = mPlayer ? mPlayer->audioManager() : nullptr;
        if (audio == nullptr) {
            return nullptr;
        }
        audio->removeAllTracks();
        const double seconds = static_cast<double>(mFrames) / mFps;
        const std::string& music = mConfig->musicFile();
        struct stat st { };
        if (!music.empty() && stat(music.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            NQVideoEngine::Audio::AudioTrackInfo info;
            info.filePath = music;
            info.outPoint = static_cast<float>(seconds);
            info.loop = mConfig->musicLoop();
            info.gain = mConfig->musicVolume();
            info.fadeOutTime = mConfig->musicFadeoutDuration();
            if (audio->addTrack(info, nullptr).empty()) {
                JXLogError("The music cannot be played: %s", music.c_str());
            }
        }
        mPlayer->pushAudioTrackToAudioManager();
        std::vector<std::string> ids;
        mPlayer->addAudiosOfVideo(ids);
        audio->setTotalLength(seconds);
        audio->prepareToPlay(kAudioBlock, kAudioSampleRate);
        audio->setPosition(0);
        audio->start();
        return audio;
    }

    // The pictures the player was asked to show and did not make, and those it can never show.
    std::vector<LostPictures::Entry> lostPictures()
    {
        return mPlayer ? mPlayer->lostPictures() : std::vector<LostPictures::Entry>();
    }

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    double fps() const { return mFps; }
    int frameCount() const { return mFrames; }
    Config* config() const { return mConfig.get(); }

    // Frame `index` as tightly packed RGBA rows, top row first, width() x height(); premultiplied alpha unless
    // straightAlpha. False when it cannot be drawn.
    bool render(int index, std::vector<unsigned char>& rgba, bool straightAlpha)
    {
        if (!mPlayer) {
            return false;
        }
        mPlayer->setCurrentCompTime(TimeUnit(static_cast<double>(index) / mFps, mTemplateFps));
        int w = 0;
        int h = 0;
        unsigned char* pixels = mPlayer->drawToMemory(w, h, true);
        if (pixels == nullptr) {
            return false;
        }
        const size_t bytes = static_cast<size_t>(mWidth) * mHeight * 4;
        rgba.resize(bytes);
        if (w == mWidth && h == mHeight) {
            if (straightAlpha) {
                const QImage frame(pixels, w, h, w * 4, QImage::Format_RGBA8888_Premultiplied);
                const QImage straight = frame.convertToFormat(QImage::Format_RGBA8888);
                copyRows(straight, rgba);
            } else {
                std::memcpy(rgba.data(), pixels, bytes);
            }
        } else {
            const QImage frame(pixels, w, h, w * 4, QImage::Format_RGBA8888_Premultiplied);
            QImage scaled = frame.scaled(mWidth, mHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled = scaled.convertToFormat(
                straightAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGBA8888_Premultiplied);
            copyRows(scaled, rgba);
        }
        free(pixels);
        return true;
    }

    // Frame `index` premultiplied straight into rgba of width() x height() x 4 bytes when the player draws at
    // that size; otherwise as render() does. False when it cannot be drawn.
    bool renderInto(int index, std::vector<unsigned char>& rgba)
    {
        rgba.resize(static_cast<size_t>(mWidth) * mHeight * 4);
        return renderInto(index, rgba.data());
    }

    // The same into memory of width() x height() x 4 bytes.
    bool renderInto(int index, unsigned char* rgba)
    {
        if (!mPlayer) {
            return false;
        }
        if (mConfig->outputWidth() != mWidth || mConfig->outputHeight() != mHeight) {
            if (!render(index, mScaled, false)) {
                return false;
            }
            std::memcpy(rgba, mScaled.data(), mScaled.size());
            return true;
        }
        mPlayer->setCurrentCompTime(TimeUnit(static_cast<double>(index) / mFps, mTemplateFps));
        return mPlayer->drawIntoMemory(rgba, mWidth, mHeight, true);
    }

private:
    void copyRows(const QImage& image, std::vector<unsigned char>& rgba) const
    {
        const size_t row = static_cast<size_t>(mWidth) * 4;
        for (int y = 0; y < mHeight; ++y) {
            std::memcpy(&rgba[row * y], image.constScanLine(y), row);
        }
    }

    std::unique_ptr<Config> mConfig;
    std::unique_ptr<RenderContext> mPlayer;
    std::vector<unsigned char> mScaled;
    int mWidth = 0;
    int mHeight = 0;
    double mFps = 0;
    double mTemplateFps = 0;
    int mFrames = 0;
};

// Names each lost picture on standard error under the tool's name ("what" for the tool's own reason); true when
// there is none.
inline bool reportLostPictures(const char* tool, const std::vector<LostPictures::Entry>& lost)
{
    std::fflush(stdout);
    for (const LostPictures::Entry& picture : lost) {
        std::fprintf(stderr, "%s: a picture of %s is lost: %s\n", tool, picture.what.c_str(), picture.reason.c_str());
    }
    return lost.empty();
}

// Called after each frame written: frames done, frames in all.
using Progress = std::function<void(int done, int total)>;

// The encoding side of a video export: one writer, fed from its own thread (FFEncodeQueue) while the GL thread
// draws the next frames. Frames pass through a small pool of buffers, so at most kQueued frames wait.
class VideoEncodeQueue {
public:
    static constexpr size_t kQueued = 3;

    VideoEncodeQueue(const std::string& path, int width, int height, double fps, int frames)
        : mFps(fps)
        , mTotalSamples(std::llround(frames * static_cast<double>(kAudioSampleRate) / fps))
        , mWriter(path.c_str(), nullptr)
    {
        int code = 0;
        if (!FFVideoWriterBase::encodableFrameRate(fps)) {
            char rate[64];
            std::snprintf(rate, sizeof(rate), "%g", fps);
            mError = std::string("a frame rate of ") + rate + " fps cannot be encoded into " + path;
        } else if (!mWriter.addVideoInput(width, height, static_cast<float>(fps), &code)) {
            mError = "the video encoder cannot be set up for " + path;
        } else if (!mWriter.addAudioInput(kAudioBitRate, kAudioSampleRate, kAudioChannels,
                       AVRational{1, kAudioSampleRate}, AV_SAMPLE_FMT_FLTP)) {
            mError = "the audio encoder cannot be set up for " + path;
        } else if (!mWriter.start()) {
            mError = "cannot write " + path;
        } else if (!makeBlock()) {
            mError = "out of memory";
        } else {
            mQueue = std::make_unique<FFEncodeQueue>(kQueued, static_cast<size_t>(width) * height * 4,
                [this](const unsigned char* rgba, long long n) { return encode(rgba, static_cast<int>(n)); });
        }
    }

    ~VideoEncodeQueue()
    {
        finish();
        av_frame_free(&mBlock);
    }

    // The source of the sound, pulled in blocks of kAudioBlock samples in step with the frames; without one
    // the track is silent. Set before the first frame is pushed; the source must outlive finish().
    void setAudio(NQVideoEngine::Audio::AudioSource* source) { mAudio = source; }

    bool failed() { return !mQueue || mQueue->failed(); }

    // A buffer of width x height RGBA to fill, or null once encoding failed.
    unsigned char* take()
    {
        mSlot = mQueue ? mQueue->take() : -1;
        unsigned char* buffer = mSlot >= 0 ? mQueue->buffer(mSlot) : nullptr;
        if (mSlot >= 0 && buffer == nullptr) {
            mQueue->giveBack(mSlot);
            mSlot = -1;
            mError = "out of memory";
        }
        return buffer;
    }

    // Hands the buffer last taken back unused.
    void giveBack()
    {
        if (mSlot >= 0) {
            mQueue->giveBack(mSlot);
            mSlot = -1;
        }
    }

    // Queues the buffer last taken as the next frame.
    void push()
    {
        if (mSlot >= 0) {
            mQueue->push(mSlot, mQueue->buffer(mSlot), mPushed++);
            mSlot = -1;
        }
    }

    // Drains the encoders and finishes the file; the error text, empty on success.
    std::string finish()
    {
        if (mQueue) {
            mQueue->finish();
            mQueue.reset();
            if (mError.empty()) {
                mError = mFailure;
            }
            if (mError.empty() && mWriter.writeAudioFrame(nullptr, 0, nullptr) < 0) {
                mError = "cannot encode the audio";
            }
            if (!mWriter.close() && mError.empty()) {
                mError = "cannot finish the file";
            }
        }
        return mError;
    }

private:
    bool makeBlock()
    {
        mBlock = av_frame_alloc();
        if (mBlock == nullptr) {
            return false;
        }
        mBlock->format = AV_SAMPLE_FMT_FLTP;
        mBlock->sample_rate = kAudioSampleRate;
        mBlock->nb_samples = kAudioBlock;
        av_channel_layout_default(&mBlock->ch_layout, kAudioChannels);
        return av_frame_get_buffer(mBlock, 0) == 0
            && av_samples_set_silence(mBlock->extended_data, 0, kAudioBlock, kAudioChannels, AV_SAMPLE_FMT_FLTP) >= 0;
    }

    // The next block of the sound into mBlock (silence without a source).
    void fillBlock(int numSamples)
    {
        if (mAudio == nullptr) {
            return;
        }
        mMix.setSize(kAudioChannels, kAudioBlock);
        mAudio->getNextAudioBlock(NQVideoEngine::Audio::AudioSourceChannelInfo{&mMix, 0, numSamples});
        for (int ch = 0; ch < kAudioChannels; ++ch) {
            std::memcpy(mBlock->extended_data[ch], mMix.getReadPointer(ch), sizeof(float) * numSamples);
        }
    }

    // The frame, then audio blocks for as long as the frames so far last; only the last block is shorter. On the
    // queue's thread; the failure is kept for finish().
    bool encode(const unsigned char* rgba, int n)
    {
        if (mWriter.writeVideoFrameData(const_cast<unsigned char*>(rgba), n, 0, nullptr) < 0) {
            mFailure = "cannot encode frame " + std::to_string(n);
            return false;
        }
        const int64_t due = std::min(
            mTotalSamples, static_cast<int64_t>(std::ceil((n + 1) * static_cast<double>(kAudioSampleRate) / mFps)));
        for (; mSamples < due; mSamples += mBlock->nb_samples) {
            mBlock->nb_samples = static_cast<int>(std::min<int64_t>(kAudioBlock, mTotalSamples - mSamples));
            mBlock->pts = mSamples;
            fillBlock(mBlock->nb_samples);
            if (mWriter.writeAudioFrame(mBlock, mSamples, nullptr) < 0) {
                mFailure = "cannot encode the audio";
                return false;
            }
        }
        return true;
    }

    const double mFps;
    const int64_t mTotalSamples;
    FFMediaWriter mWriter;
    AVFrame* mBlock = nullptr;
    int64_t mSamples = 0;
    NQVideoEngine::Audio::AudioSource* mAudio = nullptr;
    NQVideoEngine::Audio::AudioBuffer<float> mMix;
    std::unique_ptr<FFEncodeQueue> mQueue;
    int mSlot = -1;
    long long mPushed = 0;
    std::string mFailure; // the queue's thread's
    std::string mError;
};

// Writes every frame of the renderer as H.264 with an AAC track (the renderer's size rounded down to even
// sides, as the encoder needs). The AAC track carries the template's mixed sound (music, audio tracks, the sound
// of its videos), pulled from the audio manager in blocks of 1,024 samples in step with the frames. Frames are encoded
// on a second thread while the next ones are drawn. False with a reason on failure; the partial file is removed.
inline bool exportVideo(
    TemplateRenderer& renderer, const std::string& path, const Progress& progress, std::string& error)
{
    const int width = renderer.width() & ~1;
    const int height = renderer.height() & ~1;
    const int frames = renderer.frameCount();
    error.clear();
    {
        VideoEncodeQueue queue(path, width, height, renderer.fps(), frames);
        std::vector<unsigned char> rgba;
        const bool evenSides = width == renderer.width() && height == renderer.height();
        for (int n = 0; n < frames && !queue.failed(); ++n) {
            // Frames of the encoder's size are drawn straight into the queue's buffer.
            unsigned char* buffer = evenSides ? queue.take() : nullptr;
            if (evenSides && buffer == nullptr) {
                break;
            }
            if (!(evenSides ? renderer.renderInto(n, buffer) : renderer.render(n, rgba, false))) {
                error = "frame " + std::to_string(n) + " cannot be drawn";
                if (evenSides) {
                    queue.giveBack();
                }
                break;
            }
            if (n == 0) {
                queue.setAudio(renderer.prepareAudio());
            }
            if (!evenSides) {
                buffer = queue.take();
                if (buffer == nullptr) {
                    break;
                }
                const size_t row = static_cast<size_t>(width) * 4;
                for (int y = 0; y < height; ++y) {
                    std::memcpy(buffer + row * y, &rgba[static_cast<size_t>(y) * renderer.width() * 4], row);
                }
            }
            queue.push();
            if (progress) {
                progress(n + 1, frames);
            }
        }
        const std::string finished = queue.finish();
        if (error.empty() && !finished.empty()) {
            error = finished == "cannot finish the file" ? "cannot finish " + path : finished;
        }
    }
    if (!error.empty()) {
        unlink(path.c_str());
        return false;
    }
    return true;
}

// The PNG file of frame `index` in a folder: frame_00000.png, frame_00001.png, ...
inline std::string framePath(const std::string& folder, int index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame_%05d.png", index);
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
}

// Writes every frame as an RGBA PNG (straight alpha) into a folder, made when missing.
inline bool exportFrames(
    TemplateRenderer& renderer, const std::string& folder, const Progress& progress, std::string& error)
{
    if (!QDir().mkpath(QString::fromStdString(folder)) || !isDirectory(folder)) {
        error = "cannot make the folder " + folder;
        return false;
    }
    std::vector<unsigned char> rgba;
    const int frames = renderer.frameCount();
    for (int n = 0; n < frames; ++n) {
        if (!renderer.render(n, rgba, true)) {
            error = "frame " + std::to_string(n) + " cannot be drawn";
            return false;
        }
        const QImage image(
            rgba.data(), renderer.width(), renderer.height(), renderer.width() * 4, QImage::Format_RGBA8888);
        const std::string path = framePath(folder, n);
        if (!image.save(QString::fromStdString(path), "PNG")) {
            error = "cannot write " + path;
            return false;
        }
        if (progress) {
            progress(n + 1, frames);
        }
    }
    return true;
}

} // namespace nqtool
