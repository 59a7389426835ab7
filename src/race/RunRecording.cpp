/*
 * Packs a recorded race into a compact byte string, unpacks and checks such a string, and moves it
 * to and from disk. encodeRun appends a fixed-width header, three counts, then the frame, step and
 * pose streams and a checksum to one Out; decodeRun pulls them back through one In in the same
 * order. The streams hold differences and runs with no end marks, so writer and reader must start
 * from the same state and make the same guesses. A failed read sticks in In::bad, which lets
 * callers read several values before looking.
 */
#include "race/RunRecording.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "platform/math/SimMath.h"
#include "platform/os/Os.h"
#include "platform/store/Checksum.h"

namespace dl {

namespace {

// The closing zero is part of the mark: all six bytes are written and compared.
constexpr char kMagic[6] = {'D', 'L', 'R', 'U', 'N', '\0'};
// Format 2 is format 1 with a CRC-32 of every byte before it at the end,
// so that any edit of the file (a pose, a flag, the clock) reads as a
// damaged file. Format 1 files, from before it, still read.
constexpr std::uint16_t kVersion = 2, kUnsummedVersion = 1;
// Far beyond any race (over two hours of 60 Hz frames), so that a count read
// from a damaged file cannot ask for gigabytes.
constexpr std::uint32_t kMaxFrames = 1u << 19, kMaxSteps = 1u << 17, kMaxPoses = 1u << 16;
constexpr double kUnitsPerMetre = 1000.0;  // poses are kept to the millimetre
// Writing clamps to this limit and readPoses refuses anything beyond it, so the two must change
// together.
constexpr double kMaxCoordinate = 1e6;     // metres: far beyond any track

// The store's CRC-32 (the polynomial of zip and PNG): it catches every
// change of up to 32 bits in a row, so every single flipped bit.
std::uint32_t crc32(std::string_view bytes) { return store::Crc32().bytes(bytes).value(); }

// --- writing ---

struct Out {
    std::string bytes;
    // Copies the value's memory as it lies, in the machine's own byte order. The type of the
    // argument sets the width in the file, which is why the counts are cast to 32 bits before they
    // come here.
    template <class T>
    void raw(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes.append(b, sizeof(T));
    }
    void u8(std::uint32_t v) { raw(static_cast<std::uint8_t>(v)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. Zero still takes one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<std::uint32_t>((v & 0x7f) | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint32_t>(v));
    }
    // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and anything from -64
    // to 63 fits in one byte.
    void signedVarint(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
};

// A pose as whole numbers: millimetres and quaternion parts of 32767.
using PoseUnits = std::array<std::int64_t, 7>;

PoseUnits unitsOf(const Pose& p) {
    auto mm = [](float v) { return std::llround(std::clamp<double>(v, -kMaxCoordinate, kMaxCoordinate) * kUnitsPerMetre); };
    auto part = [](float c) { return std::llround(std::clamp(c, -1.f, 1.f) * 32767.f); };
    // Without one fixed choice of sign, two nearly equal turns could have opposite parts, and the
    // differences between poses would jump.
    const Quat q = p.rotation.w < 0.f ? -p.rotation : p.rotation;  // one of the two that mean the same turn
    return {mm(p.position.x), mm(p.position.y), mm(p.position.z), part(q.w), part(q.x), part(q.y), part(q.z)};
}

Pose poseOf(const PoseUnits& u) {
    Pose p;
    p.position = Vec3(static_cast<float>(u[0] / kUnitsPerMetre), static_cast<float>(u[1] / kUnitsPerMetre),
                      static_cast<float>(u[2] / kUnitsPerMetre));
    const Quat q{static_cast<float>(u[3]) / 32767.f, static_cast<float>(u[4]) / 32767.f,
                 static_cast<float>(u[5]) / 32767.f, static_cast<float>(u[6]) / 32767.f};
    const float n = glm::length(q);
    // Rounded parts no longer have a length of exactly one, so they are scaled back. Four zeros
    // pass the range checks in readPoses and have no direction to scale, hence the identity.
    p.rotation = n > 1e-3f ? q / n : identityRotation();
    return p;
}

// Each pose is kept as its difference from where the two before it point
// (a bike moves smoothly, so that is mostly a byte a number).
PoseUnits predicted(const std::vector<PoseUnits>& before) {
    const std::size_t n = before.size();
    // With nothing before it, the first pose is stored whole, as its difference from zeros.
    if (n == 0) return {};
    if (n == 1) return before[0];
    PoseUnits p;
    // After 1000 and 1250 mm the guess is 1500, so a real 1510 is stored as 10. Whole numbers make
    // the guess come out identical in writer and reader.
    for (std::size_t c = 0; c < p.size(); ++c) p[c] = 2 * before[n - 1][c] - before[n - 2][c];
    return p;
}

// Guesses come from the rounded units, which are what the reader will have, and not from the live
// poses; rounding errors therefore never add up along the race.
void writePoses(Out& o, const std::vector<Pose>& poses) {
    std::vector<PoseUnits> kept;
    for (const Pose& pose : poses) {
        const PoseUnits u = unitsOf(pose), guess = predicted(kept);
        for (std::size_t c = 0; c < u.size(); ++c) o.signedVarint(u[c] - guess[c]);
        kept.push_back(u);
    }
}

// Writes pairs: how many frames in a row share a time, then the change in that time's bit pattern
// since the last pair. Close floats of one sign have close patterns, so the change stays short.
// Times 0.5, 0.5, 0.5, 0.25 give 3 with 0x3F000000, then 1 with -0x800000.
void writeFrames(Out& o, const std::vector<float>& frames) {
    std::uint32_t before = 0;
    for (std::size_t i = 0; i < frames.size();) {
        std::size_t n = 1;
        while (i + n < frames.size() && frames[i + n] == frames[i]) ++n;
        const auto bits = std::bit_cast<std::uint32_t>(frames[i]);
        o.varint(n);
        // Widened first because the difference of two 32-bit patterns can need 33 bits with its
        // sign.
        o.signedVarint(static_cast<std::int64_t>(bits) - static_cast<std::int64_t>(before));
        before = bits;
        i += n;
    }
}

// A step is a byte saying which controls changed from the step before, then
// the new values; a byte 0 is followed by how many steps changed nothing.
constexpr std::uint32_t kThrottle = 1, kBrake = 2, kSteer = 4, kHandbrake = 8, kBoost = 16, kResets = 32;

std::uint32_t changes(const StepControls& a, const StepControls& b) {
    return (a.throttle != b.throttle ? kThrottle : 0) | (a.brake != b.brake ? kBrake : 0) |
           (a.steer != b.steer ? kSteer : 0) | (a.handbrake != b.handbrake ? kHandbrake : 0) |
           (a.boost != b.boost ? kBoost : 0) | (a.resets != b.resets ? kResets : 0);
}

void writeSteps(Out& o, const std::vector<StepControls>& steps) {
    // The first step is compared with default controls, and readSteps starts from the same.
    // Changing a default in StepControls would change what existing files mean.
    StepControls before;
    for (std::size_t i = 0; i < steps.size();) {
        const StepControls& s = steps[i];
        const std::uint32_t mask = changes(s, before);
        // Three opening steps at the defaults become the bytes 0 and 3. `before` needs no update,
        // as the whole run equals it.
        if (mask == 0) {
            std::size_t n = 1;
            while (i + n < steps.size() && steps[i + n] == before) ++n;
            o.u8(0);
            o.varint(n);
            i += n;
            continue;
        }
        // The values follow in the order of the mask's bits, lowest first, and readSteps must take
        // them in that order.
        o.u8(mask);
        if (mask & kThrottle) o.u8(s.throttle);
        if (mask & kBrake) o.u8(s.brake);
        // Steer is the one control kept as a change, since it can exceed a byte: 1000 to 1030 is
        // stored as 30, in one byte.
        if (mask & kSteer) o.signedVarint(s.steer - before.steer);
        if (mask & kHandbrake) o.u8(s.handbrake);
        if (mask & kBoost) o.u8(s.boost);
        if (mask & kResets) o.u8(s.resets);
        before = s;
        ++i;
    }
}

// --- reading ---

struct In {
    // Only a reference, so the string must outlive the reader.
    const std::string& bytes;
    std::size_t at = 0;
    // Once set it is never cleared; from then on raw returns zeros and stays where it is.
    bool bad = false;
    template <class T>
    T raw() {
        T v{};
        // `at` never passes the end, so this subtraction cannot wrap round.
        if (bad || bytes.size() - at < sizeof(T)) {
            bad = true;
            return v;
        }
        std::memcpy(&v, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return v;
    }
    std::uint32_t u8() { return raw<std::uint8_t>(); }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten bytes at most, with shifts 0 to 63. If the input runs out, u8 gives 0, which ends
        // the number with `bad` already set.
        for (int shift = 0; shift < 64 && !bad; shift += 7) {
            const std::uint64_t b = u8();
            v |= (b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        // Reached when ten bytes all claim that another follows, or when an earlier read had
        // failed.
        bad = true;
        return 0;
    }
    std::int64_t signedVarint() {
        const std::uint64_t v = varint();
        // Undoes the folding: 3 gives 1 ^ -1, which is -2.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    float finite() {
        const float f = raw<float>();
        if (!std::isfinite(f)) bad = true;
        return f;
    }
};

// Rebuilds the runs of writeFrames. The caller must have limited `count`, since it alone bounds
// how far the vector grows.
bool readFrames(In& in, std::vector<float>& frames, std::uint32_t count) {
    std::int64_t bits = 0;
    while (frames.size() < count && !in.bad) {
        const std::uint64_t n = in.varint();
        const std::int64_t change = in.signedVarint();
        // Checked before the sum, so that no change from the file can overflow `bits`.
        if (change < -std::int64_t{UINT32_MAX} || change > std::int64_t{UINT32_MAX}) return false;
        bits += change;
        // A run must add at least one frame and may not pass the promised count.
        if (n == 0 || n > count - frames.size() || bits < 0 || bits > UINT32_MAX) return false;
        const float dt = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(dt) || dt < 0.f || dt > 1.f) return false;
        frames.insert(frames.end(), n, dt);
    }
    // A number cut off halfway can still look valid above, so the flag has the last word.
    return !in.bad;
}

// `s` carries the controls from step to step; a mask names only what differs, and a run of
// unchanged steps copies `s` as it stands.
bool readSteps(In& in, std::vector<StepControls>& steps, std::uint32_t count) {
    StepControls s;
    while (steps.size() < count && !in.bad) {
        const std::uint32_t mask = in.u8();
        if (mask == 0) {
            const std::uint64_t n = in.varint();
            if (n == 0 || n > count - steps.size()) return false;
            steps.insert(steps.end(), n, s);
            continue;
        }
        // The six control bits add up to 63, so a higher bit belongs to no control.
        if (mask > 63) return false;
        if (mask & kThrottle) s.throttle = static_cast<std::uint8_t>(in.u8());
        if (mask & kBrake) s.brake = static_cast<std::uint8_t>(in.u8());
        if (mask & kSteer) {
            const std::int64_t change = in.signedVarint();
            if (change < -16384 || change > 16384) return false;  // from lock to lock at most
            const std::int64_t steer = s.steer + change;
            if (steer < -8192 || steer > 8192) return false;
            s.steer = static_cast<std::int16_t>(steer);
        }
        if (mask & kHandbrake) s.handbrake = static_cast<std::uint8_t>(in.u8());
        if (mask & kBoost) s.boost = static_cast<std::uint8_t>(in.u8());
        if (mask & kResets) s.resets = static_cast<std::uint8_t>(in.u8());
        steps.push_back(s);
    }
    return !in.bad;
}

bool readPoses(In& in, std::vector<Pose>& poses, std::uint32_t count) {
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(kMaxCoordinate * kUnitsPerMetre);
    std::vector<PoseUnits> kept;
    for (std::uint32_t k = 0; k < count && !in.bad; ++k) {
        PoseUnits u = predicted(kept);
        for (std::size_t c = 0; c < u.size(); ++c) {
            const std::int64_t d = in.signedVarint();
            // Earlier values lie within the limit, so a guess of 2a - b lies within three times
            // it, and an honest difference within four. Testing this first also keeps the addition
            // from overflowing.
            if (d > 4 * kLimit || d < -4 * kLimit) return false;
            u[c] += d;
            // Entries from 3 on are rotation parts, with their own tighter range.
            if (u[c] > kLimit || u[c] < -kLimit || (c >= 3 && (u[c] > 32767 || u[c] < -32767))) return false;
        }
        kept.push_back(u);
        poses.push_back(poseOf(u));
    }
    return !in.bad;
}

// Reads the fixed-width fields in the order encodeRun writes them and judges them before any
// stream is touched.
bool readHeader(In& in, RunRecording& r, std::uint32_t counts[3], std::string& why) {
    char magic[sizeof kMagic];
    for (char& c : magic) c = static_cast<char>(in.u8());
    if (in.bad || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        why = "not a Dustline recording";
        return false;
    }
    // A read that ran out comes through here with v as 0; the check of `bad` after the last field
    // reports it.
    if (const auto v = in.raw<std::uint16_t>(); !in.bad && v != kVersion && v != kUnsummedVersion) {
        why = fmt::format("a recording of format {}, which this build does not read", v);
        return false;
    } else {
        r.format = v;
    }
    r.build = in.raw<std::uint64_t>();
    r.level = static_cast<std::int32_t>(in.u8());
    r.mode = static_cast<std::int32_t>(in.u8());
    r.bike = static_cast<std::int32_t>(in.u8());
    r.firstRace = (in.u8() & 1) != 0;
    r.seed = in.raw<std::uint64_t>();
    r.startTime = in.raw<double>();
    for (auto& p : r.claimed.places) p = static_cast<std::int32_t>(in.u8());
    for (auto& t : r.claimed.times) t = in.finite();
    for (int k = 0; k < 3; ++k) counts[k] = in.raw<std::uint32_t>();
    if (in.bad) {
        why = "the recording ends inside its header (a truncated file)";
        return false;
    }
    // Mode and bike were read as unsigned bytes, so only their upper ends need a test.
    const bool sane = r.level >= 1 && r.level <= 50 && r.mode <= 3 && r.bike <= 4 && std::isfinite(r.startTime) &&
                      r.startTime >= 0.0 && r.startTime < 1e9;
    if (!sane) {
        why = "the recording's header holds values no race has (a damaged file)";
        return false;
    }
    // Must come before the streams are read, because the vectors grow towards these counts.
    if (counts[0] > kMaxFrames || counts[1] > kMaxSteps || counts[2] > kMaxPoses) {
        why = "the recording claims more frames than any race has (a damaged file)";
        return false;
    }
    return true;
}

}  // namespace

// Clamps, scales and rounds to the nearest step, halves away from zero: throttle 0.5 is 127.5 and
// becomes 128, steer -0.25 becomes -2048. `resets` stays 0 for the caller to fill in.
StepControls StepControls::of(float throttle, float brake, float steer, float handbrake, float boost) {
    auto part = [](float v, float lo, float hi, float steps) { return std::lround(std::clamp(v, lo, hi) * steps); };
    StepControls s;
    s.throttle = static_cast<std::uint8_t>(part(throttle, 0.f, 1.f, 255.f));
    s.brake = static_cast<std::uint8_t>(part(brake, 0.f, 1.f, 255.f));
    s.handbrake = static_cast<std::uint8_t>(part(handbrake, 0.f, 1.f, 255.f));
    s.steer = static_cast<std::int16_t>(part(steer, -1.f, 1.f, 8192.f));
    // The top of the range is 255/64, so the scaled value never exceeds a byte; 1.0 gives 64.
    s.boost = static_cast<std::uint8_t>(part(boost, 0.f, 255.f / 64.f, 64.f));
    return s;
}

// Time before the release counts as 0. At 20 poses a second, t = 0.12 falls at 2.4: four tenths of
// the way from pose 2 to pose 3.
std::optional<Pose> RunRecording::poseAt(float t) const {
    if (poses.empty()) return std::nullopt;
    const float at = std::max(0.f, t) * kPoseRate;
    const auto k = static_cast<std::size_t>(at);
    // Also covers a recording with a single pose, which has no pair to blend.
    if (k + 1 >= poses.size()) return poses.back();
    const float f = at - static_cast<float>(k);
    return Pose{glm::mix(poses[k].position, poses[k + 1].position, f),
                sim::slerp(poses[k].rotation, poses[k + 1].rotation, f)};
}

Pose asKept(const Pose& pose) { return poseOf(unitsOf(pose)); }

// The size is known only by encoding the whole run, so this costs as much as encodeRun; the cheap
// counts are tested first.
bool fitsRunFile(const RunRecording& r) {
    return r.frames.size() <= kMaxFrames && r.steps.size() <= kMaxSteps && r.poses.size() <= kMaxPoses &&
           encodeRun(r).size() <= kMaxRunFileBytes;
}

std::string encodeRun(const RunRecording& r) {
    Out o;
    for (char c : kMagic) o.u8(static_cast<std::uint8_t>(c));
    // Written whatever r.format says, so a format 1 recording saved again gains a checksum.
    o.raw(kVersion);
    o.raw(r.build);
    o.u8(static_cast<std::uint32_t>(r.level)), o.u8(static_cast<std::uint32_t>(r.mode));
    o.u8(static_cast<std::uint32_t>(r.bike)), o.u8(r.firstRace ? 1u : 0u);
    o.raw(r.seed);
    o.raw(r.startTime);
    for (auto p : r.claimed.places) o.u8(static_cast<std::uint32_t>(std::clamp(p, 0, 255)));
    for (auto t : r.claimed.times) o.raw(t);
    o.raw(static_cast<std::uint32_t>(r.frames.size()));
    o.raw(static_cast<std::uint32_t>(r.steps.size()));
    o.raw(static_cast<std::uint32_t>(r.poses.size()));
    writeFrames(o, r.frames);
    writeSteps(o, r.steps);
    writePoses(o, r.poses);
    // The sum is worked out before it is appended, so it does not cover itself.
    o.raw(crc32(o.bytes));
    return o.bytes;
}

std::optional<RunRecording> decodeRun(const std::string& bytes, std::string& why) {
    if (bytes.size() > kMaxRunFileBytes) {
        why = fmt::format("{} bytes is far more than any recording (at most {})", bytes.size(), kMaxRunFileBytes);
        return std::nullopt;
    }
    In in{bytes};
    RunRecording r;
    std::uint32_t counts[3] = {};
    if (!readHeader(in, r, counts, why)) return std::nullopt;
    // Each stream starts where the last one ended, so a failure stops the ones after it.
    const bool frames = readFrames(in, r.frames, counts[0]);
    const bool steps = frames && readSteps(in, r.steps, counts[1]);
    const bool poses = steps && readPoses(in, r.poses, counts[2]);
    if (!poses) {
        // The streams are read byte by byte, so running out leaves `at` exactly at the end. An
        // overlong number also sets `bad` but can stop earlier, and that counts as damage.
        why = in.bad && in.at >= bytes.size() ? "the recording stops short of its own counts (a truncated file)"
                                              : "the recording's inputs do not add up (a damaged file)";
        return std::nullopt;
    }
    // Marks the end of the summed bytes, before the sum itself is read.
    const std::size_t summed = in.at;
    const std::uint32_t sum = r.format == kUnsummedVersion ? 0 : in.raw<std::uint32_t>();
    if (in.bad) {
        why = "the recording stops short of its checksum (a truncated file)";
        return std::nullopt;
    }
    if (in.at != bytes.size()) {
        const std::size_t extra = bytes.size() - in.at;
        why = fmt::format("{} {} the end of the recording (a damaged file)", extra,
                          extra == 1 ? "byte follows" : "bytes follow");
        return std::nullopt;
    }
    if (r.format != kUnsummedVersion && sum != crc32(std::string_view(bytes).substr(0, summed))) {
        why = "the recording's checksum does not match its bytes (a damaged or edited file)";
        return std::nullopt;
    }
    return r;
}

std::optional<RunRecording> readRunFile(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        why = fmt::format("cannot read {}: {}", file.string(), ec.message());
        return std::nullopt;
    }
    // Tested on the size alone, so an enormous file is never loaded.
    if (size > kMaxRunFileBytes) {
        why = fmt::format("{} is {} bytes, far more than any recording (at most {})", file.string(), size,
                          kMaxRunFileBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Tests the file stream and not `bytes`: copying an empty file sets the fail flag on `bytes`,
    // and decodeRun then refuses the empty string.
    if (!in) {
        why = fmt::format("cannot read {}", file.string());
        return std::nullopt;
    }
    std::string whyNot;
    auto run = decodeRun(bytes.str(), whyNot);
    if (!run) why = fmt::format("{}: {}", file.string(), whyNot);
    return run;
}

bool writeRunFile(const std::filesystem::path& file, const RunRecording& run, std::string& why) {
    std::error_code ec;
    // A bare file name has no folder to create. `ec` only keeps this call from throwing; the write
    // below decides the result.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string whyNot;
    if (os::writeFileDurably(file, encodeRun(run), whyNot)) return true;
    why = fmt::format("cannot write the recording ({}); check that the folder is writable and the disk not full", whyNot);
    return false;
}

std::filesystem::path keptRunPath(const std::filesystem::path& dataDir, int level) {
    return dataDir / "runs" / fmt::format("level-{}.dlrun", level);
}

}  // namespace dl
