// Makes the audio types known to content and to copies of templates, and WAV files loadable.
#pragma once

namespace Engine
{
// Registers AudioSource, AudioListener and AudioClip, and the loader of ".wav" files as clips
// with Resources. Safe to call more than once.
void RegisterAudioTypes();
} // namespace Engine
