// The fields of the receive setting of 146.52 MHz (146.5225 MHz, off the
// grid, reaches it too) as CSV and JSON write them: the tests of hostile
// names give every name this frequency, and compare whole records.
#pragma once

#include <string>

namespace receive_setting_texts {

inline const std::string csv_header =
    "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n";
// What follows the channel and the name in a record.
inline const std::string csv_rest = ",rx,146520,146520,124920,0110000110011000,3 4 7 8 13 14,ok\n";
inline const std::string off_grid_rest = ",rx,146522.5,146520,124920,0110000110011000,3 4 7 8 13 14,off-grid\n";

// One JSON object; `channel` and `name` as they stand between the quotes,
// `line` the file's line its record begins on.
inline std::string json_object(const std::string& channel, const std::string& name, long line,
                               bool off_grid = false)
{
    return "{\"channel\":\"" + channel + "\",\"name\":\"" + name +
           "\",\"direction\":\"rx\",\"requested_khz\":" + (off_grid ? "146522.5" : "146520") +
           ",\"reached_khz\":146520,\"matrix_khz\":124920,\"bits\":\"0110000110011000\","
           "\"open\":[3,4,7,8,13,14],\"status\":\"" + (off_grid ? "off-grid" : "ok") +
           "\",\"requested_mhz\":\"" + (off_grid ? "146.5225" : "146.520") +
           "\",\"reached_mhz\":\"146.520\",\"grouped_bits\":\"0110 0001 1001 1000\",\"line\":" +
           std::to_string(line) + "}";
}

}  // namespace receive_setting_texts
