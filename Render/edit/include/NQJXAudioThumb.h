#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NQEdit {

class NQJXAudioThumbPrivate;

// The waveform overview of a media file's audio: one (minimum, maximum) pair of signed levels (x 127) per
// block of 512 source samples, filled while the file is read in the background.
class NQJXAudioThumb {
public:
    explicit NQJXAudioThumb(const std::string& path);
    // Stops the reading; the listener is not called from here on.
    ~NQJXAudioThumb();
    NQJXAudioThumb(const NQJXAudioThumb&) = delete;
    NQJXAudioThumb& operator=(const NQJXAudioThumb&) = delete;

    // Minimum then maximum per thumbnail sample, brought up to date first; empty for a file without audio.
    const std::vector<signed char>& getThumbData() const;
    // The share of the file read so far, 0 to 1.
    double getProportionComplete() const;
    bool isFullyLoaded() const;
    // Called on the loading thread at every change of the thumbnail; an empty function stops the calls (and
    // waits for a call already running on another thread).
    void setListener(const std::function<void()>& listener);

private:
    std::unique_ptr<NQJXAudioThumbPrivate> d;
};

} // namespace NQEdit
