// Keeps a record as an XML file in the persistent data folder (SaveLoadType::Xml).
//
// The file holds the record's XML document (Internal/RecordXml.h) with every line passed
// through the encoding on its own and followed by a line feed: with NoneEncryption the document
// itself, with BinaryEncryption one hexadecimal line per line of it. Saves replace the file
// atomically; loads decode in memory and never write the file, so a failing load leaves it
// byte for byte as it was.
#pragma once

#include "game/persistence/ISaveLoad.h"
#include "game/persistence/Internal/StoredFiles.h"

namespace General::SaveLoad
{
class XmlStrategy final : public ISaveLoad
{
public:
    // False with a warning when the record cannot be represented, no encoding is given or the
    // file cannot be replaced; the old file then stays as it was.
    bool TrySave(const Engine::TypeInfo& type, void* data, const std::string& fileName, IEncryption* encryption,
                 KeyValueMode keyValueMode) override;
    // False with a warning, and `data` left as it was, when the file is missing or does not hold
    // the record's document (two warnings when its decoding failed first).
    bool TryLoad(const Engine::TypeInfo& type, void* data, const std::string& fileName, IEncryption* encryption,
                 KeyValueMode keyValueMode) override;

    // As JsonStrategy::Path.
    const std::string& Path();

private:
    // The encoding pass: the document's lines, each encoded and followed by a line feed.
    std::string Encod(const std::string& document);
    // The decoding pass: the stored lines, decoded (an empty text when that failed), each
    // followed by a line feed.
    std::string Decode(const std::string& stored);

    Internal::StoredFiles files_; // unreadable files and failing saves, from call to call
    std::string path_;
    std::string fileName_;
    IEncryption* encryption_ = nullptr;
};
} // namespace General::SaveLoad
