/*
 * Checks the table that maps error codes to names and the helper that stores a code and logs it
 * with its name. The reporting tests capture the log and look for the text "Error Code:
 * <number>:<name>", so a change to that format breaks them.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/NQErrorReport.h"
#include "edit/include/NQJXErrorCode.h"
#include "support/LogCapture.h"

using namespace NQEdit;

TEST(EditErrorCodes, TableNamesEveryCode)
{
    const std::pair<int, const char*> expected[] = {
        {0, "NO ERROR"},
        {-1, "ERROR"},
        {-2, "NOT_INIT"},
        {-150, "INVALID_JSON"},
        {-201, "INVALID_RESOURCE"},
        {-202, "INVALID_RESOURCE_TYPE"},
        {-300, "INVALID_FILE_PATH"},
        {-301, "UNAVAILABLE_ON_TEXT_TRACK"},
        {-500, "GLOBAL_AUDIO_SHUTDOWN"},
        {-600, "TASK_CANCELED"},
        {-601, "TASK_START_FAILED"},
        {-650, "ENCODER_INIT_FAIL"},
        {-651, "ENCODE_VIDEO_FAIL"},
    };
    // The 13 codes below are distinct, so equal sizes plus a hit for each prove that the map holds
    // these entries and no others. A code added to the map must be added here too.
    EXPECT_EQ(NQJX_ERROR_STR_MAP.size(), sizeof(expected) / sizeof(expected[0]));
    for (const auto& entry : expected) {
        auto it = NQJX_ERROR_STR_MAP.find(static_cast<NQJX_ERROR_CODE>(entry.first));
        // Stops the test before the end iterator would be dereferenced.
        ASSERT_NE(it, NQJX_ERROR_STR_MAP.end()) << entry.first;
        EXPECT_EQ(it->second, entry.second);
    }
}

TEST(EditErrorCodes, ReportStoresTheCodeAndLogsItsName)
{
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    const std::string log = nqtest::captureLog([&] { NQReportError(&error, NQJX_INVALID_RESOURCE); });
    EXPECT_EQ(error, NQJX_INVALID_RESOURCE);
    EXPECT_NE(log.find("Error Code: -201:INVALID_RESOURCE"), std::string::npos) << log;
}

TEST(EditErrorCodes, NullOutParameterStillLogs)
{
    const std::string log = nqtest::captureLog([] { NQReportError(nullptr, NQJX_ERROR); });
    EXPECT_NE(log.find("Error Code: -1:ERROR"), std::string::npos) << log;
}

TEST(EditErrorCodes, UnnamedCodeIsLoggedWithASpace)
{
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    // -999 has no entry in the table, so its name falls back to a single space.
    const std::string log = nqtest::captureLog([&] { NQReportError(&error, static_cast<NQJX_ERROR_CODE>(-999)); });
    EXPECT_EQ(static_cast<int>(error), -999);
    EXPECT_NE(log.find("Error Code: -999: "), std::string::npos) << log;
    EXPECT_EQ(NQErrorName(static_cast<NQJX_ERROR_CODE>(-999)), " ");
}
