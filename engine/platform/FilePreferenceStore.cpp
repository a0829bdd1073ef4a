// The file-backed preference store.
#include "engine/platform/FilePreferenceStore.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

namespace Engine
{
namespace
{
// The stored values, or false with `problem` saying why the text is not a store.
bool ParseStore(const std::string& text, std::map<std::string, std::string>& values, std::string& problem)
{
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
    {
        problem = "it is not valid JSON";
        return false;
    }
    if (!document.is_object())
    {
        problem = "it is not a JSON object of keys and values";
        return false;
    }
    for (auto it = document.begin(); it != document.end(); ++it)
    {
        if (!it.value().is_string())
        {
            problem = "the value of \"" + it.key() + "\" is not a string";
            return false;
        }
        values[it.key()] = it.value().get<std::string>();
    }
    return true;
}
// The store as the text of its file: a JSON object with one member a line, in key order. Written
// member by member, so that its cost grows with the size of the store (a JSON object that is
// built up first looks each new key up among the ones before it).
std::string StoreText(const std::map<std::string, std::string>& values)
{
    if (values.empty())
        return "{}\n";
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, value] : values)
    {
        text += first ? "  " : ",\n  ";
        first = false;
        text += nlohmann::json(key).dump();
        text += ": ";
        text += nlohmann::json(value).dump();
    }
    text += "\n}\n";
    return text;
}
} // namespace

FilePreferenceStore::FilePreferenceStore(std::string path) : path_(std::move(path)) {}

void FilePreferenceStore::Load()
{
    values_.clear();
    dirty_ = false;
    damagedInPlace_ = false;

    std::error_code ignored;
    if (!std::filesystem::exists(path_, ignored))
        return;
    std::ifstream file(path_, std::ios::binary);
    std::string problem;
    std::map<std::string, std::string> loaded;
    if (!file)
    {
        problem = "it cannot be opened";
    }
    else
    {
        std::ostringstream text;
        text << file.rdbuf();
        if (file.bad())
            problem = "it cannot be read";
        else
            ParseStore(text.str(), loaded, problem);
    }
    if (problem.empty())
    {
        values_ = std::move(loaded);
        return;
    }
    damagedInPlace_ = true;
    bool movedAside = MoveDamagedFileAside();
    Debug::LogWarning("The preference store " + path_ + " could not be read (" + problem + "); " +
                      (movedAside ? "it was kept as " + path_ + ".bad and the store starts empty."
                                  : "the store starts empty and the file stays as it is until it can be moved aside."));
}

bool FilePreferenceStore::MoveDamagedFileAside()
{
    std::error_code error;
    std::filesystem::rename(path_, path_ + ".bad", error);
    if (error)
        return false;
    damagedInPlace_ = false;
    return true;
}

bool FilePreferenceStore::SaveIfChanged()
{
    return !dirty_ || Save();
}

bool FilePreferenceStore::Save()
{
    if (damagedInPlace_ && !MoveDamagedFileAside())
    {
        WarnNotWritten("its unreadable old file could not be moved aside to " + path_ + ".bad.");
        return false;
    }
    std::string text;
    try
    {
        text = StoreText(values_);
    }
    catch (const nlohmann::json::exception& exception)
    {
        // A key or value that is not UTF-8 has no JSON form: writing it would lose it.
        WarnNotWritten(exception.what());
        return false;
    }
    std::string error;
    if (!AtomicFile::TryReplace(path_, text, &error))
    {
        WarnNotWritten(error);
        return false;
    }
    dirty_ = false;
    saveFailureWarned_ = false;
    return true;
}

void FilePreferenceStore::WarnNotWritten(const std::string& why)
{
    // Every switch of a setting saves again: on a full disk each would warn the same way.
    if (saveFailureWarned_)
        return;
    saveFailureWarned_ = true;
    Debug::LogWarning("The preference store " + path_ + " was not written: " + why);
}

void FilePreferenceStore::SetString(const std::string& key, const std::string& value)
{
    auto [it, inserted] = values_.try_emplace(key, value);
    if (inserted)
    {
        dirty_ = true;
    }
    else if (it->second != value)
    {
        it->second = value;
        dirty_ = true;
    }
}

bool FilePreferenceStore::HasKey(const std::string& key) const
{
    return values_.count(key) != 0;
}

std::string FilePreferenceStore::GetString(const std::string& key) const
{
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

void FilePreferenceStore::DeleteKey(const std::string& key)
{
    if (values_.erase(key) != 0)
        dirty_ = true;
}
} // namespace Engine
