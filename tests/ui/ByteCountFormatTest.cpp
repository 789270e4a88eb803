/*
 * Table test of ByteCountFormat::fileSize. It covers zero, singular and plural bytes,
 * thousand-based units with rounding, the largest qint64 and negative sizes, and each failing case
 * streams its byte count.
 */
#include "UI/Common/ByteCountFormat.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

TEST(ByteCountFormatTest, FileSizes)
{
    struct Case {
        qint64 bytes;
        const char* expected;
    };
    // KB shows no decimals, MB one and GB and above up to two: 1234567 gives 1.2 MB and 1234567890
    // gives 1.23 GB.
    const Case cases[] = {
        {0, "Zero KB"},          {1, "1 byte"},
        {2, "2 bytes"},          {999, "999 bytes"},
        {1000, "1 KB"},          {1499, "1 KB"},
        {1500, "2 KB"},          {123456, "123 KB"},
        {999499, "999 KB"},      {999500, "1 MB"}, // rounds up into the next unit
        {1000000, "1 MB"},       {1234567, "1.2 MB"},
        {12345678, "12.3 MB"},   {999960000, "1 GB"},
        {1234567890, "1.23 GB"}, {1500000000, "1.5 GB"}, // no trailing zero
        {2000000000000, "2 TB"}, {std::numeric_limits<qint64>::max(), "9.22 EB"},
        {-1, "-1 byte"},         {-1500, "-2 KB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ByteCountFormat::fileSize(c.bytes), QString::fromUtf8(c.expected)) << c.bytes;
    }
}
