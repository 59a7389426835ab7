/*
 * Turns game time into whole stereo frames, pulled from the mixer on the caller's thread and
 * appended to a raw file.
 */
#include "frontend/audio/SoundTape.h"

#include <cerrno>
#include <cstring>

#include "frontend/audio/AudioOut.h"

namespace dl::fe {

SoundTape::~SoundTape() {
    if (file_) std::fclose(file_);
}

bool SoundTape::open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) error = path + ": " + std::strerror(errno);
    return file_ != nullptr;
}

void SoundTape::add(AudioOut& audio, double seconds) {
    // The negated test turns away NaN as well as zero and negative spans.
    if (!file_ || !(seconds > 0.0)) return;
    owed_ += seconds * AudioOut::kRate;
    // At 48000 a second, 1/144 s owes about 333.33 frames: 333 go out now and 0.33 waits.
    const auto frames = static_cast<int>(owed_);
    if (frames <= 0) return;
    owed_ -= frames;
    buffer_.resize(2 * static_cast<std::size_t>(frames));
    audio.mix(buffer_.data(), frames);
    if (std::fwrite(buffer_.data(), sizeof(float), buffer_.size(), file_) != buffer_.size()) {
        std::fclose(file_);  // a full disk: the rest of the run goes unrecorded
        // Null makes later calls return early and keeps the destructor from closing twice.
        file_ = nullptr;
    }
}

}  // namespace dl::fe
