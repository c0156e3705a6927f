// Writes the six sound clips of the game as plain RIFF WAVE files:
//   make_clips <output directory>
// clip10..clip13 are the pad notes, clip14 the failure rumble, clip15 the high-score fanfare.
// Everything is computed from fixed numbers and a fixed seed, so every run writes the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * Pi;

using Signal = std::vector<double>;

void putU16(std::vector<unsigned char> &out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value & 0xff));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xff));
}

void putU32(std::vector<unsigned char> &out, std::uint32_t value)
{
    putU16(out, value & 0xffff);
    putU16(out, value >> 16);
}

void putTag(std::vector<unsigned char> &out, const char *tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// The plainest WAVE layout: RIFF header, a 16-byte PCM `fmt ` chunk, mono, then `data`.
bool writeWave(const std::string &path, const Signal &signal, int sampleRate, int bits)
{
    std::vector<unsigned char> samples;
    for (double v : signal) {
        const double clamped = std::clamp(v, -1.0, 1.0);
        if (bits == 8) {
            samples.push_back(static_cast<unsigned char>(std::lround(128.0 + clamped * 127.0)));
        } else {
            const long s = std::lround(clamped * 32767.0);
            putU16(samples, static_cast<unsigned>(s) & 0xffff);
        }
    }
    const bool padded = samples.size() % 2 != 0;

    std::vector<unsigned char> file;
    putTag(file, "RIFF");
    putU32(file, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + samples.size() + (padded ? 1 : 0)));
    putTag(file, "WAVE");
    putTag(file, "fmt ");
    putU32(file, 16);
    putU16(file, 1); // PCM
    putU16(file, 1); // mono
    putU32(file, static_cast<std::uint32_t>(sampleRate));
    putU32(file, static_cast<std::uint32_t>(sampleRate * bits / 8));
    putU16(file, static_cast<unsigned>(bits / 8));
    putU16(file, static_cast<unsigned>(bits));
    putTag(file, "data");
    putU32(file, static_cast<std::uint32_t>(samples.size()));
    file.insert(file.end(), samples.begin(), samples.end());
    if (padded)
        file.push_back(bits == 8 ? 128 : 0);

    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    return bool(stream);
}

// A raised-cosine ramp from 0 to 1 over [start, start + length].
double ramp(double t, double start, double length)
{
    if (t <= start)
        return 0.0;
    if (t >= start + length)
        return 1.0;
    return 0.5 - 0.5 * std::cos(Pi * (t - start) / length);
}

// Click-free edges: a short rise at the start and a fall to silence at the very end.
void shapeEdges(Signal &signal, int sampleRate, double riseSeconds, double fallSeconds)
{
    const double duration = double(signal.size()) / sampleRate;
    for (size_t i = 0; i < signal.size(); ++i) {
        const double t = double(i) / sampleRate;
        signal[i] *=
            ramp(t, 0.0, riseSeconds) * (1.0 - ramp(t, duration - fallSeconds, fallSeconds));
    }
}

void normalise(Signal &signal, double peak)
{
    double largest = 0.0;
    for (double v : signal)
        largest = std::max(largest, std::abs(v));
    if (largest > 0.0)
        for (double &v : signal)
            v *= peak / largest;
}

// Uniform noise in [-1, 1) from the raw generator output, so that the numbers do not depend on
// how a standard library implements its distributions.
class Noise {
public:
    explicit Noise(std::uint32_t seed)
        : m_engine(seed)
    {
    }
    double next() { return double(m_engine()) / 2147483648.0 - 1.0; }

private:
    std::mt19937 m_engine;
};

