// Starting sounds once the mixer is warm: the time of a start and the allocations it makes, on
// the null backend (what the game runs on headless) and, rendering, with the mix rendered as a
// device would play it. A frame of the game is one audio step after a few starts.
//
//   build/release/bench/audio_bench
//
// The world: 24 sources (a held fire, hits, a music loop) at places around a listener; each
// iteration starts one one-shot on the next source, as a shot or a hit does, and runs the mixer's
// step of a 60th of a second. Counters: allocs/start counts every operator new in the timed loop
// (rendering, the rendered samples' own storage grows now and then), voices the voices that sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/World.h"

using Bench::allocationCount;

namespace
{
using namespace Engine;

std::shared_ptr<AudioClip> Tone(float seconds)
{
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(i)));
    return std::make_shared<AudioClip>(22050, 1, std::move(samples));
}

void StartingSounds(benchmark::State& state, bool render)
{
    auto backend = std::make_unique<NullAudioBackend>(32);
    if (render)
        backend->RenderTo(44100);
    NullAudioBackend* output = backend.get();
    World world;
    AudioMixer mixer(std::move(backend));
    mixer.Install(world);
    world.CreateObject("Camera")->AddComponent<AudioListener>();
    std::shared_ptr<AudioClip> shot = Tone(0.15f), music = Tone(8);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 24; ++i)
    {
        SceneObject* object = world.CreateObject("Source");
        object->GetTransform().SetPosition(Vector3(std::sin(i * 0.7f) * 10, 0, 5 + i));
        AudioSource* source = object->AddComponent<AudioSource>();
        source->SetClip(shot);
        source->SetSpatial(true, 2, 60);
        source->SetPitchVariation(0.06f);
        sources.push_back(source);
    }
    AudioSource* loop = world.CreateObject("Music")->AddComponent<AudioSource>();
    loop->SetClip(music);
    loop->SetLoop(true);
    loop->Play();
    // Warm up: every voice used, the rendered samples' storage grown.
    for (int i = 0; i < 200; ++i)
    {
        sources[static_cast<size_t>(i) % sources.size()]->PlayOneShot();
        mixer.Update(0, 1.0f / 60.0f);
    }
    size_t next = 0;
    const uint64_t before = allocationCount.load();
    int64_t starts = 0;
    for (auto _ : state)
    {
        sources[next]->PlayOneShot();
        next = (next + 1) % sources.size();
        mixer.Update(0, 1.0f / 60.0f);
        ++starts;
        if (render)
        {
            // Keep the rendered mix from growing without end (as a file writer would drain it).
            state.PauseTiming();
            Bench::counting = false;
            if (output->Rendered().samples.size() > 44100 * 2 * 60)
                output->RenderTo(44100);
            Bench::counting = true;
            state.ResumeTiming();
        }
    }
    state.counters["allocs/start"] =
        benchmark::Counter(static_cast<double>(allocationCount.load() - before) / static_cast<double>(starts));
    state.counters["voices"] = mixer.SoundingCount();
}
} // namespace

BENCHMARK_CAPTURE(StartingSounds, null_backend, false);
BENCHMARK_CAPTURE(StartingSounds, rendering, true);
BENCHMARK_MAIN();
