// Records as XML documents: the root element bears the record type's short name and holds one
// child element per serialised field, named like the field, one element per line:
//
//     <?xml version="1.0" encoding="utf-8"?>
//     <LevelSaveLoadData>
//       <currentLevelIndex>3</currentLevelIndex>
//     </LevelSaveLoadData>
//
// Values are written as XML Schema writes them: integers in decimal digits, numbers in their
// shortest exact form, booleans as true / false, enumerations by name, text as it is (escaped).
// Vectors hold the elements x, y, z (and w); nested records nest; arrays hold one element per
// item, named after the item type. The document ends with a line feed.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Reflection.h"

namespace General::SaveLoad::Internal
{
// Throws when a field's type has no XML form (references, assets, runtime-only values).
std::string RecordToXmlText(const Engine::TypeInfo& type, const void* record);

// Reads an XML document of a record into `record`. The root element must bear the type's name;
// child elements that name no serialised field are ignored and missing ones keep the new
// record's initial values. `record` changes only when the whole document was read; otherwise
// throws with what was wrong and where.
void RecordFromXmlText(const Engine::TypeInfo& type, std::string_view text, void* record);
} // namespace General::SaveLoad::Internal
