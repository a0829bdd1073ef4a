// One line of the outbox and of a batch: an event as one analytics service was given it, or a
// count of records the outbox had to drop, as a JSON object on a line of its own.
//
//   {"id":"<32 hex>","player":"<32 hex>","session":"<32 hex>","seq":7,"build":"…","time":1704355200123,
//    "service":"first","name":"level-complete","parameters":{"index":"1","id":"Level_0(copy)"}}
//   {"id":"<32 hex>","player":"<32 hex>","build":"…","time":1704355200123,"dropped":120}
//
// "id" is unique to the record, so the collector stores it once however often it is sent;
// "seq" counts the records of a session from 0; "time" is the device's clock in milliseconds
// since 1970. The first service's parameters are texts, the second's keep their types. Writing
// reuses the line's capacity, so that a warm writer allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analytics/AnalyticsEnvelope.h"
#include "engine/platform/AnalyticsServices.h"

namespace Engine
{
class AnalyticsRecord
{
public:
    // The length of an id: 128 random bits in lowercase hex.
    static constexpr size_t IdLength = 32;

    // An event of the first service (`service` "first") or of the second ("second"), replacing
    // the content of `line`; the line ends with '\n'.
    static void WriteEvent(std::string& line, std::string_view id, const AnalyticsEnvelope& envelope, int64_t seq,
                           int64_t time, std::string_view name, const std::vector<AnalyticsTextParameter>& parameters);
    static void WriteEvent(std::string& line, std::string_view id, const AnalyticsEnvelope& envelope, int64_t seq,
                           int64_t time, std::string_view name, const AnalyticsParameters& parameters);
    // A count of records dropped from the outbox.
    static void WriteDropped(std::string& line, std::string_view id, const AnalyticsEnvelope& envelope, int64_t time,
                             int64_t dropped);

    // The id of a record line (with or without its '\n'): the value of its leading "id" member
    // when the line is a whole JSON object, or empty when it is not one (a line cut short).
    static std::string_view Id(std::string_view line);
    // Whether `text` is an id: IdLength lowercase hex digits.
    static bool IsId(std::string_view text);

    // The wall clock in milliseconds since 1970 (the records' "time").
    static int64_t Now();
};
} // namespace Engine
