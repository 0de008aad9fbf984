// The arithmetic through the built tool, over every pattern of the 16
// diodes and every 5 kHz step, in a few runs with many settings each:
//   decode and tx agree;
//   the bits are the matrix value divided by 5;
//   the open weights add up to the matrix value;
//   the receive value is the transmit value plus 21600 kHz.

#include <gtest/gtest.h>

#include <map>

#include "run_plan.h"

namespace {

using plan_test::run_plan;
using plan_test::split_csv;

// The CSV output of one run, checked for its header and its status.
std::vector<std::vector<std::string>> csv_rows_of(const std::vector<std::string>& arguments)
{
    const plan_test::run_outcome outcome = run_plan(arguments);
    std::vector<std::vector<std::string>> records = split_csv(outcome.output);
    EXPECT_FALSE(records.empty());
    if (records.empty())
        return records;
    EXPECT_EQ(records.front(), (std::vector<std::string>{"channel", "name", "direction", "requested_khz",
                                                         "reached_khz", "matrix_khz", "bits", "open", "status"}));
    records.erase(records.begin());
    return records;
}

std::string bits_of(unsigned value)
{
    std::string text;
    for (int i = 15; i >= 0; --i)
        text += (value >> i) & 1 ? '1' : '0';
    return text;
}

// The sum of the weights of an "open" field: "0 9 12" is 5 + 2560 + 20480.
long weights_of(const std::string& open)
{
    long sum = 0;
    std::size_t start = 0;
    while (start < open.size()) {
        std::size_t end = open.find(' ', start);
        if (end == std::string::npos)
            end = open.size();
        sum += 5L << std::stoi(open.substr(start, end - start));
        start = end + 1;
    }
    return sum;
}

struct setting {
    long matrix;
    std::string bits;
    std::string open;
};

TEST(Properties, EveryPatternAndEveryStepAgree)
{
    // Every 5 kHz step from 5 to 327675 kHz: the band receives and
    // transmits on each.
    const std::vector<std::vector<std::string>> band =
        csv_rows_of({"-f", "csv", "band", "5", "327675", "5"});
    ASSERT_EQ(band.size(), 2u * 65535);
    std::map<long, setting> transmit;  // by frequency
    std::map<long, setting> receive;
    for (std::size_t i = 0; i < band.size(); ++i) {
        const std::vector<std::string>& r = band[i];
        ASSERT_EQ(r.size(), 9u);
        const long frequency = 5 * static_cast<long>(i / 2 + 1);
        ASSERT_EQ(r[0], std::to_string(i / 2 + 1));
        ASSERT_EQ(r[2], i % 2 == 0 ? "rx" : "tx");
        ASSERT_EQ(r[3], std::to_string(frequency));
        const bool in_range = r[2] == "tx" || (frequency >= 21605 && frequency <= 306075);
        if (!in_range) {
            ASSERT_EQ(r[8], "out-of-range") << frequency;
            ASSERT_EQ(r[4] + r[5] + r[6] + r[7], "") << frequency;
            continue;
        }
        ASSERT_EQ(r[8], "ok") << r[2] << ' ' << frequency;
        ASSERT_EQ(r[4], r[3]);
        const long matrix = std::stol(r[5]);
        ASSERT_EQ(matrix, r[2] == "tx" ? frequency : frequency - 21600);
        ASSERT_EQ(r[6], bits_of(static_cast<unsigned>(matrix / 5))) << frequency;
        ASSERT_EQ(weights_of(r[7]), matrix) << frequency;
        (r[2] == "tx" ? transmit : receive)[frequency] = {matrix, r[6], r[7]};
    }
    ASSERT_EQ(transmit.size(), 65535u);
    ASSERT_EQ(receive.size(), (306075u - 21605u) / 5 + 1);

    // Every pattern, a quarter of them a run, read back by decode.
    for (unsigned first = 0; first <= 0xFFFF; first += 0x4000) {
        std::vector<std::string> arguments = {"decode", "--format=csv"};
        for (unsigned value = first; value < first + 0x4000; ++value)
            arguments.push_back(bits_of(value));
        const std::vector<std::vector<std::string>> decoded = csv_rows_of(arguments);
        ASSERT_EQ(decoded.size(), 2u * 0x4000);
        for (std::size_t i = 0; i < decoded.size(); i += 2) {
            const unsigned value = first + static_cast<unsigned>(i / 2);
            const std::vector<std::string>& tx = decoded[i];
            const std::vector<std::string>& rx = decoded[i + 1];
            ASSERT_EQ(tx[2], "tx");
            ASSERT_EQ(rx[2], "rx");
            ASSERT_EQ(tx[1], bits_of(value));
            ASSERT_EQ(tx[3], "");  // nothing was requested
            const long matrix = std::stol(tx[5]);
            ASSERT_EQ(matrix, 5L * value);
            ASSERT_EQ(tx[6], bits_of(value));
            ASSERT_EQ(weights_of(tx[7]), matrix);
            ASSERT_EQ(std::stol(tx[4]), matrix);
            ASSERT_EQ(std::stol(rx[4]), std::stol(tx[4]) + 21600);
            ASSERT_EQ(rx[5] + rx[6] + rx[7], tx[5] + tx[6] + tx[7]);
            const long receive_frequency = matrix + 21600;
            ASSERT_EQ(rx[8], receive_frequency >= 21605 && receive_frequency <= 306075 ? "ok" : "out-of-range");
            if (value == 0) {
                ASSERT_EQ(tx[8], "out-of-range");
                continue;
            }
            ASSERT_EQ(tx[8], "ok");
            // decode and tx agree, and so do decode and rx.
            const setting& sent = transmit.at(matrix);
            ASSERT_EQ(sent.matrix, matrix);
            ASSERT_EQ(sent.bits, tx[6]);
            ASSERT_EQ(sent.open, tx[7]);
            if (rx[8] == "ok") {
                const setting& heard = receive.at(receive_frequency);
                ASSERT_EQ(heard.bits, tx[6]);
                ASSERT_EQ(heard.matrix, matrix);
            }
        }
    }
}

// The same frequencies typed as operands, many to a run, in kHz and in MHz:
// the rows are those of the band.
TEST(Properties, OperandsGiveTheRowsOfTheBand)
{
    std::vector<std::string> khz = {"-f", "csv", "tx"};
    std::vector<std::string> mhz = {"-f", "csv", "tx"};
    for (long frequency = 5; frequency <= 327675; frequency += 5 * 7) {
        khz.push_back(std::to_string(frequency));
        mhz.push_back(std::to_string(frequency / 1000) + "." + std::to_string(frequency % 1000 + 1000).substr(1) + "MHz");
    }
    const std::vector<std::vector<std::string>> by_khz = csv_rows_of(khz);
    const std::vector<std::vector<std::string>> by_mhz = csv_rows_of(mhz);
    ASSERT_EQ(by_khz.size(), khz.size() - 3);
    ASSERT_EQ(by_mhz.size(), by_khz.size());
    for (std::size_t i = 0; i < by_khz.size(); ++i) {
        ASSERT_EQ(by_khz[i][1], khz[i + 3]);
        ASSERT_EQ(by_mhz[i][1], mhz[i + 3]);
        for (std::size_t field : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
            ASSERT_EQ(by_khz[i][field], by_mhz[i][field]) << khz[i + 3];
        ASSERT_EQ(by_khz[i][8], "ok");
        ASSERT_EQ(by_khz[i][5], khz[i + 3]);
    }
}

}  // namespace
