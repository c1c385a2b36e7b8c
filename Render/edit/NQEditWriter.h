#pragma once

#include <functional>
#include <string>

#include "edit/include/NQJXErrorCode.h"
#include "edit/include/NQJXTypes.h"

namespace NQVideoEngine {
namespace Core {
class FFMediaWriter;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQEditManagerInternal;

// Writes an edit into a media file on the calling (GL) thread: every frame of the range is drawn, read back
// and encoded, with the session's audio output pulled in step. The file appears at its path only when the
// export succeeds; a failed or cancelled export leaves nothing there (and an earlier file untouched).
class NQEditWriter {
public:
    using Callback = std::function<bool(float progress, NQJXExportVideoState state)>;

    NQEditWriter(NQEditManagerInternal* session, std::string path, std::string encoderName);
    ~NQEditWriter();
    NQEditWriter(const NQEditWriter&) = delete;
    NQEditWriter& operator=(const NQEditWriter&) = delete;

    // The preview-scaled size of the edit, rounded down to even numbers.
    int videoWidth() const { return mWidth; }
    int videoHeight() const { return mHeight; }

    // An end of 0 or less means the duration; the two are ordered and clamped into [0, duration].
    void setTimeRange(double start, double end);
    double startTime() const { return mStart; }
    double endTime() const { return mEnd; }
    // Video bit rate = width x height x frame rate x factor.
    void setBitRateControl(float factor);
    // Called with (0, 0) first, (percent, 1) after each frame and (100, 2) at the end; true cancels.
    void setCallback(Callback callback);

    // Video, with audio when asked and the edit's audio output has tracks. False on failure or cancel.
    bool saveVideo(bool withAudio, bool pal);
    // Why the last saveVideo failed: NQJX_ENCODER_INIT_FAIL when an encoder could not be set up,
    // NQJX_ENCODE_VIDEO_FAIL when the file could not be opened, written, finished or moved onto its path,
    // NQJX_TASK_CANCELED when the callback cancelled, NQJX_ERROR for a request that cannot be exported;
    // NQJX_NO_ERROR after a written file.
    NQJX_ERROR_CODE videoError() const { return mVideoError; }
    // The audio output alone. False on failure or cancel.
    bool saveAudio();

private:
    bool report(float progress, NQJXExportVideoState state);

    NQEditManagerInternal* mSession;
    bool mStop = false;
    NQJX_ERROR_CODE mVideoError = NQJX_NO_ERROR;
    double mStart = 0.0;
    double mEnd = 0.0;
    std::string mPath;
    std::string mEncoderName;
    float mBitRateControl = 0.25f;
    NQVideoEngine::Core::FFMediaWriter* mWriter = nullptr;
    unsigned char* mFrameBuffer = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    Callback mCallback;
};

} // namespace NQEdit
