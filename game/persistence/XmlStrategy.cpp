#include "game/persistence/XmlStrategy.h"

#include "engine/base/AtomicFile.h"
#include "game/persistence/ExceptionExtensions.h"
#include "game/persistence/Internal/Files.h"
#include "game/persistence/Internal/RecordXml.h"
#include "game/persistence/Internal/StrategyCall.h"
#include "game/persistence/NoneEncryption.h"

namespace General::SaveLoad
{
const std::string& XmlStrategy::Path()
{
    if (path_.empty())
        path_ = Internal::PersistentFilePath(fileName_);
    return path_;
}

std::string XmlStrategy::Encod(const std::string& document)
{
    Lines lines = Internal::SplitLines(document);
    return Internal::JoinLines(Internal::RequireEncryption(encryption_).Encod(lines));
}

std::string XmlStrategy::Decode(const std::string& stored)
{
    Lines lines = Internal::SplitLines(stored);
    // An encoded document read with CRLF line ends (a file that went through another system's
    // tools) decodes as its LF form does: a carriage return is no hex digit. A plain document
    // keeps its lines as they are; its parser reads either line end.
    if (!dynamic_cast<const NoneEncryption*>(encryption_))
        for (std::string& line : lines)
            if (line.ends_with('\r'))
                line.pop_back();
    Internal::RequireEncryption(encryption_).Decode(lines, lines); // a failed decoding leaves no lines, so no document
    return Internal::JoinLines(lines);
}

bool XmlStrategy::TrySave(const Engine::TypeInfo& type, void* data, const std::string& fileName,
                          IEncryption* encryption, KeyValueMode)
{
    fileName_ = fileName;
    encryption_ = encryption;
    Internal::CallPath callPath(path_);
    try
    {
        std::string stored = Encod(Internal::RecordToXmlText(type, data));
        files_.KeepUnreadableAside(Path());
        Engine::AtomicFile::Replace(Path(), stored);
        files_.NoteSaved(Path());
        return true;
    }
    catch (const std::exception& exception)
    {
        // Said once until a save of the file succeeds again.
        if (files_.NoteSaveFailed(Path()))
            ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::XmlStrategy::TrySave", Path()));
        return false;
    }
}

bool XmlStrategy::TryLoad(const Engine::TypeInfo& type, void* data, const std::string& fileName,
                          IEncryption* encryption, KeyValueMode)
{
    fileName_ = fileName;
    encryption_ = encryption;
    Internal::CallPath callPath(path_);
    try
    {
        std::string document = Decode(Internal::ReadAllText(Path()));
        Internal::RecordFromXmlText(type, document, data);
        files_.NoteLoad(Path(), false);
        return true;
    }
    catch (const std::exception& exception)
    {
        files_.NoteLoad(Path(), Internal::FileExists(Path()));
        ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::XmlStrategy::TryLoad", Path()));
        return false;
    }
}
} // namespace General::SaveLoad
