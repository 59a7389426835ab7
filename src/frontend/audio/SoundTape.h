#pragma once
// The mix written to a file in game time instead of played: raw 32-bit
// float stereo at the mixer's rate, as SDL's disk driver writes, but a
// frame's worth of sound for each game frame however long it took to draw,
// so a loaded machine records the same sound at the same moments.
//
//   sox -t raw -r 48000 -e floating-point -b 32 -c 2 FILE -n stats

#include <cstdio>
#include <string>
#include <vector>

namespace dl::fe {

class AudioOut;

class SoundTape {
public:
    SoundTape() = default;
    ~SoundTape();
    SoundTape(const SoundTape&) = delete;
    SoundTape& operator=(const SoundTape&) = delete;

    // False with the reason when the file cannot be made.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // Mixes and writes `seconds` of sound (the remainder below a sample is
    // carried to the next call).
    void add(AudioOut& audio, double seconds);

private:
    std::FILE* file_ = nullptr;
    double owed_ = 0.0;  // samples not yet written
    std::vector<float> buffer_;
};

}  // namespace dl::fe
