#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"

namespace Engine
{
void RegisterAudioTypes()
{
    TypeOf<AudioSource>();
    TypeOf<AudioListener>();
    TypeOf<AudioClip>();
    // A clip's content path names no form: the desktop ships WAV files, the browser Ogg Vorbis.
    for (const char* extension : {".wav", ".ogg"})
        Resources::RegisterLoader(extension,
                                  [](const std::string& file, const std::string& path) -> std::shared_ptr<Asset>
                                  { return AudioClip::Load(file, path); });
}
} // namespace Engine