// One second-order section (the well-known "cookbook" filters).
class Biquad {
public:
    static Biquad lowPass(double frequency, double q, int sampleRate)
    {
        const double w = TwoPi * frequency / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    static Biquad highPass(double frequency, double q, int sampleRate)
    {
        const double w = TwoPi * frequency / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }

    double process(double x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
        : m_b0(b0 / a0)
        , m_b1(b1 / a0)
        , m_b2(b2 / a0)
        , m_a1(a1 / a0)
        , m_a2(a2 / a0)
    {
    }

    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// Fourth-order Butterworth sections.
constexpr double ButterworthQ1 = 0.5411961;
constexpr double ButterworthQ2 = 1.3065630;

// A struck string: a handful of partials, slightly stretched as in a real piano string, the
// upper ones dying faster. The fundamental carries most of the energy so the note reads clearly
// as its pitch. It starts at full level, sags a little and dies away from about 0.34 s.
Signal pianoNote(double frequency, double seconds, int sampleRate)
{
    constexpr double Inharmonicity = 0.0004;
    constexpr std::array<double, 8> Level = {1.0, 0.42, 0.24, 0.13, 0.09, 0.05, 0.035, 0.02};
    constexpr double ReleaseStart = 0.34;

    const auto count = size_t(std::lround(seconds * sampleRate));
    Signal note(count, 0.0);
    for (size_t n = 0; n < Level.size(); ++n) {
        const double k = double(n + 1);
        const double partial = k * frequency * std::sqrt(1.0 + Inharmonicity * k * k);
        if (partial > 0.45 * sampleRate)
            break;
        // Higher partials decay faster: this is what makes the tone mellow after the strike.
        const double decay = 0.9 + 3.2 * (k - 1.0);
        // A second string of the unison, a fraction of a hertz off, gives the tone some life.
        const double detune = 1.0 + 0.0009;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / sampleRate;
            const double env = Level[n] * std::exp(-decay * t);
            note[i] += env
                       * (0.6 * std::sin(TwoPi * partial * t + 0.3 * k)
                          + 0.4 * std::sin(TwoPi * partial * detune * t + 0.7 * k));
        }
    }
    // The felt of the hammer: a short, soft thump under the first few milliseconds.
    Noise thump(0x4a3b2c1du ^ std::uint32_t(frequency * 100.0));
    Biquad felt = Biquad::lowPass(1200.0, 0.7071, sampleRate);
    for (size_t i = 0; i < count && i < size_t(0.03 * sampleRate); ++i) {
        const double t = double(i) / sampleRate;
        note[i] += 0.12 * felt.process(thump.next()) * std::exp(-t / 0.006);
    }
    // The damper falls at ReleaseStart: the note dies away smoothly to silence at its end.
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        if (t > ReleaseStart) {
            const double x = (t - ReleaseStart) / (seconds - ReleaseStart);
            note[i] *= std::pow(1.0 - x, 2.2);
        }
    }
    shapeEdges(note, sampleRate, 0.003, 0.006);
    normalise(note, 0.86);
    return note;
}

// The failure sound: band-limited noise (90 to 700 Hz) with a slow irregular swell, at full
// level for 0.6 s, then sinking by about 25 dB until it is cut off while still audible.
Signal failureRumble(int sampleRate)
{
    constexpr double Seconds = 1.37;
    constexpr double HoldSeconds = 0.6;
    constexpr double DropDb = 27.0;
    const auto count = size_t(std::lround(Seconds * sampleRate));

    Noise noise(0x70d1a5u);
    std::array<Biquad, 4> band = {Biquad::highPass(90.0, ButterworthQ1, sampleRate),
                                  Biquad::highPass(90.0, ButterworthQ2, sampleRate),
                                  Biquad::lowPass(700.0, ButterworthQ1, sampleRate),
                                  Biquad::lowPass(700.0, ButterworthQ2, sampleRate)};
    // The low end is weighted up a little, for rumble rather than hiss.
    Biquad tilt = Biquad::lowPass(260.0, 0.7071, sampleRate);
    // A slowly wandering gain, so that it rolls like thunder instead of hissing evenly.
    Noise wobbleNoise(0x5eed42u);
    Biquad wobble = Biquad::lowPass(9.0, 0.7071, sampleRate);

    Signal rumble(count, 0.0);
    // Let the filters settle before the first sample that is kept.
    for (int i = 0; i < sampleRate / 2; ++i) {
        double x = noise.next();
        x = 0.55 * x + 0.45 * tilt.process(x) * 2.0;
        for (auto &section : band)
            x = section.process(x);
        wobble.process(wobbleNoise.next());
    }
    for (size_t i = 0; i < count; ++i) {
        double x = noise.next();
        x = 0.55 * x + 0.45 * tilt.process(x) * 2.0;
        for (auto &section : band)
            x = section.process(x);
        const double swell = 1.0 + 2.5 * wobble.process(wobbleNoise.next());
        rumble[i] = x * std::clamp(swell, 0.4, 1.6);
    }
    // Even the level out to a steady loudness before shaping it.
    normalise(rumble, 1.0);
    for (double &v : rumble)
        v = std::tanh(1.8 * v) / std::tanh(1.8);

    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        if (t > HoldSeconds) {
            const double db = -DropDb * (t - HoldSeconds) / (Seconds - HoldSeconds);
            rumble[i] *= std::pow(10.0, db / 20.0);
        }
    }
    shapeEdges(rumble, sampleRate, 0.005, 0.008);
    normalise(rumble, 0.94);
    return rumble;
}

