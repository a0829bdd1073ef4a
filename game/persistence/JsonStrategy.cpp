#include "game/persistence/JsonStrategy.h"

#include "engine/base/AtomicFile.h"
#include "game/persistence/ExceptionExtensions.h"
#include "game/persistence/Internal/Files.h"
#include "game/persistence/Internal/Records.h"
#include "game/persistence/Internal/StrategyCall.h"

namespace General::SaveLoad
{
const std::string& JsonStrategy::Path()
{
    if (path_.empty())
        path_ = Internal::PersistentFilePath(fileName_);
    return path_;
}

bool JsonStrategy::TrySave(const Engine::TypeInfo& type, void* data, const std::string& fileName,
                           IEncryption* encryption, KeyValueMode)
{
    fileName_ = fileName;
    Internal::CallPath callPath(path_);
    try
    {
        std::string json = Internal::RecordToJsonText(type, data);
        std::string text = Internal::RequireEncryption(encryption).Encod(json);
        files_.KeepUnreadableAside(Path());
        Engine::AtomicFile::Replace(Path(), text);
        files_.NoteSaved(Path());
        return true;
    }
    catch (const std::exception& exception)
    {
        // Said once, not at every save that fails the same way (a full disk, a folder that cannot
        // be written), until one succeeds again.
        if (files_.NoteSaveFailed(Path()))
            ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::JsonStrategy::TrySave", Path()));
        return false;
    }
}

bool JsonStrategy::TryLoad(const Engine::TypeInfo& type, void* data, const std::string& fileName,
                           IEncryption* encryption, KeyValueMode)
{
    fileName_ = fileName;
    Internal::CallPath callPath(path_);
    try
    {
        if (!Internal::FileExists(Path()))
        {
            Internal::ResetRecord(type, data);
            return false;
        }
        std::string stored = Internal::ReadAllText(Path());
        std::string text;
        Internal::RequireEncryption(encryption)
            .Decode(stored, text); // a failed decoding leaves the empty text, no record
        Internal::RecordFromJsonText(type, text, data);
        files_.NoteLoad(Path(), false);
        return true;
    }
    catch (const std::exception& exception)
    {
        files_.NoteLoad(Path(), Internal::FileExists(Path()));
        Internal::ResetRecord(type, data);
        ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::JsonStrategy::TryLoad", Path()));
        return false;
    }
}
} // namespace General::SaveLoad
