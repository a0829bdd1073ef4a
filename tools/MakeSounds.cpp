// make-sounds [--check] [DESCRIPTIONS [FOLDER]]: synthesises the game's sounds from their
// descriptions (default tools/sounds/sounds.json) into 16-bit mono WAV files in FOLDER (default
// assets/Audio). With --check it writes nothing and fails, naming them, when the files in FOLDER
// differ from what the descriptions make now.
//
// A sound is a sum of layers, then scaled to its peak. A layer is one voice: a wave (sine,
// triangle, square, saw or noise) whose frequency glides from one value to another, shaped by an
// envelope (a linear attack, a hold at full level, then an exponential decay that is 60 dB down
// after `decay` seconds) and by optional low- and high-pass filters whose cut-offs glide too. A
// layer sounds once at `at` seconds, or once for every note of its `notes`, one note every
// `step` seconds ("A2", "C#4", "x" for the layer's own frequency, "." for a rest). A looped
// sound wraps what rings past its end round to its start, so that it loops without a seam.
//
// Everything is computed in double precision with the tool's own noise generator, so the same
// descriptions always give the same bytes.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "tools/GeneratedFiles.h"

namespace
{
using Json = nlohmann::json;
constexpr double Pi = 3.14159265358979323846;

struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// ---- descriptions --------------------------------------------------------------------------

enum class Wave
{
    Sine,
    Triangle,
    Square,
    Saw,
    Noise
};

struct Glide
{
    double from = 0, to = 0;
    double At(double t) const { return from * std::pow(to / from, std::clamp(t, 0.0, 1.0)); }
};

struct Layer
{
    Wave wave = Wave::Sine;
    double gain = 1;
    Glide hz{440, 440};
    double duty = 0.5; // of a square
    double attack = 0.002, hold = 0, decay = 0.2;
    std::optional<Glide> lowpass, highpass;
    double at = 0;
    std::vector<std::string> notes;
    double step = 0.25;
    uint32_t seed = 1;
};

struct Sound
{
    std::string name;
    double seconds = 1;
    double peak = 0.8;
    bool loop = false;
    std::vector<Layer> layers;
};

// Reads `key` of `object` as T, naming `where` when it is of the wrong kind.
template <class T> T Get(const Json& object, const char* key, T fallback, const std::string& where)
{
    auto found = object.find(key);
    if (found == object.end())
        return fallback;
    try
    {
        return found->get<T>();
    }
    catch (const Json::exception&)
    {
        throw Failure(where + ": '" + key + "' has the wrong kind of value (" + found->dump() + ")");
    }
}

void CheckKeys(const Json& object, std::initializer_list<const char*> known, const std::string& where)
{
    if (!object.is_object())
        throw Failure(where + ": expected an object");
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }) == known.end())
            throw Failure(where + ": unknown member '" + it.key() + "'");
}

Glide ReadGlide(const Json& value, const std::string& where)
{
    Glide glide;
    if (value.is_number())
        glide.from = glide.to = value.get<double>();
    else if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())
    {
        glide.from = value[0].get<double>();
        glide.to = value[1].get<double>();
    }
    else
        throw Failure(where + ": expected a number or [from, to]");
    if (glide.from <= 0 || glide.to <= 0)
        throw Failure(where + ": frequencies must be above 0");
    return glide;
}

Layer ReadLayer(const Json& value, const std::string& where)
{
    CheckKeys(
        value,
        {"wave", "gain", "hz", "duty", "attack", "hold", "decay", "lowpass", "highpass", "at", "notes", "step", "seed"},
        where);
    static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},
                                                      {"triangle", Wave::Triangle},
                                                      {"square", Wave::Square},
                                                      {"saw", Wave::Saw},
                                                      {"noise", Wave::Noise}};
    Layer layer;
    std::string wave = Get<std::string>(value, "wave", "sine", where);
    auto found = waves.find(wave);
    if (found == waves.end())
        throw Failure(where + ": unknown wave '" + wave + "' (sine, triangle, square, saw or noise)");
    layer.wave = found->second;
    layer.gain = Get<double>(value, "gain", 1, where);
    if (value.contains("hz"))
        layer.hz = ReadGlide(value["hz"], where + "/hz");
    layer.duty = std::clamp(Get<double>(value, "duty", 0.5, where), 0.05, 0.95);
    layer.attack = std::max(0.0, Get<double>(value, "attack", 0.002, where));
    layer.hold = std::max(0.0, Get<double>(value, "hold", 0, where));
    layer.decay = std::max(1e-3, Get<double>(value, "decay", 0.2, where));
    if (value.contains("lowpass"))
        layer.lowpass = ReadGlide(value["lowpass"], where + "/lowpass");
    if (value.contains("highpass"))
        layer.highpass = ReadGlide(value["highpass"], where + "/highpass");
    layer.at = std::max(0.0, Get<double>(value, "at", 0, where));
    layer.step = Get<double>(value, "step", 0.25, where);
    if (layer.step <= 0)
        throw Failure(where + ": 'step' must be above 0");
    layer.seed = Get<uint32_t>(value, "seed", 1, where);
    std::string notes = Get<std::string>(value, "notes", "", where);
    for (size_t start = 0; start < notes.size();)
    {
        size_t end = notes.find(' ', start);
        if (end == std::string::npos)
            end = notes.size();
        if (end > start)
            layer.notes.push_back(notes.substr(start, end - start));
        start = end + 1;
    }
    return layer;
}

