// A fresh folder for each test of the analytics, removed after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace AnalyticsTests
{
class AnalyticsFolderTest : public testing::Test
{
protected:
    TestSupport::TempFolder scratch_{"breakwall-analytics-test"};
    std::filesystem::path folder_ = scratch_.path;
};
} // namespace AnalyticsTests
