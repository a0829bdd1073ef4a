// A fresh folder for each test of the analytics, removed after it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace AnalyticsTests
{
class AnalyticsFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("breakwall-analytics-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};
} // namespace AnalyticsTests
