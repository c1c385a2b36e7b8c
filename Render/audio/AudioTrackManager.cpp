#include "audio/AudioTrackManager.h"

namespace NQVideoEngine {
namespace Core {

AudioTrackManager::AudioTrackManager() = default;
AudioTrackManager::~AudioTrackManager() = default;

} // namespace Core
} // namespace NQVideoEngine