std::vector<Sound> ReadDescriptions(const std::string& file)
{
    std::ifstream in(file);
    if (!in)
        throw Failure(file + ": cannot be read");
    Json root;
    try
    {
        root = Json::parse(in);
    }
    catch (const Json::parse_error& error)
    {
        throw Failure(file + ": not JSON: " + error.what());
    }
    CheckKeys(root, {"comment", "sounds"}, file);
    std::vector<Sound> sounds;
    const Json& list = root.value("sounds", Json::array());
    for (size_t i = 0; i < list.size(); ++i)
    {
        std::string where = file + ": /sounds/" + std::to_string(i);
        CheckKeys(list[i], {"name", "seconds", "peak", "loop", "layers"}, where);
        Sound sound;
        sound.name = Get<std::string>(list[i], "name", "", where);
        if (sound.name.empty() || sound.name.find_first_of("/\\.") != std::string::npos)
            throw Failure(where + ": 'name' must be a plain file name");
        sound.seconds = Get<double>(list[i], "seconds", 1, where);
        if (sound.seconds <= 0 || sound.seconds > 60)
            throw Failure(where + ": 'seconds' must be above 0 and at most 60");
        sound.peak = std::clamp(Get<double>(list[i], "peak", 0.8, where), 0.0, 1.0);
        sound.loop = Get<bool>(list[i], "loop", false, where);
        const Json& layers = list[i].value("layers", Json::array());
        for (size_t l = 0; l < layers.size(); ++l)
            sound.layers.push_back(ReadLayer(layers[l], where + "/layers/" + std::to_string(l)));
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

// ---- synthesis -----------------------------------------------------------------------------

// The frequency of a note name ("A4" is 440 Hz, "C#3", "Bb2"); nullopt for a rest.
std::optional<double> NoteHz(const std::string& note, double own, const std::string& where)
{
    if (note == ".")
        return std::nullopt;
    if (note == "x")
        return own;
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G')
        throw Failure(where + ": '" + note + "' is not a note (like A4, C#3, Bb2, x or .)");
    int semitone = semitones[note[0] - 'A'];
    size_t at = 1;
    if (note[at] == '#')
        ++semitone, ++at;
    else if (note[at] == 'b')
        --semitone, ++at;
    if (at + 1 != note.size() || note[at] < '0' || note[at] > '8')
        throw Failure(where + ": '" + note + "' is not a note (like A4, C#3, Bb2, x or .)");
    int octave = note[at] - '0';
    int fromA4 = semitone - 9 + (octave - 4) * 12;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// The tool's own noise: the same numbers on every machine.
struct Noise
{
    uint32_t state;
    double Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

// A correction that takes the click out of a jump in a wave (band-limits saws and squares).
double PolyBlep(double phase, double increment)
{
    if (phase < increment)
    {
        double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment)
    {
        double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Adds one sounding of `layer` at frequency glide `hz`, starting at sample `start`.
void Render(const Layer& layer, Glide hz, size_t start, int rate, bool loop, std::vector<double>& out, uint32_t seed)
{
    const double length = layer.attack + layer.hold + layer.decay;
    const size_t count = static_cast<size_t>(std::ceil(length * rate));
    const double decayRate = std::log(1000.0) / layer.decay; // 60 dB down after `decay`
    Noise noise{seed * 2654435761u + 12345u};
    double phase = 0, low1 = 0, low2 = 0, highIn = 0, highOut = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double progress = t / length;
        double envelope;
        if (t < layer.attack)
            envelope = t / layer.attack;
        else if (t < layer.attack + layer.hold)
            envelope = 1;
        else
            envelope = std::exp(-(t - layer.attack - layer.hold) * decayRate);

        const double frequency = hz.At(progress);
        const double increment = std::min(frequency / rate, 0.5);
        double value = 0;
        switch (layer.wave)
        {
        case Wave::Sine: value = std::sin(2 * Pi * phase); break;
        case Wave::Triangle: value = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
        case Wave::Saw: value = 2.0 * phase - 1.0 - PolyBlep(phase, increment); break;
        case Wave::Square:
        {
            double shifted = std::fmod(phase + 1.0 - layer.duty, 1.0);
            value = (phase < layer.duty ? 1.0 : -1.0) + PolyBlep(phase, increment) - PolyBlep(shifted, increment);
            break;
        }
        case Wave::Noise: value = noise.Next(); break;
        }
        phase += increment;
        phase -= std::floor(phase);

        if (layer.lowpass)
        {
            // Two one-pole stages: 12 dB an octave above the cut-off.
            double a = 1.0 - std::exp(-2 * Pi * layer.lowpass->At(progress) / rate);
            low1 += a * (value - low1);
            low2 += a * (low1 - low2);
            value = low2;
        }
        if (layer.highpass)
        {
            double a = std::exp(-2 * Pi * layer.highpass->At(progress) / rate);
            highOut = a * (highOut + value - highIn);
            highIn = value;
            value = highOut;
        }
        size_t at = start + i;
        if (at >= out.size())
        {
            if (!loop)
                break;
            at %= out.size();
        }
        out[at] += value * envelope * layer.gain;
    }
}

Engine::WavData Synthesise(const Sound& sound, int rate)
{
    std::vector<double> mix(static_cast<size_t>(std::llround(sound.seconds * rate)), 0.0);
    for (size_t l = 0; l < sound.layers.size(); ++l)
    {
        const Layer& layer = sound.layers[l];
        std::string where = sound.name + " layer " + std::to_string(l);
        uint32_t seed = layer.seed + static_cast<uint32_t>(l) * 7919u;
        if (layer.notes.empty())
        {
            Render(layer, layer.hz, static_cast<size_t>(std::llround(layer.at * rate)), rate, sound.loop, mix, seed);
            continue;
        }
        for (size_t n = 0; n < layer.notes.size(); ++n)
        {
            std::optional<double> note = NoteHz(layer.notes[n], layer.hz.from, where);
            if (!note)
                continue;
            // A note keeps the layer's glide as a ratio of its own frequency.
            Glide glide{*note, *note * layer.hz.to / layer.hz.from};
            size_t start = static_cast<size_t>(std::llround((layer.at + n * layer.step) * rate));
            Render(layer, glide, start, rate, sound.loop, mix, seed + static_cast<uint32_t>(n));
        }
    }
    double peak = 0;
    for (double value : mix)
        peak = std::max(peak, std::fabs(value));
    double scale = peak > 0 ? sound.peak / peak : 0;
    // A one-shot ends in a short fade, so that a tail cut by the length does not click.
    const size_t fade = sound.loop ? 0 : std::min(mix.size(), static_cast<size_t>(0.004 * rate));
    Engine::WavData data{rate, 1, std::vector<int16_t>(mix.size())};
    for (size_t i = 0; i < mix.size(); ++i)
    {
        double value = mix[i] * scale;
        if (i + fade >= mix.size() && fade > 0)
            value *= static_cast<double>(mix.size() - i) / static_cast<double>(fade + 1);
        data.samples[i] = static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    Tools::GeneratorArguments arguments;
    if (!Tools::ReadGeneratorArguments(argc, argv, 2, "make-sounds [--check] [DESCRIPTIONS [FOLDER]]", arguments))
        return 2;
    const std::vector<std::string>& paths = arguments.paths;
    const std::string descriptions = !paths.empty() ? paths[0] : "tools/sounds/sounds.json";
    const std::string folder = paths.size() > 1 ? paths[1] : "assets/Audio";
    constexpr int SampleRate = 22050;
    try
    {
        int differing = 0;
        for (const Sound& sound : ReadDescriptions(descriptions))
        {
            std::string file = folder + "/" + sound.name + ".wav";
            Tools::Kept kept =
                Tools::KeepGenerated("make-sounds", arguments.check, file,
                                     Engine::WavFile::Encode(Synthesise(sound, SampleRate)), descriptions + " makes");
            if (kept == Tools::Kept::Failed)
                return 1;
            differing += kept == Tools::Kept::Differs;
        }
        return differing == 0 ? 0 : 1;
    }
    catch (const Failure& failure)
    {
        std::fprintf(stderr, "make-sounds: %s\n", failure.what());
        return 1;
    }
}