// The high-score fanfare: two chords of C and G alternate about every 42 ms; at 0.24, 0.46 and
// 0.70 s each chord gains a voice an octave above its top (C4 up to G7), then it all fades.
Signal fanfare(int sampleRate)
{
    constexpr double Seconds = 2.02;
    constexpr double SwapSeconds = 0.042;
    constexpr double CrossfadeSeconds = 0.004;
    constexpr std::array<double, 3> VoiceEntries = {0.24, 0.46, 0.70};
    constexpr double FadeStart = 0.85;

    const double c4 = 261.6256;
    const double g4 = c4 * std::pow(2.0, 7.0 / 12.0);
    struct Voice {
        double frequency;
        int chord;    // 0: the C chord, 1: the G chord, 2: both
        double entry; // when it joins
    };
    std::vector<Voice> voices = {{c4, 0, 0.0}, {g4, 2, 0.0}, {2 * c4, 1, 0.0}};
    for (int k = 0; k < int(VoiceEntries.size()); ++k) {
        voices.push_back({c4 * std::pow(2.0, k + 1), 0, VoiceEntries[size_t(k)]});
        voices.push_back({g4 * std::pow(2.0, k + 1), 1, VoiceEntries[size_t(k)]});
    }

    const auto count = size_t(std::lround(Seconds * sampleRate));
    Signal out(count, 0.0);
    for (const Voice &voice : voices) {
        // A bright, brass-like tone: odd and even harmonics falling off, kept below Nyquist.
        const double level = voice.frequency > 1500.0 ? 0.55 : 1.0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / sampleRate;
            double gate = 1.0;
            if (voice.chord != 2) {
                // Which chord sounds now, with a short crossfade so the swaps do not click.
                const double phase = std::fmod(t, 2.0 * SwapSeconds);
                const double inFirst =
                    ramp(phase, 0.0, CrossfadeSeconds)
                    * (1.0 - ramp(phase, SwapSeconds - CrossfadeSeconds, CrossfadeSeconds));
                gate = voice.chord == 0 ? inFirst : 1.0 - inFirst;
            }
            const double entry = ramp(t, voice.entry, 0.012);
            if (entry == 0.0 || gate == 0.0)
                continue;
            double tone = 0.0;
            for (int h = 1; h <= 6; ++h) {
                if (h * voice.frequency > 0.45 * sampleRate)
                    break;
                tone += std::sin(TwoPi * h * voice.frequency * t) / std::pow(double(h), 1.3);
            }
            out[i] += level * gate * entry * tone;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        if (t > FadeStart) {
            const double x = (t - FadeStart) / (Seconds - FadeStart);
            out[i] *= std::pow(1.0 - x, 1.6);
        }
    }
    shapeEdges(out, sampleRate, 0.005, 0.01);
    normalise(out, 0.9);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_clips <output directory>\n";
        return 2;
    }
    const std::string dir = argv[1];
    struct Note {
        const char *file;
        double frequency;
        double seconds;
    };
    const std::array<Note, 4> notes = {{{"clip10.wav", 261.6256, 0.57},
                                        {"clip11.wav", 293.6648, 0.51},
                                        {"clip12.wav", 329.6276, 0.52},
                                        {"clip13.wav", 349.2282, 0.50}}};
    bool ok = true;
    for (const Note &note : notes)
        ok &= writeWave(dir + "/" + note.file, pianoNote(note.frequency, note.seconds, 22050),
                        22050, 16);
    ok &= writeWave(dir + "/clip14.wav", failureRumble(11025), 11025, 8);
    ok &= writeWave(dir + "/clip15.wav", fanfare(22050), 22050, 8);
    if (!ok) {
        std::cerr << "make_clips: could not write into " << dir << "\n";
        return 1;
    }
    return 0;
}
